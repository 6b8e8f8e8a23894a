/*
 * Runs message windows, menus and number sliders from one fixed table, each as a small state
 * machine. Text is converted and queued; the updates then pop it into line buffers, and control
 * codes met on the way switch the state, for instance to a wait for a key. enter() clears
 * TW_ENTERED, so the next update runs the entry code of the new state, and later updates run its
 * step code. TWSYS_update moves the states on, TWSYS_draw places the parts and ends with one
 * EW_draw. TWSYS_init comes before the rest, and a component must be disposed of to give back its
 * parts and buffers.
 */
#include "game1/script/natives/twin.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/actors/actor.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/natives/window_kit.h"
#include "game1/script/script_manager.h"
#include "game1/script/vm.h"
#include "game1/script/vm_internal.h"
#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/theatre.h"

extern "C" {
TwComponent tcomponent[TW_SLOTS];
// One byte for each group: bit 0 stops the group's updates, bit 1 its drawing, so 3 freezes and
// hides it.
u8 groupStatus[3];
}

namespace {

// Font-printer style sequences.
const u8 twsysResetControl[] = {0x0B, 0};
const u8 twsysStyleControl[] = {0x0D, 0x02, 0x0E, 0x02, 0x03, 0x18, 0x18, 0x18, 0x0F, 0x00,
                                0x00, 0x80, 0x0C, 0x80, 0x80, 0x80, 0};
const u8 twsysSceneStyleControl[] = {0x0D, 0x03, 0x0E, 0x02, 0x02, 0x18, 0x18, 0x18, 0x0F, 0x00,
                                     0x00, 0x80, 0x0C, 0x80, 0x80, 0x80, 0};
const u8 twinFontParamControl[] = {0x0D, 0x02, 0x0E, 0x02, 0x03, 0x18, 0x18, 0x18, 0x0F, 0x00,
                                   0x00, 0x80, 0x0C, 0x80, 0x80, 0x80, 0x19, 0x03, 0};
const u8 twinStyleControl[] = {0x19, 0x00, 0};
const u8 twinLabelStyleControl[] = {0x0D, 0x03, 0x0E, 0x02, 0x02, 0x18, 0x18, 0x18, 0x0F, 0x00, 0x00, 0x80, 0x0C,
                                    0x80, 0x80, 0x80, 0x15, 0x02, 0x02, 0x04, 0x15, 0x03, 0x03, 0x00, 0x00, 0};

constexpr u32 kDepthBack = 0xFFFFFF, kDepthMask = 0xFFFFF1, kDepthFrame = 0xFFFFF0;
// The two middle bytes, 0x80 each, are the mask's fade levels. TWIN_update2 lowers both by 4 an
// update, menu_fade lowers them at two different rates, and both end at 1.
constexpr u32 kWindowColour = 0x808000;

// Window part slots.
enum { WP_CLIP, WP_MASK, WP_TEXT, WP_SCREEN_CLIP, WP_FRAME, WP_CURSOR };
// Menu part slots.
enum { MP_CLIP, MP_MASK, MP_ITEMS, MP_QUERY, MP_SCREEN_CLIP, MP_FRAME, MP_UP, MP_DOWN, MP_CURSOR };

// Each told flag lets its warning into the log once, as the same condition can come back frame
// after frame. area_told serves both the text area and the packed question of TMENU_addQuery2.
struct TwinModule {
  s32 text_speed = 0;  // 0: not read yet
  bool label_told = false;
  bool area_told = false;
  bool line_told = false;
};
TwinModule tm;

void register_slots() { jvm_register_records(tcomponent, sizeof tcomponent); }

bool is_slot(const TwComponent *c) { return c >= tcomponent && c < tcomponent + TW_SLOTS; }
// The kind word packs three things: the kind in bits 0-3, the group in bits 4-5 and the slot
// number from bit 8 up. Slot 3 with kind 4 and group 0 is 0x304.
u16 kind_of(const TwComponent *c) { return c->kind & 0xF; }
u16 group_of(const TwComponent *c) { return (c->kind >> 4) & 3; }
bool is_window_kind(u16 k) { return k == TW_WINDOW || k == TW_FIELD_WINDOW || k == TW_SCENE_WINDOW; }

const sPadButtons &pad() { return PadData[0].word1; }
const sPadButtons &pad_dir() { return PadData[0].word2; }
// Every window state that waits for the player asks here, so an automatic press ends the same
// waits as the button.
bool circle_or_auto(TwComponent *w) {
  return (pad().pressed & ZGL_PAD_CIRCLE) || pc_theatre_autopress(w) == 1;
}

// Changing the state without this function leaves TW_ENTERED set and so skips the entry code;
// window_step does that on purpose when it goes from 17 to 10.
void enter(TwComponent *c, u16 state) {
  c->state = state;
  c->flags &= ~TW_ENTERED;
}

// Copies a zero-ended text into `cap` bytes, cut at a character boundary.
// Returns false when it was cut.
bool copy_text(u8 *dst, u32 cap, const u8 *src) {
  u32 n = 0;
  bool whole = true;
  while (src && src[n]) {
    // A byte above 141 with another byte behind it counts as one two-byte character and is copied
    // whole or not at all.
    const u32 k = src[n] > 141 && src[n + 1] ? 2 : 1;
    // The test keeps a byte for the closing zero. With cap 8 and 6 bytes taken, a two-byte
    // character gives 8 >= 8 and the text is cut at 6.
    if (n + k >= cap) {
      whole = false;
      break;
    }
    n += k;
  }
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
  return whole;
}

ewComponent *new_part(s32 type, u16 flags) {
  ewComponent *p = EW_create(-1, type);
  if (p) p->flags |= flags;
  return p;
}

// Like show and set_mask_colour, this accepts null, so a part that couldn't be created needs no
// check in the drawing code.
void place(ewComponent *p, s32 x, s32 y, s32 w, s32 h, u32 depth) {
  if (!p) return;
  p->x = (s16)x;
  p->y = (s16)y;
  p->width = (s16)w;
  p->height = (s16)h;
  p->depth = depth;
}

void show(ewComponent *p, bool on) {
  if (!p) return;
  if (on)
    p->flags |= EW_VISIBLE;
  else
    p->flags &= (u16)~EW_VISIBLE;
}

void set_mask_colour(ewComponent *mask, u32 colour) {
  if (!mask) return;
  // The colour is the upper half of the 64-bit blend word; the lower half with the blend bits is
  // kept.
  mask->mask.blend = (mask->mask.blend & 0xFFFFFFFFull) | (u64)colour << 32;
}

ewComponent *make_container(ewComponent **slots, u16 count) {
  ewComponent *c = EW_create(-1, EW_CONTAINER);
  if (!c) return nullptr;
  for (u16 i = 0; i < count; ++i) slots[i] = nullptr;
  c->container.count = count;
  // The container keeps the caller's array, not a copy. The array lies in the component's own
  // record, so the container has to be disposed of before that record is cleared or used again.
  c->container.children = slots;
  return c;
}

ewComponent *add(ewComponent *container, s32 slot, s32 type, u16 flags) {
  ewComponent *p = new_part(type, flags);
  // A part the container won't take is disposed of at once, since nothing else would hold its
  // address. Callers see null and go on without that part.
  if (p && EW_addComponent(container, slot, p) < 0) {
    EW_dispose(p);
    return nullptr;
  }
  return p;
}

// ---- windows

TwWindowData &win(TwComponent *w) { return w->win; }

void empty_lines(TwWindowData &d) {
  for (int i = 0; i < TWIN_LINES; ++i) {
    if (d.lines[i]) d.lines[i][0] = 0;
    d.line_width[i] = 0;
  }
}

void build_window_parts(TwComponent *w) {
  TwWindowData &d = win(w);
  d.container = make_container(d.parts, 8);
  if (!d.container) return;
  add(d.container, WP_CLIP, EW_ORDERED_CLIP, 0);
  if (ewComponent *m = add(d.container, WP_MASK, EW_ORDERED_MASK, 0)) {
    set_mask_colour(m, kWindowColour);
    m->mask.blend |= 0x100;
  }
  if (ewComponent *t = add(d.container, WP_TEXT, EW_TEXT, 0)) {
    // The text part reads the window's own array of line pointers, so when rotate_lines reorders
    // them the part shows the new order without being told.
    t->text.lines = d.lines;
    t->text.line_slots = TWIN_LINES;
    t->text.count = TWIN_LINES;
  }
  if (ewComponent *s = add(d.container, WP_SCREEN_CLIP, EW_ORDERED_CLIP, EW_VISIBLE)) place(s, 0, 0, 512, 448, 0);
  add(d.container, WP_FRAME, EW_FRAME, 0);
  if (ewComponent *c = add(d.container, WP_CURSOR, EW_SPRITE, 0)) place(c, 0, 0, 16, 16, kDepthFrame);
}

void WIN_initCF(TwComponent *w) {
  w->width = 460;
  w->height = 80;
  win(w).spacing = 24;
  win(w).line_count = TWIN_LINES;
}

void WIN_initScene(TwComponent *w) {
  w->width = 480;
  w->height = 86;
  win(w).spacing = 26;
  win(w).line_count = TWIN_LINES;
}

void copy_label(TwWindowData &d, const u8 *label) {
  if (!copy_text(d.label, sizeof d.label, label) && !tm.label_told) {
    pc_log("twin: a speaker's name longer than %d bytes is cut", TWIN_LABEL_BYTES - 1);
    tm.label_told = true;
  }
}

// Reacts to the last code a pop met; true when it ends the frame's popping.
bool react(TwComponent *w, bool scene) {
  // Scene windows pass scene as true: there a label ends the popping for this update. In the other
  // windows a label is stored and TWIN_popCF goes on to its end-of-line test.
  TwWindowData &d = win(w);
  sMsgQueue &q = d.queue;
  switch (q.last_code) {
    case MSG_EV_WAITKEY:
      // What a scripted run waits for before it presses.
      if (pc_timing_log_on()) pc_log("twin: a window waits for a key");
      enter(w, 8);
      // The low byte of the code's argument is kept until the key is pressed and then becomes
      // w->signal.
      d.key_value = (s16)(q.arg & 0xFF);
      return true;
    case MSG_EV_CLEAR:
      q.chars = q.width = 0;
      enter(w, 9);
      return true;
    case MSG_EV_WAIT:
      enter(w, 13);
      // The timer is set after enter, and window_entry leaves it alone for state 13; an entry that
      // reset the timer would lose the wait.
      w->timer = (s16)(q.arg & 0xFF);
      return true;
    case MSG_EV_CLOSE: enter(w, 2); return true;
    case MSG_EV_LABEL: copy_label(d, (const u8 *)(uintptr_t)q.arg); return scene;
    default: return false;
  }
}

// Pops into the current line; false when nothing could be taken because
// the line's buffer is full.
bool pop_line(TwComponent *w, s32 chars) {
  TwWindowData &d = win(w);
  sMsgQueue &q = d.queue;
  const s16 read = q.read;
  // A line may be filled over several updates. bytes is where the next piece goes, so room is what
  // is left of this line's buffer.
  const u32 room = (u32)(TWIN_LINE_BYTES - d.bytes);
  const s32 n = MSG_queuePop(&q, d.lines[d.line] + d.bytes, chars, room);
  d.bytes = (s16)(d.bytes + n);
  d.line_width[d.line] = q.width;
  // Stuck means that nothing was copied, the read position stood still and no code was met. The
  // callers then treat the line as finished; without that, a full buffer would hold the text up
  // for good and the loop in TWIN_popScene wouldn't end.
  const bool stuck = n == 0 && q.read == read && q.last_code == 0;
  if (stuck && !tm.line_told) {
    pc_log("twin: a line filled its %d-byte buffer; the text goes on on the next line", TWIN_LINE_BYTES);
    tm.line_told = true;
  }
  return !stuck;
}

bool queue_has_text(const sMsgQueue &q) { return q.read < q.length; }

void TWIN_popCF(TwComponent *w) {
  TwWindowData &d = win(w);
  sMsgQueue &q = d.queue;
  // Popping needs a window that is shown and has no entered state, which is how state 0 looks. In
  // a waiting state TW_ENTERED is set and the queue rests.
  if ((w->flags & (TW_SHOWN | TW_ENTERED)) != TW_SHOWN || !queue_has_text(q)) return;
  // Leaves a margin inside the box: a field window 460 wide wraps at 436.
  d.limit = (s16)(w->width - 24);
  q.wrap_width = d.limit;
  const bool moved = pop_line(w, pcTextUnits(2));
  if (!react(w, false) && (q.last_code == 10 || q.width >= d.limit || !moved)) {
    MSG_queueReset(&q, 10);
    // filled counts finished lines since the last stop, so the player is asked once per windowful.
    // With three lines, line ends at filled 0 and 1 go on through state 10; the one at 2 goes to
    // 17 and waits, after which filled is back at 0.
    enter(w, (d.line < TWIN_LINES - 1 || d.filled < TWIN_LINES - 1) ? 10 : 17);
  }
  if (!queue_has_text(q)) MSG_queueReset(&q, 0);
}

void TWIN_popScene(TwComponent *w) {
  TwWindowData &d = win(w);
  sMsgQueue &q = d.queue;
  if ((w->flags & (TW_SHOWN | TW_ENTERED)) != TW_SHOWN) return;
  // Fills the whole window in one update, in pieces of 24 that don't depend on the text speed. It
  // stops at a code that react handles, at the end of the queue, or when the last line is done,
  // where state 12 waits for the key and then empties the window.
  while (queue_has_text(q)) {
    d.limit = w->width;
    q.wrap_width = d.limit;
    const bool moved = pop_line(w, 24);
    if (react(w, true)) break;
    if (q.last_code == 10 || q.width >= d.limit || !moved) {
      MSG_queueReset(&q, 266);
      d.bytes = 0;
      if (d.line + 1 >= TWIN_LINES) {
        enter(w, 12);
        break;
      }
      ++d.line;
    }
  }
  // With all text taken, both positions go back to 0, so the next text starts at the front of the
  // queue's buffer.
  if (!queue_has_text(q)) q.read = q.length = 0;
}

void rotate_lines(TwWindowData &d) {
  u8 *top = d.lines[0];
  const s16 top_width = d.line_width[0];
  (void)top_width;
  // Only pointers and widths move, not text: buffers A, B, C become B, C, A. The old top buffer is
  // emptied and serves as the new bottom line.
  for (int i = 0; i + 1 < TWIN_LINES; ++i) {
    d.lines[i] = d.lines[i + 1];
    d.line_width[i] = d.line_width[i + 1];
  }
  d.lines[TWIN_LINES - 1] = top;
  top[0] = 0;
  d.line_width[TWIN_LINES - 1] = 0;
}

void window_entry(TwComponent *w) {
  switch (w->state) {
    // State 0 returns before TW_ENTERED is set. That keeps the window in the popping condition, so
    // text is taken on each update until a code or a line end changes the state.
    case 0: return;  // the pop does the work
    case 13: break;  // the timer keeps the wait
    case 2: w->timer = 10; break;
    default: w->timer = 0; break;
  }
  w->flags |= TW_ENTERED;
}

void window_step(TwComponent *w) {
  TwWindowData &d = win(w);
  const s16 last = TWIN_LINES - 1;
  switch (w->state) {
    case 1:
      // The timer starts at 0 and the window opens on the eleventh step. Text queued before that
      // stays in the queue, because the pop functions need TW_SHOWN.
      ++w->timer;
      if (w->timer <= 1) d.scroll = 0;
      if (w->timer > 10) {
        enter(w, 0);
        w->flags |= TW_SHOWN;
      }
      break;
    case 2:
      // Counts down from the 10 set on entry. TWIN_dispose doesn't touch signal, so the 255 can
      // still be read after the slot is given back, until the slot is used again.
      if (--w->timer < 0) {
        w->signal = 255;
        if (pc_timing_log_on()) pc_log("twin: a window closed");
        TWIN_dispose(w);
      }
      break;
    case 8:
      w->timer = (s16)((w->timer + 1) & 31);
      if (circle_or_auto(w)) {
        enter(w, 0);
        w->signal = d.key_value;
      }
      break;
    case 9:
      enter(w, 0);
      d.line = d.filled = d.bytes = 0;
      empty_lines(d);
      break;
    case 10:
      // While there is a free line below, the text simply moves down. Scrolling starts once the
      // last line is in use.
      if (d.line < last) {
        ++d.line;
        ++d.filled;
        d.bytes = 0;
        enter(w, 0);
        break;
      }
      // The steps give 0, -6, -12 and -18. The fifth would be -24, one full line of a field
      // window, so rotating the lines and setting scroll to 0 shows the text in that very place.
      d.scroll = (s16)(w->timer * -6);
      ++w->timer;
      if (w->timer > 4) {
        rotate_lines(d);
        enter(w, 0);
        d.bytes = 0;
        d.scroll = 0;
        d.filled = d.filled < last ? (s16)(d.filled + 1) : (s16)0;
      }
      break;
    case 11:
      if (circle_or_auto(w)) {
        enter(w, 0);
        d.line = d.filled = 0;
        empty_lines(d);
      }
      ++w->timer;
      break;
    case 12:
      w->timer = (s16)((w->timer + 1) & 31);
      if (circle_or_auto(w)) {
        enter(w, 0);
        d.bytes = 0;
        d.line = 0;
        empty_lines(d);
      }
      break;
    case 13:
      if (--w->timer < 0) enter(w, 0);
      break;
    case 17:
      ++w->timer;
      if (circle_or_auto(w)) {
        // The state is set directly and TW_ENTERED stays, so the next update scrolls at once.
        // Through enter the window would look ready for popping, and new text would land in the
        // finished line before the scroll.
        w->timer = 0;
        w->state = 10;
      }
      break;
    default: break;
  }
}

bool cursor_state(u16 s) { return s == 8 || s == 11 || s == 17; }

void TWIN_draw2(TwComponent *w) {
  TwWindowData &d = win(w);
  // A window that is opening or closing isn't drawn, nor is one whose container couldn't be made.
  if (w->state == 1 || w->state == 2 || !d.container) return;
  // The box starts 48 below the window's y, which leaves space above it for the speaker's name
  // printed at y + 16.
  const s32 x = (s32)w->x, y = (s32)w->y, X = x + 16, Y = y + 48;
  show(d.container, true);
  place(d.parts[WP_MASK], X, Y, w->width, w->height, kDepthMask);
  place(d.parts[WP_FRAME], X, Y, w->width, w->height, kDepthFrame);
  place(d.parts[WP_CLIP], X, Y, w->width, w->height, kDepthBack);
  for (int p : {WP_MASK, WP_FRAME, WP_CLIP, WP_TEXT}) show(d.parts[p], true);
  if (ewComponent *t = d.parts[WP_TEXT]) {
    place(t, X + 12, Y + d.scroll + 4, w->width, w->height, kDepthBack);
    t->text.widths = nullptr;
    t->text.count = TWIN_LINES;
    t->text.spacing = d.spacing;
  }
  ewComponent *cur = d.parts[WP_CURSOR];
  if (cur) {
    if (cursor_state(w->state)) {
      s32 line = d.line;
      // If the current line is still empty, the cursor belongs behind the text of the line above.
      if (line > 0 && d.lines[line] && !d.lines[line][0]) --line;
      s32 cx = x + 36 + d.line_width[line], cy = y + 60 + 24 * line;
      // Close to the right edge the cursor moves to the start of the next line: with a limit of
      // 436 that happens from a width of 420 on.
      if (d.line_width[line] >= d.limit - 16) {
        cx = x + 36 - 8;
        cy += 24;
      }
      place(cur, cx, cy, 16, 16, kDepthFrame);
      EW_sprtSetCursorUV(cur, 3, d.blink);
      show(cur, true);
    } else {
      show(cur, false);
    }
  }
  zglFontPrint(x + 16, y + 16, kDepthFrame, (const char *)twinFontParamControl);
  zglFontPrintDirectOT(kDepthFrame, (const char *)d.label);
  zglFontPrintDirectOT(kDepthFrame, (const char *)twinStyleControl);
}

void TWIN_drawScene2(TwComponent *w) {
  TwWindowData &d = win(w);
  if (w->state == 1 || w->state == 2 || !d.container) return;
  const s32 x = (s32)w->x, y = (s32)w->y, X = x + 16, Y = y + 16;
  show(d.container, true);
  place(d.parts[WP_MASK], X, Y, w->width, w->height, kDepthMask);
  place(d.parts[WP_CLIP], X, Y, w->width, w->height, kDepthBack);
  for (int p : {WP_MASK, WP_CLIP, WP_TEXT}) show(d.parts[p], true);
  show(d.parts[WP_FRAME], false);
  if (ewComponent *t = d.parts[WP_TEXT]) {
    place(t, X, Y + d.scroll + 4, w->width, w->height, kDepthBack);
    t->text.spacing = 26;
    t->text.widths = d.line_width;
    t->text.style = twinLabelStyleControl;
    t->text.count = TWIN_LINES;
  }
  if (ewComponent *cur = d.parts[WP_CURSOR]) {
    if (cursor_state(w->state)) {
      // The cursor stands behind the end of a centred line: half the window plus half the line. A
      // line of 200 in a window 480 wide gives x + 20 + 240 + 100, that is x + 360.
      place(cur, x + 20 + w->width / 2 + d.line_width[d.line] / 2, y + 28 + d.line * d.spacing, 16, 16,
            kDepthFrame);
      EW_sprtSetCursorUV(cur, 3, d.blink);
      show(cur, true);
    } else {
      show(cur, false);
    }
  }
}

s32 twsysHideText(TwComponent *w) {
  if (!pc_theatre_subs_hidden()) return 0;
  // EW_draw runs for all components at the end of TWSYS_draw, so skipping this window's own
  // drawing isn't enough; its parts have to be made invisible too.
  for (ewComponent *p : win(w).parts) show(p, false);
  return 1;
}

// ---- menus

TwMenuData &menu(TwComponent *m) { return m->menu; }

// Room in the menu's text area, or null (told once).
u8 *menu_alloc(TwMenuData &d, u32 bytes) {
  // The area is handed out from front to back and single texts aren't given back; the space is
  // free again when TMENU_init clears the menu. The request is refused whole if it doesn't fit.
  if (bytes > sizeof d.text - d.text_used) {
    if (!tm.area_told) pc_log("twin: a menu's texts are longer than its %u-byte text area and are cut", TMENU_TEXT_BYTES);
    tm.area_told = true;
    return nullptr;
  }
  u8 *p = d.text + d.text_used;
  d.text_used = (u16)(d.text_used + bytes);
  return p;
}

void menu_size(TwComponent *m) {
  TwMenuData &d = menu(m);
  // Fewer items than rows make the menu shorter. Four rows come to 100 high, and with two question
  // lines to 96 + 48 + 16 = 160.
  const s16 rows = d.rows < d.item_count ? d.rows : d.item_count;
  if (d.query_count)
    m->height = (s16)(rows * 24 + d.query_count * 24 + 16);
  else
    m->height = (s16)(rows * 24 + 4);
}

void build_menu_parts(TwComponent *m) {
  TwMenuData &d = menu(m);
  d.container = make_container(d.parts, 16);
  if (!d.container) return;
  add(d.container, MP_CLIP, EW_ORDERED_CLIP, EW_VISIBLE);
  if (ewComponent *mk = add(d.container, MP_MASK, EW_ORDERED_MASK, EW_VISIBLE)) {
    set_mask_colour(mk, kWindowColour);
    mk->mask.blend |= 0x100;
  }
  if (ewComponent *t = add(d.container, MP_ITEMS, EW_TEXT, EW_VISIBLE)) {
    t->text.lines = d.items;
    t->text.line_slots = TMENU_ITEMS;
  }
  if (ewComponent *t = add(d.container, MP_QUERY, EW_TEXT, EW_VISIBLE)) {
    t->text.lines = d.query_lines;
    t->text.line_slots = TMENU_QUERY_LINES;
    t->text.count = 0;
  }
  if (ewComponent *s = add(d.container, MP_SCREEN_CLIP, EW_ORDERED_CLIP, EW_VISIBLE)) place(s, 0, 0, 512, 448, 0);
  add(d.container, MP_FRAME, EW_FRAME, EW_VISIBLE);
  for (int p : {MP_UP, MP_DOWN, MP_CURSOR})
    if (ewComponent *s = add(d.container, p, EW_SPRITE, 0)) place(s, 0, 0, 16, 16, kDepthFrame);
  // The container stays hidden until menu_step has finished the opening, so the menu doesn't show
  // at its starting position.
  show(d.container, false);
}

void TMENU_init(TwComponent *m) {
  TwMenuData &d = menu(m);
  // This also wipes the container and buffer pointers, so a slot that is still in use must go
  // through TMENU_dispose first.
  memset(&d, 0, sizeof d);
  m->width = 0;
  m->height = 32;
  m->x = 48.0f;
  m->y = 64.0f;
  d.rows = 4;
  d.close_after = 1;
  d.query_buffer = MBUF_create(128, TMENU_QUERY_LINES);
  if (d.query_buffer) {
    d.query.buffer = d.query_buffer->area;
    // The queue gets what is left of the buffer's data behind area; the room before it belongs to
    // the typed lines.
    d.query.capacity = (s16)(d.query_buffer->data + sizeof d.query_buffer->data - d.query_buffer->area);
    for (int i = 0; i < TMENU_QUERY_LINES; ++i) d.query_bytes[i] = 128;
  }
  build_menu_parts(m);
  m->state = 1;
  m->flags = 0x55;
  m->signal = 0;
  m->timer = 0;
}

void cursor_to(TwMenuData &d, s32 row) {
  d.cursor = (s8)row;
  if (d.cursor < 0) d.cursor = 0;
  // The list follows by one row at a time, which is enough because the cursor moves by one. With 4
  // rows and first_row 0, cursor 4 makes first_row 1. The last two tests keep first_row between 0
  // and the last full page.
  if (d.cursor >= d.first_row + d.rows) d.first_row = (s16)(d.first_row + 1);
  if (d.cursor >= d.item_count) d.cursor = (s8)(d.item_count - 1);
  if (d.cursor < d.first_row) d.first_row = (s16)(d.first_row - 1);
  if (d.first_row > d.item_count - d.rows) d.first_row = (s16)(d.item_count - d.rows);
  if (d.first_row < 0) d.first_row = 0;
}

// The widest queued query line (in pixels) and the number of lines.
s32 query_lines_of(TwMenuData &d, s32 *widest) {
  sMsgInfo info{};
  // While question text is queued it is measured there. With an empty queue the stored count is
  // used and the widest line is 0, so the menu isn't widened.
  const s32 n = d.query.length ? MSG_queueGetInfo(&d.query, &info) : d.query_count;
  *widest = info.widest;
  return n;
}

void menu_entry(TwComponent *m) {
  TwMenuData &d = menu(m);
  m->flags |= TW_ENTERED;
  switch (m->state) {
    case 1: {
      m->timer = 0;
      m->height = (s16)(d.rows * 24 + 4);
      s32 widest = 0;
      const s32 lines = query_lines_of(d, &widest);
      if (lines) {
        // Agrees with menu_size: four rows and two question lines give 100 + 48 + 12 = 160.
        m->height = (s16)(m->height + lines * 24 + 12);
        if (m->width < widest + 36) m->width = (s16)(widest + 36);
      }
      break;
    }
    case 16:
      m->timer = 0;
      set_mask_colour(d.parts[MP_MASK], kWindowColour);
      if (d.parts[MP_MASK]) d.parts[MP_MASK]->mask.blend |= 0x100;
      break;
    case 2:
      m->timer = 10;
      show(d.container, false);
      break;
    case 13: break;
    default: m->timer = 0; break;
  }
}

void menu_fade(TwComponent *m) {
  TwMenuData &d = menu(m);
  const s32 t = m->timer;
  u32 c = 1, e = 1;
  // The two colour bytes fall at different speeds: c over eight steps, e over four. At t = 2 c is
  // 96 and e is 64; from t = 8 both are 1.
  if (t <= 7) {
    c = (u32)(128 - t * 0.125f * 128);
    e = t <= 3 ? (u32)(128 - t * 0.25f * 128) : 1;
    if (!c) c = 1;
    if (!e) e = 1;
  }
  set_mask_colour(d.parts[MP_MASK], e << 16 | c << 8);
  place(d.parts[MP_MASK], (s32)m->x + 16, (s32)m->y + 16, m->width, m->height, kDepthMask);
}

void menu_type_query(TwComponent *m) {
  TwMenuData &d = menu(m);
  sMsgQueue &q = d.query;
  if (!queue_has_text(q) || d.query_line >= TMENU_QUERY_LINES) return;
  u8 *line = d.query_lines[d.query_line];
  if (!line) return;
  // Each step types one unit of text, multiplied by the text speed. A line ends at a newline, at
  // the menu's width or when its buffer takes no more; typing stops after the last line buffer
  // even if text remains.
  q.wrap_width = m->width;
  const u32 room = (u32)(d.query_bytes[d.query_line] - d.query_byte);
  const s16 read = q.read;
  const s32 n = MSG_queuePop(&q, line + d.query_byte, pcTextUnits(1), room);
  d.query_byte = (s16)(d.query_byte + n);
  if (q.last_code == MSG_EV_WAIT) {
    // State 13 counts this wait down and then goes back to 16, where typing goes on at the same
    // byte of the same line.
    enter(m, 13);
    m->timer = (s16)(q.arg & 0xFF);
    return;
  }
  const bool stuck = n == 0 && q.read == read && q.last_code == 0;
  if (q.last_code == 10 || q.width >= m->width || stuck) {
    MSG_queueReset(&q, 10);
    ++d.query_line;
    d.query_byte = 0;
  }
}

void menu_step(TwComponent *m) {
  TwMenuData &d = menu(m);
  switch (m->state) {
    case 1:
      ++m->timer;
      // The position is worked out again on each opening step, so the menu follows its owner's
      // actor until it is shown and then stays where it is.
      TW_setPos(m);
      if (m->timer > 10) {
        enter(m, 16);
        m->flags |= TW_SHOWN;
        show(d.container, true);
        if (m->flags & TW_CURSOR_REQUEST) {
          m->flags &= ~TW_CURSOR_REQUEST;
          s32 row = d.requested;
          // The requested row is brought into the list first. If it lies below the visible rows,
          // it becomes the lowest of them: row 6 with 4 rows makes first_row 3.
          if (row >= d.item_count) row = d.item_count - 1;
          if (row < 0) row = 0;
          d.cursor = (s8)row;
          if (d.cursor >= d.first_row + d.rows) d.first_row = (s16)(d.cursor - d.rows + 1);
        }
      }
      break;
    case 16:
      menu_fade(m);
      ++m->timer;
      if (m->timer > 7) {
        if (d.parts[MP_ITEMS]) d.parts[MP_ITEMS]->text.brightness = 128;
        if (d.parts[MP_QUERY]) d.parts[MP_QUERY]->text.brightness = 128;
      }
      menu_type_query(m);
      // The state is tested again because menu_type_query may have just moved the menu to 13. The
      // choice opens when all text is typed and the fade is over.
      if (m->state == 16 && !queue_has_text(d.query) && m->timer > 8) {
        MSG_queueReset(&d.query, 0);
        enter(m, 14);
        set_mask_colour(d.parts[MP_MASK], 0x010100);
        if (pc_timing_log_on()) pc_log("twin: a menu waits for a choice");
      }
      break;
    case 14: {
      const u16 pressed = pad_dir().pressed, repeat = pad_dir().repeat;
      if (pressed & ZGL_PAD_CROSS) {
        zglSoundEffectNormalID(2, 0);
        enter(m, 15);
        // 255 marks a cancelled menu. On circle the decision is left alone, and the cursor holds
        // the chosen row.
        d.decision = 255;
      } else if (pressed & ZGL_PAD_CIRCLE) {
        zglSoundEffectNormalID(1, 0);
        enter(m, 15);
      } else {
        bool moved = false;
        if ((repeat & ZGL_PAD_UP) && d.cursor > 0 && d.decision != 255) {
          zglSoundEffectNormalID(3, 0);
          --d.cursor;
          moved = true;
          if ((repeat & ZGL_PAD_DOWN) && d.cursor < d.item_count - 1) {
            zglSoundEffectNormalID(3, 0);
            ++d.cursor;
          }
        } else if ((repeat & ZGL_PAD_DOWN) && d.cursor < d.item_count - 1) {
          zglSoundEffectNormalID(3, 0);
          ++d.cursor;
          moved = true;
        }
        if (moved) cursor_to(d, d.cursor);
      }
      break;
    }
    case 15:
      if (pc_timing_log_on()) {
        if (d.decision == 255) pc_log("twin: a menu was cancelled");
        else pc_log("twin: a menu chose row %d", d.cursor);
      }
      m->flags &= ~TW_ENTERED;
      // Without close_after the menu goes to state 0, for which menu_step has no case, so it stays
      // on screen and ignores the pad.
      m->state = d.close_after ? 2 : 0;
      break;
    case 2:
      if (--m->timer < 0) TMENU_dispose(m);
      break;
    case 13:
      if (--m->timer < 0) enter(m, 16);
      break;
    default: break;
  }
}

void TMENU_drawDefault(TwComponent *m) {
  TwMenuData &d = menu(m);
  if (!(m->flags & TW_IN_USE) || m->state == 1 || m->state == 2 || !d.container) return;
  const s32 x = (s32)m->x, y = (s32)m->y, X = x + 16, Y = y + 16;
  place(d.parts[MP_MASK], X, Y, m->width, m->height, kDepthMask);
  place(d.parts[MP_FRAME], X, Y, m->width, m->height, kDepthFrame);
  place(d.parts[MP_CLIP], X, Y, m->width, m->height, kDepthBack);
  // The items start below the question: two lines push them down by 2 * 24 + 12 = 60.
  const s32 query_offset = d.query_count ? d.query_count * 24 + 12 : 0;
  if (ewComponent *q = d.parts[MP_QUERY]) {
    place(q, X, Y, m->width, m->height, kDepthBack);
    q->text.count = d.query_count;
  }
  if (ewComponent *it = d.parts[MP_ITEMS]) {
    place(it, X + 20, Y + query_offset, m->width, m->height, kDepthBack);
    it->text.first = (u16)d.first_row;
    s32 count = d.rows + 1;
    // Stops the text part from reading past the end of the items array when the list is scrolled
    // far down.
    if (d.first_row + count > TMENU_ITEMS) count = TMENU_ITEMS - d.first_row;
    it->text.count = (s16)count;
  }
  if (ewComponent *up = d.parts[MP_UP]) {
    place(up, X + m->width - 16, Y, 16, 16, kDepthFrame);
    EW_sprtSetCursorUV(up, 1, d.blink);
    show(up, d.first_row > 0);
  }
  if (ewComponent *down = d.parts[MP_DOWN]) {
    place(down, X + m->width - 16, Y + m->height - 16, 16, 16, kDepthFrame);
    EW_sprtSetCursorUV(down, 2, d.blink);
    // The arrows show that more rows exist in that direction. With first_row 1, 4 rows and 6
    // items, 5 < 6 keeps the lower arrow on.
    show(down, d.first_row + d.rows < d.item_count);
  }
  if (ewComponent *cur = d.parts[MP_CURSOR]) {
    const s32 cy = d.cursor < 0 ? y + query_offset + 12 : y + 10 + query_offset + (d.cursor - d.first_row) * 24 + 12;
    place(cur, x + 20, cy, 16, 16, kDepthFrame);
    EW_sprtSetCursorUV(cur, 0, d.blink);
    show(cur, true);
  }
}

// ---- sliders

void TSLIDER_drawDefault(TwComponent *s) {
  if (s->state == 1 || s->state == 2) return;
  char dec[16];
  char *end = STRING_int(dec, s->slider.value);
  *end = 0;
  char wide[40];
  STRING_h2zEUC(wide, dec);
  // Lines the number up on the right, with 20 pixels for each digit: 25 in a field of 4 digits
  // starts 40 pixels in. A number longer than the field starts at its left edge.
  s32 pad = ((s32)s->slider.digits - (s32)(end - dec)) * 20;
  if (pad < 0) pad = 0;
  // z is taken off the depth: z = 0 gives 0xFFFFF0, the same as kDepthFrame, and z = 16 gives
  // 0xFFFFE0.
  zglFontPrintf((s32)s->x + 10 + pad, (s32)s->y + 8, (u32)(0x1FFFFF0 - (s32)s->z) & 0xFFFFFF, "%s", wide);
}

s32 read_text_speed() { return (s32)pc_env_long("ZORV_PC_TEXT_SPEED", 1, 16); }

}  // namespace

sMsgQueue *twin_queue(TwComponent *w) {
  // A window that has closed gives null here, so text printed to it later is dropped by
  // MSG_print2.
  return is_slot(w) && is_window_kind(kind_of(w)) && (w->flags & TW_IN_USE) ? &w->win.queue : nullptr;
}

s32 twin_kind(const TwComponent *c) { return is_slot(c) ? kind_of(c) : -1; }

void twin_text_speed_init(void) { tm.text_speed = read_text_speed(); }

void twin_reset_text_speed_for_tests(void) { tm.text_speed = 0; }

extern "C" {

s32 pcTextUnits(s32 n) {
  // A speed of 0 means that it is still to be read, so the first call reads it if
  // twin_text_speed_init hasn't. At speed 3, a request for 2 gives 6.
  if (!tm.text_speed) tm.text_speed = read_text_speed();
  return n * tm.text_speed;
}

void TWSYS_init(void) {
  for (TwComponent &c : tcomponent) {
    c.flags = 0;
    c.signal = 0;
  }
  EW_init();
  MBUF_init();
  register_slots();
}

void TWSYS_update(void) {
  for (TwComponent &c : tcomponent) {
    // The group field has two bits and can hold 3, while groupStatus has three entries; the
    // remainder sends 3 to group 0.
    if (!(c.flags & TW_IN_USE) || (groupStatus[group_of(&c) % 3] & 1)) continue;
    const u16 k = kind_of(&c);
    if (k == TW_MENU)
      TMENU_updateDefault(&c);
    else if (k == TW_SLIDER)
      TSLIDER_updateDefault(&c);
    else if (k < 5)
      TWIN_update2(&c);
  }
}

void TWSYS_draw(void) {
  for (TwComponent &c : tcomponent) {
    if (!(c.flags & TW_IN_USE) || (groupStatus[group_of(&c) % 3] & 2)) continue;
    zglFontPrintDirectOT(0xFFFFFF, (const char *)twsysResetControl);
    switch (kind_of(&c)) {
      case TW_MENU:
        zglFontPrintDirectOT(0xFFFFFF, (const char *)twsysStyleControl);
        TMENU_drawDefault(&c);
        break;
      case TW_SLIDER:
        zglFontPrintDirectOT(0xFFFFFF, (const char *)twsysStyleControl);
        TSLIDER_drawDefault(&c);
        break;
      case TW_SCENE_WINDOW:
        if (!twsysHideText(&c)) {
          zglFontPrintDirectOT(0xFFFFFF, (const char *)twsysSceneStyleControl);
          TWIN_drawScene2(&c);
        }
        break;
      case TW_WINDOW:
      case TW_FIELD_WINDOW:
        if (!twsysHideText(&c)) {
          zglFontPrintDirectOT(0xFFFFFF, (const char *)twsysStyleControl);
          TWIN_draw2(&c);
        }
        break;
      default: break;
    }
  }
  // Called once after the loop, when all components have placed their parts for this frame.
  EW_draw();
}

s32 TWSYS_createComponent(s32 slot, s32 kind) {
  if (slot < 0) {
    // A negative slot asks for the first free one; a given slot is taken even if it is in use. The
    // flags aren't touched here, so the slot still counts as free until the caller's init code
    // sets them.
    for (slot = 0; slot < TW_SLOTS && (tcomponent[slot].flags & TW_IN_USE); ++slot) {
    }
  }
  if (slot >= TW_SLOTS) return -1;
  tcomponent[slot].kind = (u16)((kind & 0xF) | slot << 8);
  return slot;
}

void TWSYS_setGRPStatus(s32 group, u8 status) {
  if (group >= 0 && group < 3) groupStatus[group] = status;
}

u8 TWSYS_getGRPStatus(s32 group) { return group >= 0 && group < 3 ? groupStatus[group] : 0; }

s32 WIN_checkActiveWindow(void) {
  // Menus and sliders count as well as windows, as long as their group isn't stopped.
  for (const TwComponent &c : tcomponent)
    if ((c.flags & TW_IN_USE) && !(groupStatus[group_of(&c) % 3] & 1)) return 1;
  return 0;
}

TwComponent *TWIN_create2(s32 slot) {
  const s32 s = TWSYS_createComponent(slot, TW_WINDOW);
  if (s < 0) return nullptr;
  TwComponent *w = &tcomponent[s];
  // The buffer is fetched before the flags are set, so if there is none the slot simply stays
  // free.
  msg_buffer *b = MBUF_create2();
  if (!b) return nullptr;
  memset(&w->win, 0, sizeof w->win);
  w->x = 16.0f;
  w->y = 305.0f;
  w->z = 0.0f;
  w->win.buffer = b;
  TWIN_init2(w);
  build_window_parts(w);
  w->win.queue.buffer = b->area;
  w->win.queue.capacity = (s16)b->size;
  register_slots();
  return w;
}

void TWIN_init2(TwComponent *w) {
  if (!w) return;
  TwWindowData &d = win(w);
  // Puts the window in group 0. The queue, the buffers and the parts are kept, which is why
  // TWIN_initCF and TWIN_initScene can run this again on a window that TWIN_create2 has already
  // set up.
  w->kind &= (u16)~0x30;
  d.label[0] = 0;
  d.line = d.filled = d.bytes = 0;
  d.scroll = 0;
  if (kind_of(w) == TW_SCENE_WINDOW)
    WIN_initScene(w);
  else
    WIN_initCF(w);
  // Puts the line pointers back in their first order, whatever rotate_lines did to them.
  for (int i = 0; i < TWIN_LINES; ++i) d.lines[i] = d.line_buffers[i];
  empty_lines(d);
  w->state = 1;
  w->flags = 0x54;
  w->signal = 0;
  w->timer = 0;
}

void TWIN_initCF(TwComponent *w) {
  if (!w) return;
  // Clears the kind and group bits but keeps the slot number in the high byte. The new kind must
  // be in place before TWIN_init2, which picks the window's size by it.
  w->kind = (u16)((w->kind & ~0x3F) | TW_FIELD_WINDOW);
  TWIN_init2(w);
}

void TWIN_initScene(TwComponent *w) {
  if (!w) return;
  w->kind = (u16)((w->kind & ~0x3F) | TW_SCENE_WINDOW);
  TWIN_init2(w);
  w->x = 0.0f;
  w->y = 324.0f;
}

void TWIN_dispose(TwComponent *w) {
  if (!is_slot(w)) return;
  // The slot is free from here on, but signal and state keep their last values. The pointers are
  // set to null below so that a second call can't give back the same parts and buffers.
  w->flags &= ~(TW_SHOWN | TW_IN_USE);
  if (is_window_kind(kind_of(w))) {
    TwWindowData &d = win(w);
    if (d.container) EW_dispose(d.container);
    d.container = nullptr;
    MBUF_dispose(d.buffer);
    MBUF_dispose(d.buffer2);
    d.buffer = d.buffer2 = nullptr;
  }
}

void TWIN_update2(TwComponent *w) {
  if (!is_slot(w)) return;
  TwWindowData &d = win(w);
  ++d.blink;
  if (w->flags & TW_SHOWN) {
    if (ewComponent *m = d.parts[WP_MASK]) {
      m->mask.blend |= 0x100;
      const u32 colour = (u32)(m->mask.blend >> 32);
      s32 fade = (s32)((colour >> 8) & 0xFF);
      // 1 means the fade is over. From 128 in steps of 4 it takes 32 updates, and at its end the
      // text gets its full brightness. The two other bytes of the colour are kept.
      if (fade != 1) {
        fade -= 4;
        if (fade <= 0) {
          fade = 1;
          if (d.parts[WP_TEXT]) d.parts[WP_TEXT]->text.brightness = 128;
        }
        set_mask_colour(m, (colour & 0xFF0000FFu) | (u32)fade << 8 | (u32)fade << 16);
      }
    }
  }
  // The flags are taken before the pop. When the pop changes the state, this update still runs the
  // entry code of the new state, and its step code starts with the next update.
  const u32 before = w->flags;
  if (kind_of(w) == TW_SCENE_WINDOW)
    TWIN_popScene(w);
  else
    TWIN_popCF(w);
  if (!(before & TW_ENTERED))
    window_entry(w);
  else if (before & TW_UPDATES)
    window_step(w);
}

u16 *createItemGetWin(const char *text) {
  TwComponent *w = TWIN_create2(-1);
  if (!w) return nullptr;
  TWIN_initCF(w);
  MSG_print2(w, text, -1);
  // The queued codes make the window look after itself: it waits for the key and then closes and
  // frees its slot. The caller gets the address of the state field, not of the component.
  MSG_print2(w, "/[waitkey(0);close()]", -1);
  return &w->state;
}

TwComponent *TMENU_create(s32 slot) {
  const s32 s = TWSYS_createComponent(slot, TW_MENU);
  if (s < 0) return nullptr;
  TwComponent *m = &tcomponent[s];
  TMENU_init(m);
  register_slots();
  return m;
}

void TMENU_dispose(TwComponent *m) {
  if (!is_slot(m)) return;
  m->flags &= ~(TW_SHOWN | TW_IN_USE);
  TwMenuData &d = menu(m);
  if (d.container) EW_dispose(d.container);
  d.container = nullptr;
  MBUF_dispose(d.query_buffer);
  d.query_buffer = nullptr;
}

void TMENU_addQuery(TwComponent *m, const char *text) {
  if (!is_slot(m) || kind_of(m) != TW_MENU || !text) return;
  TwMenuData &d = menu(m);
  u8 buf[1024];
  MSG_convert(buf, sizeof buf, text, -1);
  // Has to be read before the push, which fills the queue. Just the first text sets up the line
  // buffers and starts the typing position; later ones are added behind it.
  const bool first = d.query.length == 0;
  MSG_queuePush(&d.query, buf, 0, -1);
  if (first && d.query_buffer) {
    for (int i = 0; i < TMENU_QUERY_LINES; ++i) {
      d.query_lines[i] = d.query_buffer->lines[i];
      d.query_bytes[i] = 128;
    }
    d.query_line = d.query_byte = 0;
  }
  const s32 lines = MSG_queueGetInfo(&d.query, nullptr);
  d.query_count = (s16)(lines < TMENU_QUERY_LINES ? lines : TMENU_QUERY_LINES);
}

void TMENU_addItem(TwComponent *m, const char *text) {
  if (!is_slot(m) || kind_of(m) != TW_MENU || !text) return;
  TwMenuData &d = menu(m);
  u8 conv[1024];
  MSG_convert(conv, sizeof conv, text, -1);
  const u8 *in = conv;
  // Each line of the text becomes an item of its own in the first empty place. Lines are dropped
  // once the list or the text area is full.
  while (in && *in) {
    s32 slot = 0;
    while (slot < TMENU_ITEMS && d.items[slot]) ++slot;
    if (slot == TMENU_ITEMS) break;
    u8 line[256];
    u8 *out = line;
    // The end given to the copy leaves one byte of line free, and n counts one byte more than the
    // text, for the closing zero.
    sMsgCopy c{&out, &in, 0, line + sizeof line - 1};
    const s32 width = MSG_copyln(&c);
    const u32 n = (u32)(out - line) + 1;
    u8 *dst = menu_alloc(d, n);
    if (!dst) break;
    memcpy(dst, line, n);
    d.items[slot] = dst;
    d.item_widths[slot] = (s16)width;
    if (m->width < width + 56) m->width = (s16)(width + 56);
  }
  d.item_count = 0;
  for (u8 *it : d.items)
    if (it) ++d.item_count;
  menu_size(m);
}

void TMENU_setItem(TwComponent *m, s32 index, const char *text) {
  if (!is_slot(m) || kind_of(m) != TW_MENU || !text) return;
  TwMenuData &d = menu(m);
  // A negative index adds the item in the first empty place. A given index replaces that entry's
  // text; the old text keeps its bytes in the text area.
  if (index < 0) {
    index = 0;
    while (index < TMENU_ITEMS && d.items[index]) ++index;
    if (index == TMENU_ITEMS) return;
    ++d.item_count;
  }
  if (index >= TMENU_ITEMS) return;
  u8 conv[1024], line[256];
  MSG_convert(conv, sizeof conv, text, -1);
  const u8 *in = conv;
  u8 *out = line;
  sMsgCopy c{&out, &in, 0, line + sizeof line - 1};
  const s32 width = MSG_copyln(&c);
  u8 *dst = menu_alloc(d, (u32)(out - line) + 1);
  if (!dst) return;
  memcpy(dst, line, (size_t)(out - line) + 1);
  d.items[index] = dst;
  d.item_widths[index] = (s16)width;
  m->height = (s16)(d.rows * 24 + 4);
  if (m->width < width + 56) m->width = (s16)(width + 56);
}

void TMENU_addQuery2(TwComponent *m, const char *const *texts, s32 count) {
  if (!is_slot(m) || kind_of(m) != TW_MENU || !texts || count <= 0) return;
  TwMenuData &d = menu(m);
  // An empty string ends the question (its first bytes are all 0).
  auto is_empty = [](const char *t) { return !t || !t[0]; };
  // The strings before the first empty or null one form the question, and those behind it are the
  // items. With no such string, all of them are the question.
  s32 query_end = count;
  for (s32 i = 0; i < count; ++i)
    if (is_empty(texts[i])) {
      query_end = i;
      break;
    }
  // The packed query text, one string after another.
  u8 packed[1024];
  u32 n = 0;
  bool cut = false;
  auto put = [&](u8 c) {
    if (n + 1 < sizeof packed)
      packed[n++] = c;
    else
      cut = true;
  };
  for (s32 i = 0; i < query_end; ++i) {
    const u8 *t = (const u8 *)texts[i];
    for (u32 k = 0; t[k];) {
      // Control codes are left out of the question, so "/[x]Yes" becomes "Yes". Two-byte
      // characters inside the brackets are kept, and a code without its closing bracket runs to
      // the end of the string.
      if (t[k] == '/' && t[k + 1] == '[') {
        k += 2;
        while (t[k] && t[k] != ']') {
          if (t[k] > 160 && t[k + 1]) {
            put(t[k]);
            put(t[k + 1]);
            k += 2;
          } else {
            ++k;
          }
        }
        if (t[k] == ']') ++k;
        continue;
      }
      put(t[k++]);
    }
    const bool last = i == query_end - 1;
    // Strings are joined with one newline, not doubled if the string already ends in one. A
    // newline at the very end is taken off, or it would count as an empty last line: "A" and "B\n"
    // give "A\nB".
    if (!last && (n == 0 || packed[n - 1] != 10)) put(10);
    if (last && n && packed[n - 1] == 10) --n;
  }
  packed[n] = 0;
  // Its lines into the text area.
  u32 longest = 0, lines = 0;
  // The loop runs up to and including n, so the last line, which has no newline behind it, is
  // measured too.
  for (u32 k = 0, start = 0; k <= n; ++k)
    if (k == n || packed[k] == 10) {
      if (k - start > longest) longest = k - start;
      ++lines;
      start = k + 1;
    }
  if (lines > TMENU_QUERY_LINES) {
    pc_log("twin: a menu question of %u lines keeps its first %d", lines, TMENU_QUERY_LINES);
    lines = TMENU_QUERY_LINES;
  }
  // The width is reckoned at 10 pixels a byte plus 136: a longest line of 20 bytes asks for 336. A
  // menu that is already wider stays so.
  if (m->width < (s16)(longest * 10 + 136)) m->width = (s16)(longest * 10 + 136);
  d.query_count = 0;
  for (u32 i = 0; i < lines; ++i) {
    u8 *buf = menu_alloc(d, longest + 32);
    if (!buf) break;
    buf[0] = 0;
    d.query_lines[i] = buf;
    d.query_bytes[i] = (s16)(longest + 32);
    ++d.query_count;
  }
  if (cut && !tm.area_told) {
    pc_log("twin: a menu question longer than %u bytes is cut", (u32)sizeof packed - 1);
    tm.area_told = true;
  }
  u8 conv[1024];
  MSG_convert(conv, sizeof conv, (const char *)packed, (s32)n);
  MSG_queuePush(&d.query, conv, 0, -1);
  d.query_line = d.query_byte = 0;
  m->height = (s16)(m->height + (s32)lines * 24 + 24);
  // Starts behind the separator. TMENU_addItem sets the height anew through menu_size, so the
  // value above lasts only if no item follows.
  for (s32 i = query_end + 1; i < count; ++i)
    if (texts[i]) TMENU_addItem(m, texts[i]);
}

void TMENU_updateDefault(TwComponent *m) {
  if (!is_slot(m) || !(m->flags & TW_IN_USE)) return;
  TwMenuData &d = menu(m);
  // Done ahead of the entry code, which takes the height from rows: with 2 items the 4 rows become
  // 2 and the menu starts at 52, not 100.
  if (d.rows > d.item_count) d.rows = d.item_count;
  ++d.blink;
  const u32 before = m->flags;
  if (!(before & TW_ENTERED))
    menu_entry(m);
  else if (before & TW_UPDATES)
    menu_step(m);
}

void TW_setPos(TwComponent *m) {
  if (!(m->flags & TW_NEAR_OWNER)) return;
  // The owner is an actor slot, or nothing.
  const uintptr_t owner = (uintptr_t)XTK_getWindowOwner(), base = (uintptr_t)actor;
  // The owner must be the exact start of a record in the actor table; otherwise the menu stays
  // where it is.
  if (owner < base || owner >= base + sizeof actor || (owner - base) % sizeof(sActor)) return;
  const sActor *a = (const sActor *)owner;
  sCamera *cam = zglStudioGetCamera2(0);
  if (!a || !cam) return;
  const ZglVector p = {a->position.x, a->position.y + 1.6f, a->position.z, 1.0f};
  XtkTransformWork work{};
  // work.object stays null, so the transform uses product as it is, and the camera's matrix has to
  // be stored there as well.
  work.product = cam->world_to_clip;
  work.world_to_clip = cam->world_to_clip;
  work.scale = cam->screen_scale;
  work.offset = cam->screen_offset;
  ZglVector s;
  transformVector(&s, &p, 1, &work);
  // Leaves the point relative to the middle of the screen; 256 and 224, half of 512 by 448, are
  // added back below.
  const f32 sx = s.x - 2048.0f, sy = s.y - 2048.0f;
  const f32 dx = cam->position.x - p.x, dy = cam->position.y - p.y, dz = cam->position.z - p.z;
  f32 dist = __builtin_sqrtf(dx * dx + dy * dy + dz * dz);
  if (dist > 2.5f) dist = 2.5f;
  // Grows as the camera comes closer than 2.5, and pushes the menu up to 2.5 * 40 = 100 pixels
  // further away. From 2.5 on it is 0.
  const f32 c = 2.5f - dist;
  // A point right of the middle gets its menu on the left, and the other way round, so the menu
  // goes where there is more room.
  const f32 side = sx > 0.0f ? -1.0f : 1.0f;
  const s32 hw = m->width / 2, hh = m->height / 2;
  // With width 100, sx = 60 and c = 0 this is -66 + 60 + 256 - 50 = 200: the menu covers 200 to
  // 300, ending 16 pixels left of the point at 316.
  f32 x = (f32)(hw + 16) * side + side * c * 40.0f + sx + 256.0f - (f32)hw;
  f32 y = -(f32)(hh + 16) - c * 40.0f + sy + 224.0f - (f32)hh;
  auto clamp_x = [&] {
    if (x < 8.0f) x = 8.0f;
    if (x > (f32)(504 - m->width)) x = (f32)(504 - m->width);
  };
  clamp_x();
  if (y < 8.0f) {
    const f32 before = y;
    y = 8.0f;
    // A menu pushed down from the top edge would come over the actor, so it also moves outward by
    // half that distance: y = -12 shifts x by 10 towards side. That can leave the screen, hence
    // the second clamp.
    x -= (before - 8.0f) * side * 0.5f;
    clamp_x();
  }
  if (y > 224.0f) y = 224.0f;
  m->x = x;
  m->y = y;
}

TwComponent *TSLIDER_create(s32 slot) {
  const s32 s = TWSYS_createComponent(slot, TW_SLIDER);
  if (s < 0) return nullptr;
  TwComponent *c = &tcomponent[s];
  c->width = 96;
  c->height = 40;
  c->x = 48.0f;
  c->y = 64.0f;
  c->z = 0.0f;
  c->slider = TwSliderData{0, 0, 100, 4, {0, 0, 0}, 0};
  c->flags = 0x15;
  c->state = 1;
  c->signal = 0;
  c->timer = 0;
  register_slots();
  return c;
}

// To be called after the limits, digits and flags are set. Four digits give a width of 4 * 20 + 16
// = 96 with flag bit 2 set, and 56 without it.
void TSLIDER_init(TwComponent *s) {
  if (!is_slot(s)) return;
  TwSliderData &d = s->slider;
  if (d.value < d.minimum) d.value = d.minimum;
  if (d.value > d.maximum) d.value = d.maximum;
  s->width = (s16)(d.digits * ((d.flags & 2) ? 20 : 10) + 16);
}

void TSLIDER_updateDefault(TwComponent *s) {
  if (!is_slot(s)) return;
  TwSliderData &d = s->slider;
  if (!(s->flags & TW_ENTERED)) {
    s->timer = s->state == 2 ? 10 : 0;
    s->flags |= TW_ENTERED;
    return;
  }
  if (!(s->flags & TW_UPDATES)) return;
  switch (s->state) {
    case 1:
      if (++s->timer > 10) enter(s, 14);
      break;
    case 2:
      // A slider owns no container or buffer, so clearing the flags is all it takes to free the
      // slot.
      if (--s->timer < 0) s->flags &= ~(TW_SHOWN | TW_IN_USE);
      break;
    case 14: {
      const u16 pressed = pad_dir().pressed, repeat = pad_dir().repeat;
      if (pressed & ZGL_PAD_CIRCLE) enter(s, 15);
      if (pressed & ZGL_PAD_CROSS) {
        enter(s, 15);
        // -1 is the mark of a cancelled slider; circle keeps the value as it stands.
        d.value = -1;
      }
      if (repeat & ZGL_PAD_LEFT) {
        d.value = d.value - 10 > d.minimum ? d.value - 10 : d.minimum;
      } else if (repeat & ZGL_PAD_DOWN) {
        d.value = d.value - 1 > d.minimum ? d.value - 1 : d.minimum;
      }
      if (repeat & (ZGL_PAD_RIGHT | ZGL_PAD_UP)) {
        // Left and right move by 10, up and down by 1, and the limits hold: 95 with a maximum of
        // 100 goes to 100 on right.
        const s32 up = d.value + ((repeat & ZGL_PAD_RIGHT) ? 10 : 1);
        d.value = up < d.maximum ? up : d.maximum;
      }
      break;
    }
    case 15: enter(s, 2); break;
    default: break;
  }
}

// Returns the place behind the last character and writes no closing zero; the caller does that, as
// TSLIDER_drawDefault shows.
char *STRING_int(char *out, s32 value) {
  if (!out) return out;
  char digits[12];
  int n = 0;
  // Negating as unsigned also works for the lowest s32, whose positive counterpart doesn't fit in
  // an s32: it gives 2147483648.
  u32 u = value < 0 ? 0u - (u32)value : (u32)value;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  if (value < 0) *out++ = '-';
  while (n) *out++ = digits[--n];
  return out;
}

void STRING_h2zEUC(char *out, const char *text) {
  if (!out) return;
  u8 *o = (u8 *)out;
  // Turns letters and digits into their two-byte EUC forms, so "7" becomes 0xA3 0xB7. Other
  // characters are left out. out needs two bytes for each character and one for the zero.
  for (const u8 *t = (const u8 *)(text ? text : ""); *t; ++t) {
    u8 second = 0;
    if (*t >= '0' && *t <= '9')
      second = (u8)(0xB0 + (*t - '0'));
    else if (*t >= 'A' && *t <= 'Z')
      second = (u8)(0xC1 + (*t - 'A'));
    else if (*t >= 'a' && *t <= 'z')
      second = (u8)(0xE1 + (*t - 'a'));
    else
      continue;
    *o++ = 0xA3;
    *o++ = second;
  }
  *o = 0;
}

s32 MSG_print2(TwComponent *window, const char *text, s32 length) {
  sMsgQueue *q = twin_queue(window);
  // The result is 0 whether or not anything was queued, so a caller can't tell from it that the
  // window was gone.
  if (!q || !text) return 0;
  if (pc_timing_log_on()) {
    char shown[91];
    const size_t n = length < 0 ? strlen(text) : (size_t)length;
    size_t k = 0;
    // The log shows at most 90 characters and puts '|' for bytes outside printable ASCII. A length
    // beyond the end of the text stops at its zero.
    for (; k < n && k < 90 && text[k]; ++k) {
      const u8 c = (u8)text[k];
      shown[k] = c >= 32 && c <= 126 ? (char)c : '|';
    }
    shown[k] = 0;
    pc_log("msg: %s", shown);
  }
  u8 buf[1024];
  s32 skip = 0;
  // Text for this kind of window starts with two extra bytes. The conversion writes behind them
  // and gets two bytes less room.
  if (twin_kind(window) == 4) {
    buf[0] = 25;
    buf[1] = 1;
    skip = 2;
  }
  MSG_convert(buf + skip, (s32)sizeof buf - skip, text, length);
  MSG_queuePush(q, buf, 0, -1);
  return 0;
}

}  // extern "C"

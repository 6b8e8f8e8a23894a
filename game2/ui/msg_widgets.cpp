/*
 * Draws and updates the boxes of the message window: the two-option choice, the countdown, the
 * line and selling lists, the acquired-item line, the number and time entry, and text revealed
 * unit by unit. Text is mostly put together in a bounded Line and printed near the depth of its
 * slot. Clipped boxes register a scissor callback before their text and register it again with
 * argument 1 to lift the clipping. The choice and countdown boxes share msgBuffer, so starting one
 * replaces the text of the other. Drawing also advances fades, cursor slides and reveals, so their
 * speed follows the number of draw calls.
 */
#include "game2/ui/msg_widgets.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/menu/party_natives.h"
#include "game2/render/gs_queue.h"
#include "game2/ui/cursor.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/frames.h"
#include "game2/ui/glyph_tags.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/text_draw.h"
#include "game2/ui/text_markup.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CANCEL = 0x1000008;
constexpr u32 HIGHLIGHT = 0x50509C, PLAIN = 0xC0C0C0, ACCENT = 0x202050;
constexpr u32 BUTTON_ACTIVE = 0x828282, BUTTON_IDLE = 0x4B4B4B, SHADOWED_TITLE = 0x73960A;
constexpr u32 FRONT = 0x7FFFFFFF;
constexpr s32 ROW = 30, SCREEN_W = 512, SCREEN_H = 448;
constexpr s32 LINE_BYTES = 512;

const char PROP[] = "$prop1;";
// The zero bytes inside belong to the code, so string functions such as strlen or Line::add would
// cut it after its first byte.
const char FADE_RESET[] = {0x0F, 0x00, 0x00, (char)0x80, 0};

// NONE stands for both the end of the text and a skipped byte; the length from unit_at tells them
// apart, 0 for the end and 1 for the byte.
enum Unit { NONE, CHAR, FEED, COMMAND, ICON };

bool is_icon_code(s32 code) { return (code >= 1 && code <= 4) || (code >= 10 && code <= 12); }

// The unit at p and its bytes (0 at the end); byte 7 is no unit.
Unit unit_at(const u8 *p, size_t *len, s32 *code) {
  *len = 0;
  if (!*p) return NONE;
  if (*p == 7) return *len = 1, NONE;
  if (*p == '\n') return *len = 1, FEED;
  if (*p == '$') {
    // A command with no closing semicolon runs to the end of the text, and its length stops short
    // of the zero, so a caller stepping by len still meets the terminator.
    size_t k = 1;
    while (p[k] && p[k] != ';') ++k;
    *len = p[k] ? k + 1 : k;
    return COMMAND;
  }
  // "&03" is one icon unit of three bytes with code 3, while "&07" falls through and gives the
  // plain character "&", with "0" and "7" following as units of their own.
  if (*p == '&' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9') {
    const s32 c = (p[1] - '0') * 10 + (p[2] - '0');
    // Codes outside the icon table are printed as text.
    if (is_icon_code(c)) return *code = c, *len = 3, ICON;
  }
  *len = *p >= 0x80 && p[1] ? 2 : 1;
  return CHAR;
}

// Copies whole characters of src into dst (size bytes, terminated): a
// two-byte pair is never split.
size_t copy_whole(char *dst, size_t size, const char *src) {
  if (!size) return 0;
  size_t n = 0;
  for (const u8 *p = (const u8 *)(src ? src : ""); *p;) {
    // A high byte directly before the terminator counts as a single byte; taking it as a pair
    // would step over the zero.
    const size_t k = *p >= 0x80 && p[1] ? 2 : 1;
    // Stops at the first character that does not fit, keeping one byte for the zero, so the result
    // is an unbroken beginning of src.
    if (n + k > size - 1) break;
    memcpy(dst + n, p, k);
    n += k, p += k;
  }
  dst[n] = 0;
  return n;
}

// Appends formatted text to a line of LINE_BYTES, never past it.
struct Line {
  char text[LINE_BYTES];
  size_t n = 0;
  Line() { text[0] = 0; }
  Line &add(const char *s) {
    n += copy_whole(text + n, sizeof text - n, s);
    return *this;
  }
  template <class... A>
  Line &fmt(const char *f, A... a) {
    // One formatted piece holds at most 95 bytes. Names and other text of unknown length therefore
    // go through add, which is limited by the line alone.
    char part[96];
    snprintf(part, sizeof part, f, a...);
    return add(part);
  }
  // The mask keeps the value to six hex digits, the width the tag is written with.
  Line &colour(u32 c) { return fmt("$col%06x;", c & 0xFFFFFF); }
  Line &styled() { return add(fontStylePrefix).add(PROP); }
};

void print_at(s32 x, s32 y, u32 z, const Line &l) { zglFontPrint(x, y, z, l.text); }

void print_fade(s32 alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 128) alpha = 128;
  const char code[5] = {0x0F, 0x44, 0x00, (char)(u8)alpha, 0};
  zglFontPrintDirectOT((u32)textDrawColor, code);
}

// Measures one character behind a two-byte prefix and scales the result: a measured 20 gives 20 *
// 13 / 16 + 1 = 17 pixels. The probe has room for the prefix, a two-byte character and the zero.
s32 char_width(const u8 *p, size_t len) {
  char probe[8] = {0x19, 0x03};
  memcpy(probe + 2, p, len);
  probe[2 + len] = 0;
  return zglFontGetStringWidth(probe) * 13 / 16 + 1;
}

void print_range_style(s32 x, s32 y) {
  textDrawSegment(x, y, msgStyleInit, 0);
  textDrawSegment(x, y, msgRangeStyleTag, 0);
}

// The first `upto` units of a range at (x, y); those past the fade
// position fade in and lean right.
void walk_range(const char *text, s32 upto, s32 fade, s32 x, s32 y) {
  // Units are numbered as msgRangeCountUnits numbers them, so both must go through unit_at and
  // skip the same bytes. With fade at 5, unit 5 is drawn at full alpha 128, unit 6 at (5 - 6 + 8)
  // * 16 = 112 and one pixel to the right, and unit 13 at 0 and eight pixels to the right.
  s32 px = x, py = y;
  const u8 *p = (const u8 *)text;
  for (s32 i = 0; i < upto;) {
    size_t len;
    s32 code = 0;
    const Unit u = unit_at(p, &len, &code);
    if (!len) break;
    // A skipped byte moves the pointer but not i, because it was not counted as a unit either.
    if (u == NONE) {
      p += len;
      continue;
    }
    const bool faded = i > fade;
    const s32 alpha = faded ? (fade - i + 8) * 16 : 128, dx = faded ? i - fade : 0;
    if (faded) print_fade(alpha);
    char piece[LINE_BYTES];
    const size_t k = len < sizeof piece - 1 ? len : sizeof piece - 1;
    memcpy(piece, p, k);
    piece[k] = 0;
    switch (u) {
      // A line feed goes back to the left edge and 20 pixels down. It uses up one unit of the
      // reveal, as a command does.
      case FEED: px = x, py += 20; break;
      case COMMAND: textDrawSegment(px + dx, py, piece, 0); break;
      case ICON: px += msgRangeDrawIcon(px + dx, py, code, alpha); break;
      default:
        textDrawSegment(px + dx, py, piece, 0);
        px += char_width(p, len);
        break;
    }
    p += len;
    ++i;
  }
  // Since i only grows, the faded units come last, and one reset after the loop keeps their alpha
  // from carrying over to later text.
  zglFontPrintDirectOT((u32)textDrawColor, FADE_RESET);
}

// Argument 1 is the value scissor_slot takes as a request to reset; other arguments are read as
// the address of a slot.
void whole_frame_scissor(u32 z, ZglFontCallback cb) { zglFontPrintExtFunc(z, cb, 1); }

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

void scissor_slot(FontDrawState *state, u32 argument, s32 top, s32 bottom) {
  if (argument == 1) {
    ScissorReset(state, 1);
    return;
  }
  const MessageSlot *s = (const MessageSlot *)(uintptr_t)argument;
  // Static so that the address handed to ScissorSet stays valid after the return. Each clipping
  // call overwrites it.
  static UiClipRect rect;
  // top and bottom are margins inside the slot, held to the screen: a slot at y 300 with height
  // 160 and margins 33 and 32 is clipped to rows 333 to 428.
  rect = {0, clamp(s->y + top, 0, SCREEN_H), SCREEN_W, clamp(s->y + s->height - bottom, 0, SCREEN_H)};
  ScissorSet(state, (u32)(uintptr_t)&rect);
}

u32 slot_arg(const MessageSlot *s) { return (u32)(uintptr_t)s; }

// False for a null slot too, so callers that test the kind before reading its tail need no null
// check of their own.
bool is_kind(const MessageSlot *s, s32 kind) { return s && s->kind == kind; }

// INT64_MIN has no positive counterpart and negating it would overflow, so it becomes INT64_MAX.
s64 magnitude(s64 v) { return v < 0 ? (v == INT64_MIN ? INT64_MAX : -v) : v; }

// Expects v to be zero or more: the remainder of a negative number is negative and would give a
// character below '0'.
char digit_char(s64 v) { return (char)('0' + (s32)(v % 10)); }

// The two lines of the choice box and the countdown box.
void box_fade_in(UiEasePair *fade) {
  // The x of the pair serves as the opacity and takes two easing steps per draw. Callers put the
  // opacity back with fontObjResetOpacity when the box is done.
  for (s32 i = 0; i < 2; ++i) fontTrackEase(fade);
  fontObjSetOpacity((u8)clamp(fade->x, 0, 128));
}

bool first_set_pressed(u16 mask) { return (PadData[0].pressed & mask) != 0; }

// The control points of the talk layer's curves.
f32 controlX[3], controlY[3];

}  // namespace

extern "C" {

// Holds one text at a time. choiceState.prompt and countdownState.text both point here, so neither
// outlives the next choiceInit or countdownInit.
char msgBuffer[MSG_BUFFER_BYTES];
ChoiceState choiceState;
CountdownState countdownState;
const char msgStyleInit[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";
const char msgRangeStyleTag[] = "$prop1;$xx3,0;";
const u8 entryFrameDigitCorrection[10] = {0, 0, 1, 2, 0, 2, 1, 2, 1, 0};

// Commands, line feeds and icons count as well as characters: "$prop1;A" followed by a line feed
// and "&03" makes 4 units. A null text has none.
s32 msgRangeCountUnits(const char *text) {
  s32 n = 0;
  for (const u8 *p = (const u8 *)(text ? text : ""); *p;) {
    size_t len;
    s32 code;
    if (unit_at(p, &len, &code) != NONE) ++n;
    p += len;
  }
  return n;
}

void msgRangeReset(RevealRange *r) {
  if (!r) return;
  r->revealed = 0;
  // Eight units behind the first one, where the alpha in walk_range is exactly 0, so the text
  // starts out invisible.
  r->fade = -8;
}

void msgRangeSetText(RevealRange *r, char *text) {
  if (!r) return;
  msgRangeReset(r);
  // Newlines are encoded in place before the count, so the units are those of the text that will
  // be drawn. The range keeps the pointer: the text must be writable and stay alive as long as the
  // range is drawn.
  textEncodeNewlines(text);
  r->text = text;
  r->units = msgRangeCountUnits(text);
}

// Draws the present state first and then moves it on by three units, so the first call after a
// reset shows no characters. With 10 units, revealed reaches the end after 4 calls and fade,
// starting at -8, after 6.
void msgRangeDrawRevealed(RevealRange *r, s32 x, s32 y) {
  if (!r) return;
  if (r->text) {
    print_range_style(x, y);
    walk_range(r->text, r->revealed, r->fade, x, y);
  }
  // An empty range reveals too: its caller waits for it.
  for (s32 i = 0; i < 3; ++i) {
    if (r->revealed < r->units) ++r->revealed;
    if (r->fade < r->units) ++r->fade;
  }
}

// Waits for fade rather than revealed, so the last unit has reached full alpha. An empty range
// needs three draws to get from -8 to 0, and a null one never counts as revealed.
s32 msgRangeIsRevealed(const RevealRange *r) { return r && r->fade >= r->units; }

void msgRangeDraw(const RevealRange *r, s32 x, s32 y) {
  if (!r || !r->text) return;
  print_range_style(x, y);
  // Passing the unit count as the fade position as well leaves no unit past it, so the whole text
  // is drawn solid.
  walk_range(r->text, r->units, r->units, x, y);
}

// Returns how far the pen moves: 20 for codes 1 to 4, 18 for 10 to 12, and 0 for a code that draws
// nothing.
s32 msgRangeDrawIcon(s32 x, s32 y, s32 code, s32 alpha) {
  static const s32 buttons[] = {73, 72, 74, 71};
  const u64 saved = fontObjGetColor();
  const u64 q = 0x3F800000ull << 32, a = (u64)(u32)clamp(alpha, 0, 128) << 24;
  if (code >= 1 && code <= 4) {
    // The first cell is drawn with its colour bits at zero and the button goes over it at the same
    // place, so the order matters. The font colour is shared and is put back before returning.
    fontObjSetColor(q | a);
    menuDrawCell(68, x + 1, y - 1, FONT_CELL_TINT);
    fontObjSetColor(q | a | 0x808080u);
    menuDrawCell(buttons[code - 1], x + 1, y - 1, FONT_CELL_TINT | FONT_CELL_ADD);
    fontObjSetColor(saved);
    return 20;
  }
  if (code >= 10 && code <= 12) {
    menuDrawCell(305 + code - 10, x + 1, y + 1, FONT_CELL_ADD);
    return 18;
  }
  return 0;
}

s32 msgBufferAppend(const char *text) {
  // Appending starts at the present end of the buffer. The return value is the total length, not
  // the number of bytes added, and a null text just reports that length.
  size_t n = strnlen(msgBuffer, sizeof msgBuffer - 1);
  if (!text) return (s32)n;
  for (const u8 *p = (const u8 *)text; *p;) {
    // A backslash followed by "n" becomes one newline byte. Two-byte characters are copied whole
    // below, so a second byte equal to a backslash is never taken for this escape.
    if (p[0] == '\\' && p[1] == 'n') {
      if (n + 1 > sizeof msgBuffer - 1) break;
      msgBuffer[n++] = '\n';
      p += 2;
      continue;
    }
    const size_t k = *p >= 0x80 && p[1] ? 2 : 1;
    if (n + k > sizeof msgBuffer - 1) break;  // a pair is kept whole or left out
    memcpy(msgBuffer + n, p, k);
    n += k, p += k;
  }
  msgBuffer[n] = 0;
  return (s32)n;
}

// Empties the buffer before reading text, so text must not point into msgBuffer. A null text
// leaves it empty.
static void buffer_set(const char *text) {
  msgBuffer[0] = 0;
  msgBufferAppend(text);
}

void choiceInit(const char *prompt, s32 initial) {
  initial = initial ? 1 : 0;
  // Option 0 puts the cursor at x 160 and option 1 at 280, the same formula choiceUpdate uses for
  // its target.
  fontTrackSetBoth(&choiceState.cursor, initial * 120 + 160, 248);
  fontTrackSetPoint(&choiceState.fade, 0, 0);
  fontTrackSetTarget(&choiceState.fade, 127, 0);
  choiceState.state = (u8)initial;
  buffer_set(prompt);
  choiceState.prompt = msgBuffer;
  // Default captions. Replacements from the two setters must come after choiceInit, which
  // overwrites them; a null caption is not drawn.
  choiceState.first = menuMainTxdEntry(69);
  choiceState.second = menuMainTxdEntry(70);
}

void choiceSetFirstOptionText(const char *text) { choiceState.first = text; }
void choiceSetSecondOptionText(const char *text) { choiceState.second = text; }
// Uses the target x rather than the present one, so a slide still under way ends on the side
// already chosen.
void choiceSetRow(s32 y) { fontTrackSetBoth(&choiceState.cursor, choiceState.cursor.targetX, y); }

// Returns 0 while nothing is decided, 1 on confirm and 2 on cancel, and 0 again on later calls. A
// direction is handled before the buttons, so a confirm in the same update takes the newly chosen
// option.
s32 choiceUpdate(void) {
  ChoiceState &c = choiceState;
  if ((c.state & 0x7F) >= 2) return 0;  // decided or cancelled: input is over
  if (PadData[0].pressedA & (ZGL_PAD_LEFT | ZGL_PAD_RIGHT)) {
    seVoiceStartDefault(SOUND_CURSOR);
    // Bit 0 is the chosen option and bit 7 is carried along unchanged. With two options, left and
    // right both simply flip the bit, so the cursor wraps round.
    c.state = (u8)((c.state & 0x80) | ((c.state & 1) ^ 1));
    fontTrackSetTarget(&c.cursor, (c.state & 1) * 120 + 160, c.cursor.targetY);
  }
  // Cross is tested before circle, so pressing both in one update cancels. Cancelling drops the
  // option bit, whereas confirming adds its flag to the state.
  if (first_set_pressed(ZGL_PAD_CROSS)) {
    c.state = (u8)((c.state & 0x80) | CHOICE_CANCELLED);
    seVoiceStartDefault(SOUND_CANCEL);
    return 2;
  }
  if (first_set_pressed(ZGL_PAD_CIRCLE)) {
    c.state |= CHOICE_DECIDED;
    seVoiceStartDefault(SOUND_CONFIRM);
    return 1;
  }
  return 0;
}

// With the no-cursor flag set the caller gets the whole state byte, that flag included; otherwise
// the two low bits.
s32 choiceGetResult(void) { return choiceState.state & CHOICE_NO_CURSOR ? choiceState.state : choiceState.state & 3; }

void choiceDraw(void) {
  ChoiceState &c = choiceState;
  box_fade_in(&c.fade);
  menuDrawWindowFrame(120, 160, 272, 120);
  menuDrawShortOutlineFrame(124, 164, 264, 112);
  print_range_style(140, 172);
  textDrawSegment(140, 172, c.prompt, TEXT_UI_OPACITY);
  const bool second = (c.state & 3) == 1;
  if (c.first) textDrawSegment(180, c.cursor.y - 2, c.first, TEXT_UI_OPACITY | (second ? 0 : TEXT_PULSE));
  if (c.second) textDrawSegment(300, c.cursor.y - 2, c.second, TEXT_UI_OPACITY | (second ? TEXT_PULSE : 0));
  zglFontFlush();
  if (!(c.state & CHOICE_NO_CURSOR)) {
    for (s32 i = 0; i < 2; ++i) fontTrackEase(&c.cursor);
    fontObjResetAndBuild();
    // The offset steps through 0, 16 and so on up to 112, one step per tick, and starts again
    // after eight ticks.
    FontCellDraw d{308, c.cursor.x, c.cursor.y, (s32)(zglTickGet() % 8) * 16, 0, 0, 0, FONT_CELL_ADD | FONT_CELL_OFFSET};
    fontObjDraw(&d);
  }
  fontObjResetOpacity();
}

void countdownInit(const char *text, s32 frames) {
  countdownState.counter = frames;
  buffer_set(text);
  countdownState.text = msgBuffer;
  fontTrackSetPoint(&countdownState.fade, 0, 0);
  fontTrackSetTarget(&countdownState.fade, 127, 0);
}

// A positive counter loses one per call, so 3 returns 2, 1, 0, and a press ends it at once. A
// counter of -1 stays there until a press makes it 0; lower values ignore the pad.
s32 countdownTick(void) {
  CountdownState &c = countdownState;
  const bool press = first_set_pressed(ZGL_PAD_CIRCLE | ZGL_PAD_CROSS);
  if (c.counter > 0) {
    --c.counter;
    if (press) c.counter = 0, seVoiceStartDefault(SOUND_CONFIRM);
  } else if (c.counter >= -1 && press) {
    c.counter = 0;
    seVoiceStartDefault(SOUND_CONFIRM);
  }
  return c.counter;
}

void countdownDraw(void) {
  box_fade_in(&countdownState.fade);
  menuDrawWindowFrame(80, 180, 352, 80);
  menuDrawShortOutlineFrame(84, 184, 344, 72);
  print_range_style(96, 196);
  textDrawSegment(96, 196, "$xx0,28;", 0);
  textDrawSegment(96, 196, countdownState.text, TEXT_UI_OPACITY);
  fontObjResetOpacity();
  zglFontFlush();
  fontObjResetAndBuild();
}

void talkBoxScissorCallback(FontDrawState *state, u32 argument) { scissor_slot(state, argument, 33, 32); }
void sellBoxScissorCallback(FontDrawState *state, u32 argument) { scissor_slot(state, argument, 75, 30); }

void msgWindowDrawLineList(const MessageSlot *s) {
  if (!is_kind(s, MSG_KIND_LIST) || !s->list.lines) return;
  const u32 z = (u32)s->z;
  zglFontPrintExtFunc(z + 1, talkBoxScissorCallback, slot_arg(s));
  Line head;
  // The style is printed once ahead of the rows. They carry just their own colour, so this line
  // has to go first.
  head.styled();
  print_at(s->x + 32, s->y + 40, z + 7, head);
  const s32 selected = pixelsToRows(s->list.cursorY);
  const char *p = s->list.lines;
  for (s32 row = 0; *p; ++row) {
    const size_t n = strcspn(p, "\n");
    char text[LINE_BYTES];
    // The size n + 1 limits the copy to the n bytes of this line plus the zero, leaving the
    // newline out.
    copy_whole(text, n + 1 < sizeof text ? n + 1 : sizeof text, p);
    Line l;
    l.colour(row == selected ? HIGHLIGHT : PLAIN).add(text);
    // Rows scrolled out of view are still printed and left to the scissor. With a scroll of 30,
    // row 2 lands at y + 40 - 30 + 60 = y + 70.
    print_at(s->x + 32, s->y - s->list.scrollY + 40 + ROW * row, z + 7, l);
    p += n;
    if (*p) ++p;
  }
  whole_frame_scissor(z + 1, talkBoxScissorCallback);
  zglFontFlush();
}

s32 sellCountFilled(const s32 *counts, s32 n) {
  if (!counts) return 0;
  s32 filled = 0;
  for (s32 i = 0; i < n && i < MSG_ITEMS; ++i) filled += counts[i] != 0;
  return filled;
}
s32 sellCountFilledSlots(const s32 *counts) { return sellCountFilled(counts, MSG_ITEMS); }

// Turns the cursor's row among the filled entries into an item index: with counts 2, 0, 5 and the
// cursor on row 1, the result is 2. Returns -1 when the row lies past the last filled entry.
s32 sellCursorFilledRank(s32 cursorY, const s32 *counts) {
  if (!counts) return -1;
  const s32 rank = pixelsToRows(cursorY);
  for (s32 i = 0, k = 0; i < MSG_ITEMS; ++i) {
    if (!counts[i]) continue;
    if (k++ == rank) return i;
  }
  return -1;
}

s32 listSlotFirstRowY(const MessageSlot *s) { return s ? s->y - s->list.scrollY + 32 : 0; }
s32 sellItemFirstRowY(const MessageSlot *s) { return s ? s->y - s->list.scrollY + 72 : 0; }
s32 textSlotFirstRowY(const MessageSlot *s) { return s ? s->y - s->text.scrollY + 32 : 0; }

bool msg_list_has_items(const MessageSlot *s) {
  const MsgListTail &l = s->list;
  if (!l.names || !l.counts) return false;
  for (s32 i = 0; i < MSG_ITEMS; ++i)
    if (l.names[i] && l.counts[i]) return true;
  return false;
}

void drawSellCloseButtons(const MessageSlot *s) {
  if (!s) return;
  const u32 z = (u32)s->z + 7;
  const bool listed = msg_list_has_items(s);
  Line sell, close;
  sell.add(fontStylePrefix).add("$zoom14;").add(PROP).colour(listed ? BUTTON_ACTIVE : BUTTON_IDLE).add(":Sell");
  close.add(fontStylePrefix).add("$zoom14;").add(PROP).colour(BUTTON_ACTIVE).add(":Close");
  print_at(185, 347, z, sell);
  print_at(285, 347, z, close);
  msgWindowDrawListIcons(s);
}

static s32 decimal_places(s32 value) {
  s32 n = 1;
  // Counts digits by repeated tenths: 250 gives 25, 2.5 and 0.25, so 3 places. Values from 0 to 9
  // give 1.
  for (f64 v = (f64)value * 0.1; v >= 1.0; v *= 0.1) ++n;
  return n;
}

s32 debtBoxCenterX(const MessageSlot *s, s32 value) {
  if (!s) return 0;
  // The result is the left edge that centres the line: 165 pixels of label, 15 per digit and 15
  // for the "G". For 250 that is 225 pixels, so the text starts 112 left of the middle. The widths
  // must match those in drawRemainingDebt.
  return s->x + s->width / 2 - (165 + 15 * decimal_places(value) + 15) / 2;
}

void drawRemainingDebt(s32 x, s32 y, s32 z, s32 value) {
  Line label;
  label.styled().add("Remaining Debt: ");
  print_at(x, y, (u32)z + 7, label);
  char amount[24];
  snprintf(amount, sizeof amount, "%dG", value);
  // Each character gets its own 15-pixel cell, which keeps the width independent of the digits
  // shown.
  for (s32 i = 0; amount[i]; ++i) {
    const char one[2] = {amount[i], 0};
    Line l;
    l.styled().add(one);
    print_at(x + 165 + 15 * i, y, (u32)z + 7, l);
  }
}

s32 sellFormatRow(char *dst, size_t size, s32 x, const char *name, s32 cost, s32 count, u32 colour) {
  if (!dst || !size) return 0;
  Line l;
  // The column positions are written into the text from x, which is why drawSellItemList prints
  // the finished row at x 0.
  l.colour(colour).fmt("$ax%d;", x + 10).add(name ? name : "").fmt("$ax%d;", x + 190).fmt("%dG", cost);
  l.fmt("$ax%d;", x + 290).fmt("%d", count);
  return (s32)copy_whole(dst, size, l.text);
}

void sellDrawEmptyNotice(const MessageSlot *s) {
  if (!s) return;
  Line l;
  l.styled().colour(HIGHLIGHT).add("No items to sell.");
  print_at(s->x + 122, s->y + 59, (u32)s->z, l);
}

void drawSellItemList(const MessageSlot *s) {
  if (!is_kind(s, MSG_KIND_LIST)) return;
  const MsgListTail &l = s->list;
  if (!l.names || !l.costs || !l.counts) return;
  const u32 z = (u32)s->z;
  zglFontPrintExtFunc(z + 1, sellBoxScissorCallback, slot_arg(s));
  const s32 selected = sellCursorFilledRank(l.cursorY, l.counts);
  // k counts just the rows drawn, so skipped items leave no gaps, while i is compared with
  // selected, which is an item index.
  for (s32 i = 0, k = 0; i < MSG_ITEMS; ++i) {
    if (!l.names[i] || !l.counts[i]) continue;
    char row[LINE_BYTES];
    sellFormatRow(row, sizeof row, s->x + 32, l.names[i], l.costs[i], l.counts[i], i == selected ? HIGHLIGHT : PLAIN);
    Line line;
    line.styled().add(row);
    print_at(0, s->y + 80 - l.scrollY + ROW * k++, z + 7, line);
  }
  zglFontFlush();
  whole_frame_scissor(z + 1, sellBoxScissorCallback);
}

void drawSellPanel(const MessageSlot *s) {
  if (!is_kind(s, MSG_KIND_LIST)) return;
  // Lifts any clipping first, because the buttons and the debt line are not meant to be cut to the
  // list area; drawSellItemList sets its own.
  whole_frame_scissor((u32)s->z + 1, sellBoxScissorCallback);
  drawSellCloseButtons(s);
  const bool listed = msg_list_has_items(s);
  if (s->list.balance) {
    const s32 value = *s->list.balance;
    drawRemainingDebt(debtBoxCenterX(s, value), s->y + (listed ? 37 : 87), s->z, value);
  }
  if (listed)
    drawSellItemList(s);
  else
    sellDrawEmptyNotice(s);
}

s32 formatAcquiredText(char *dst, size_t size, const char *name, s32 count) {
  if (!dst || !size) return 0;
  Line l;
  l.styled().add("Acquired ").colour(HIGHLIGHT).add(name ? name : "").add("$col808080;");
  if (count > 1) l.add(" \xA1\xDF ").add("$han1;").fmt("%d", count);
  // The full stop always ends it, even where the name was cut.
  if (l.n + 1 >= sizeof l.text) l.n = sizeof l.text - 2;
  l.text[l.n++] = '.';
  l.text[l.n] = 0;
  return (s32)copy_whole(dst, size, l.text);
}

s32 acquiredTextWidth(const char *name, s32 count) {
  char text[LINE_BYTES];
  formatAcquiredText(text, sizeof text, name, count);
  return zglFontGetStringWidth(text);
}

void fontPrintFront(s32 x, s32 y, const char *text) {
  if (text) zglFontPrint(x, y + 8, FRONT, text);
}

void drawAcquiredText(const MessageSlot *s) {
  if (!is_kind(s, MSG_KIND_ITEM)) return;
  char text[LINE_BYTES];
  formatAcquiredText(text, sizeof text, s->item.text, s->item.count);
  zglFontPrintExtFunc(FRONT, talkBoxScissorCallback, slot_arg(s));
  zglFontPrint(s->x + 32, s->y + 40, FRONT, text);
  whole_frame_scissor(FRONT, talkBoxScissorCallback);
}

// Places count from the right, starting at 1, and the sign is ignored: for 4072, place 2 is 7 and
// place 3 is 0. Places outside 1 to 19 give 0.
s32 decimalDigitAt(s64 value, s32 n) {
  if (n < 1 || n > 19) return 0;
  s64 v = magnitude(value);
  for (s32 i = 1; i < n; ++i) v /= 10;
  return (s32)(v % 10);
}

// Needs digits + 1 bytes, at most 20. Short values are padded with zeros and long ones lose their
// leading digits: in three digits, 7 gives "007" and 12345 gives "345".
void formatEntryDigits(char *buf, s64 value, s32 digits) {
  digits = clamp(digits, 1, 19);
  for (s32 i = 0; i < digits; ++i) buf[i] = (char)('0' + decimalDigitAt(value, digits - i));
  buf[digits] = 0;
}

static void six(char *buf, s32 a, s32 b, s32 c) {
  // Each part is held to 0 to 99, so it fills exactly two characters; buf needs 7 bytes.
  const s32 v[3] = {clamp(a, 0, 99), clamp(b, 0, 99), clamp(c, 0, 99)};
  for (s32 i = 0; i < 3; ++i) buf[2 * i] = digit_char(v[i] / 10), buf[2 * i + 1] = digit_char(v[i] % 10);
  buf[6] = 0;
}

void formatEntryHms(char *buf, s64 frames) {
  if (frames < 0) frames = 0;
  // At 30 frames a second an hour is 108000 frames and a minute 1800: 200000 frames give "015106",
  // or 1 hour, 51 minutes and 6 seconds. Hours start again after 99.
  six(buf, (s32)(frames / 108000 % 100), (s32)(frames / 1800 % 60), (s32)(frames / 30 % 60));
}

void formatEntryMsf(char *buf, s64 frames) {
  if (frames < 0) frames = 0;
  // Turns the leftover frames into hundredths, then lowers the last digit by the correction for
  // the tens digit. For 1840 frames, 10 are left over: 33 hundredths, less 2, gives 31 and the
  // text "010131".
  const s32 hundredths = (s32)((f64)(frames % 30) * 3.333), tens = hundredths / 10;
  const s32 units = clamp(hundredths - 10 * tens - entryFrameDigitCorrection[tens % 10], 0, 9);
  six(buf, (s32)(frames / 1800 % 100), (s32)(frames / 30 % 60), tens * 10 + units);
}

// buf must hold 20 bytes for the plain number mode; the two time modes use 7. A slot of another
// kind gives an empty string.
void formatEntryValue(char *buf, const MessageSlot *s) {
  buf[0] = 0;
  if (!is_kind(s, MSG_KIND_ENTRY)) return;
  const MsgEntryTail &e = s->entry;
  if (e.mode == 1)
    formatEntryHms(buf, e.value);
  else if (e.mode == 2)
    formatEntryMsf(buf, e.value);
  else
    formatEntryDigits(buf, e.value, e.digits);
}

u32 entryFadeColor(const MessageSlot *s) {
  if (!s) return 0;
  const MsgEntryTail &e = s->entry;
  if (!(s->flags & MSG_ENTRY_FLASHING)) return e.normalColor;
  // The flash runs between half strength and the full colour: rising for counts 0 to 7, held for 8
  // to 11, falling for 12 to 19 and staying at half from 20 on. Count 16 is halfway down.
  const u32 a = e.flashColor, b = zglColorLerp(0, a, 0.5f);
  const s32 c = e.flashCounter;
  if (c < 8) return zglColorLerp(b, a, (f32)clamp(c, 0, 8) / 8.0f);
  if (c < 12) return a;
  if (c < 20) return zglColorLerp(a, b, (f32)(c - 12) / 8.0f);
  return b;
}

s32 talkBoxContentX(const MessageSlot *s) {
  if (!s) return 0;
  // Digit cells are 20 pixels wide, so half the row is 10 per digit: six digits in a slot at x 100
  // with width 200 start at 140. The time modes use a fixed margin.
  return s->entry.mode == 0 ? s->x + s->width / 2 - s->entry.digits * 10 : s->x + 6;
}
s32 talkBoxContentY(const MessageSlot *s) {
  if (!s) return 0;
  return s->entry.mode == 0 ? s->y + 32 : s->y + 5;
}

void talkBoxPrintDigitPlain(s32 x, s32 y, s32 z, const char *text) {
  Line l;
  l.add(fontStylePrefix).add("$xx0,20;").add(text ? text : "");
  print_at(x, y, (u32)z + 7, l);
}

void talkBoxPrintDigitAccent(s32 x, s32 y, s32 z, const char *text) {
  Line l;
  l.add(fontStylePrefix).add("$xx0,20;").colour(ACCENT).add(text ? text : "");
  print_at(x, y, (u32)z + 7, l);
}

void talkBoxDrawDigit(s32 x, s32 y, s32 z, s32 digit, s32 accent) {
  const char text[] = {'$', 'h', 'a', 'n', '1', ';', (char)('0' + clamp(digit, 0, 9)), 0};
  if (accent)
    talkBoxPrintDigitAccent(x, y, z, text);
  else
    talkBoxPrintDigitPlain(x, y, z, text);
}

void talkBoxDrawRollingDigit(s32 x, s32 y, s32 z, s32 digit, const MessageSlot *s) {
  if (!s) return;
  static char column[6 + 40 + 1];
  s32 n = 0;
  memcpy(column, "$han1;", 6);
  n = 6;
  // Two runs of 0 to 9, one digit per line, let a roll past 9 or 0 carry on in the same direction.
  // The last newline is replaced by the zero.
  for (s32 i = 0; i < 20; ++i) column[n++] = (char)('0' + i % 10), column[n++] = '\n';
  column[n - 1] = 0;
  const s32 previous = clamp(s->entry.previousDigit, 0, 9);
  digit = clamp(digit, 0, 9);
  s32 from = previous * 20, to = digit * 20;
  const s32 dir = msgWindowStepDirection(s->entry.rollDirection);
  if (dir > 0 && digit < previous) to += 200;  // up past 9
  if (dir < 0 && digit > previous) from += 200;  // down past 0
  const f64 angle = s->entry.rollAngle * M_PI / 180.0;
  // The cosine eases the column from y - from at 0 degrees to y - to at 180. Rolling up from 9 to
  // 0 has from 180 and to 200, so the offset passes 190 at 90 degrees.
  const s32 ry = y + (s32)(std::cos(angle) * (to - from) / 2.0) - (to + from) / 2;
  talkBoxPrintDigitPlain(x, ry, z, column);
}

void timecodeDrawDigitRow(const MessageSlot *s, s32 x, s32 y) {
  if (!is_kind(s, MSG_KIND_ENTRY)) return;
  const MsgEntryTail &e = s->entry;
  zglFontPrintExtFunc((u32)s->z, talkBoxScissorCallback, slot_arg(s));
  const s32 digits = clamp(e.digits, 0, 19);
  const bool rolling = s->flags & MSG_ENTRY_ROLLING;
  // Rounds the cursor to the nearest 20-pixel column: 29 gives column 1 and 30 gives column 2.
  const s32 under = (s32)(e.cursorX / 20.0 + 0.5);
  for (s32 n = digits; n >= 1; --n) {
    // n is the decimal place, counted from the right, and i the column, counted from the left. The
    // rolling digit is matched by place, the one under the cursor by column.
    const s32 i = digits - n, px = x + 20 * i, d = decimalDigitAt(e.value, n);
    if (rolling && n == e.digit)
      talkBoxDrawRollingDigit(px, y, s->z, d, s);
    else if (!rolling && i == under && (s->flags & 0x40))
      talkBoxDrawDigit(px, y - 1, s->z, d, 1);
    else
      talkBoxDrawDigit(px, y, s->z, d, 0);
  }
}

void drawEntryCells(s32 x, s32 y, s32 z, const char *digits, u32 colour) {
  if (!digits) return;
  auto put = [&](s32 px, char c) {
    const char one[2] = {c, 0};
    Line l;
    l.add(fontStylePrefix).add("$zoom18;").colour(colour).add("$han1;").add(one);
    print_at(px, y, (u32)z, l);
  };
  put(x + 34, ':');
  put(x + 82, ':');
  // Pairs start 48 pixels apart with 19 between their digits, leaving room for the colons at 34
  // and 82. The loop stops at a missing digit, so an empty string draws just the colons.
  for (s32 k = 0; k < 3 && digits[2 * k] && digits[2 * k + 1]; ++k) {
    put(x + 48 * k, digits[2 * k]);
    put(x + 48 * k + 19, digits[2 * k + 1]);
  }
}

void drawEntryDigits(const MessageSlot *s, s32 x, s32 y) {
  char buf[24];
  formatEntryValue(buf, s);
  drawEntryCells(x, y, 0xFFFFFFF, buf, entryFadeColor(s));
}

void timecodeDrawContents(const MessageSlot *s) {
  if (!is_kind(s, MSG_KIND_ENTRY)) return;
  const s32 x = talkBoxContentX(s), y = talkBoxContentY(s);
  if (s->entry.mode == 0)
    timecodeDrawDigitRow(s, x, y);
  else
    drawEntryDigits(s, x, y);
  zglFontFlush();
  // timecodeDrawDigitRow leaves its clipping on, so it is lifted here once the digits are flushed.
  whole_frame_scissor((u32)s->z + 1, talkBoxScissorCallback);
}

void timecodeSetFramePair(MessageSlot *s, s64 limit, s64 step) {
  if (!is_kind(s, MSG_KIND_ENTRY)) return;
  s->entry.limit = limit, s->entry.step = step;
  s->flags |= MSG_ENTRY_ADVANCING;
}

void timecodeSetFramesHms(MessageSlot *s, s32 h1, s32 m1, s32 s1, s32 h2, s32 m2, s32 s2) {
  // The inverse of formatEntryHms: 1 hour, 2 minutes and 3 seconds make 108000 + 3600 + 90 =
  // 111690 frames. Each factor is widened first so that large hours do not overflow 32 bits.
  auto frames = [](s32 h, s32 m, s32 sec) { return (s64)h * 108000 + (s64)m * 1800 + (s64)sec * 30; };
  timecodeSetFramePair(s, frames(h1, m1, s1), frames(h2, m2, s2));
}

void timecodeClearAdvance(MessageSlot *s) {
  // Clears just the flag; the limit and step stay in the slot.
  if (is_kind(s, MSG_KIND_ENTRY)) s->flags &= ~MSG_ENTRY_ADVANCING;
}
void timecodeSetColor(MessageSlot *s, u32 colour) {
  if (is_kind(s, MSG_KIND_ENTRY)) s->entry.normalColor = colour;
}
void timecodeStartCounter(MessageSlot *s, u32 colour) {
  if (!is_kind(s, MSG_KIND_ENTRY)) return;
  s->entry.flashColor = colour;
  s->entry.flashCounter = 0;
  s->flags |= MSG_ENTRY_FLASHING;
}

void numberToDigitsLsbFirst(char *buf, size_t size, s64 value, s32 minimum) {
  if (!buf || size < 3) {
    if (buf && size) buf[0] = 0;
    return;
  }
  // Digits beyond this room are dropped from the high end, and padding up to minimum stops here
  // too.
  const size_t room = size - 2;  // the sign byte and the zero
  s64 v = magnitude(value);
  size_t n = 0;
  do {
    buf[n++] = digit_char(v);
    v /= 10;
  } while (v && n < room);
  while ((s32)n < minimum && n < room) buf[n++] = '0';
  // The byte after the digits carries the sign: -305 is stored as "503" and a byte 1. For zero or
  // more it is 0, which already ends the string. digitsLsbFirstToNumber reads the same form.
  buf[n++] = value < 0 ? 1 : 0;
  buf[n] = 0;
}

void digitsLsbFirstToNumber(s64 *out, const char *text) {
  if (!out) return;
  *out = 0;
  if (!text) return;
  s64 v = 0, place = 1;
  size_t i = 0;
  // Place values grow from left to right, and the first byte that is not a digit ends the number.
  // If that byte is 1 the result is negated.
  for (; text[i] >= '0' && text[i] <= '9' && i < 19; ++i, place *= 10) v += (text[i] - '0') * place;
  *out = text[i] == 1 ? -v : v;
}

void fontPrintIntRow(s32 x, s32 y, s32 z, const char *format, const s32 *values) {
  if (!format) return;
  // Twelve bytes just hold "-2147483648" and its zero. The slots pass the addresses of these
  // texts, so the format receives strings, not integers, and the next call overwrites them.
  static char texts[10][12];
  u64 slots[11] = {(u32)(uintptr_t)format};
  for (s32 i = 0; i < 10; ++i) {
    snprintf(texts[i], sizeof texts[i], "%d", values ? values[i] : 0);
    slots[i + 1] = (u32)(uintptr_t)texts[i];
  }
  zglFontPrintf(x, y + 8, (u32)z, slots);
  zglFontPrint(x, y + 8, (u32)z, "$xx1,4;");
}

void drawShadowedText(s32 x, s32 y, s32 z, const char *text) {
  Line l;
  // The wider shadow applies to the title alone: the closing tag sets the shadow to +1,+1 again
  // after the text.
  l.add(fontStylePrefix).colour(SHADOWED_TITLE).add("$zoom18;").add(PROP).add("$shadow+2,+1,000000;");
  l.add(text ? text : "").add("$shadow+1,+1,000000;");
  print_at(x, y + 10, (u32)z, l);
}

void grControlPointSet(s32 i, s32 x, s32 y) {
  if (i < 0 || i > 2) return;
  controlX[i] = (f32)x, controlY[i] = (f32)y;
}

void grControlPointBlend(s32 *x, s32 *y, f32 t) {
  if (t > 1.0f) t = 1.0f;
  // The three weights add up to 1. At t = 0.5 they are 0.125, 0.75 and 0.125, so control values 0,
  // 100 and 200 give 100. The curve starts on point 0 and, with t held to at most 1, ends on point
  // 2.
  const f32 u = 1.0f - t, a = u * u * u, c = t * t * t, b = 1.0f - a - c;
  if (x) *x = (s32)(controlX[0] * a + controlX[1] * b + controlX[2] * c);
  if (y) *y = (s32)(controlY[0] * a + controlY[1] * b + controlY[2] * c);
}

void flushFontBatch(void) { zglFontFlush(); }
}

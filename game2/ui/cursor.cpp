/*
 * Moves cursors over lists, and runs the fixed choice menu slots and the pool of text entry
 * panels. choiceMenuUpdate eases a menu's scroll, steps its opening or closing counter, applies
 * the pad's repeats to the cursor and sets a new scroll target. Cursor moves save the old position
 * first, since wrapping depends on where the move began. Menus are named by index, panels by
 * pointer.
 */
#include "game2/ui/cursor.h"

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;
constexpr u16 DIRECTIONS = ZGL_PAD_UP | ZGL_PAD_RIGHT | ZGL_PAD_DOWN | ZGL_PAD_LEFT;

// A direction held in auto-repeat that did not go down this frame: a held
// key stops at the ends instead of wrapping round.
bool repeating_direction() { return (PadData[0].repeatA & ~PadData[0].pressedA & DIRECTIONS) != 0; }

void move_to(CursorBuffer *c, s64 position) {
  c->previous = c->position;
  // Out of range of an i32: as far out as it goes, which clamps the same.
  c->position = position < INT32_MIN ? INT32_MIN : position > INT32_MAX ? INT32_MAX : (s32)position;
  cursorBufferWrapOrClamp(c);
  // Compared after wrapping or clamping, so a push against an end that moves nothing is silent.
  if (c->position != c->previous) seVoiceStartDefault(SOUND_CURSOR);
}

ChoiceMenu *menu_at(s32 index) { return index >= 0 && index < CHOICE_MENUS ? &choiceMenuSlots[index] : nullptr; }

const char *style_word(s32 kind) { return kind > 0 && kind < TEXT_STYLE_WORDS ? textStyleWords[kind] : nullptr; }

u32 option_count(const char *const *items) {
  u32 n = 0;
  while (items && n < (u32)CHOICE_MAX_OPTIONS && items[n]) ++n;
  return n;
}

// Brings the cursor's row into the visible height: down, then up.
void scroll_to_cursor(ChoiceMenu *m) {
  const s64 top = (s64)cursorBufferGetIndex(&m->cursor) * CHOICE_ROW_PIXELS;
  s64 room = (s64)m->height - (m->label ? CHOICE_LABEL_PIXELS : 0);
  if (room < 0) room = 0;
  // Steps by whole rows from the present target, so the list moves no more than needed. With room
  // for three rows and the cursor on row 5, counted from 0, the target goes from 0 to minus two
  // rows; back on row 0 it returns to 0.
  s64 scroll = m->scroll.targetY;
  while (room - scroll < top) scroll -= CHOICE_ROW_PIXELS;
  while (top < -scroll) scroll += CHOICE_ROW_PIXELS;
  fontTrackSetTarget(&m->scroll, m->scroll.targetX, (s32)scroll);
}

void snap(UiEasePair *t) { fontTrackSetBoth(t, t->targetX, t->targetY); }

// Only addresses are compared, so a null or stray pointer is turned away without being read.
bool entry_of_pool(const TextEntryPanel *e) {
  for (const TextEntryPanel &p : textEntryPool)
    if (&p == e) return true;
  return false;
}

}  // namespace

extern "C" {

ChoiceMenu choiceMenuSlots[CHOICE_MENUS];
TextEntryPanel textEntryPool[TEXT_ENTRIES];
const char emptyLabelText[] = "";
const char *const textStyleWords[TEXT_STYLE_WORDS] = {
    nullptr, "ETHER", "ITEM", "DOUBLE", "SPECIAL", "W ETHER", emptyLabelText, "STATUS", "EXPLANATION",
};

// CURSOR_WRAPS is added whatever the flags, so a cursor set up here wraps.
void cursorBufferInit(CursorBuffer *c, u32 count, u32 stride, u32 flags) {
  if (!c) return;
  *c = CursorBuffer{0, 0, count, stride, flags | CURSOR_WRAPS};
}

void cursorBufferSetOffset(CursorBuffer *c, s32 position) {
  if (!c) return;
  c->previous = c->position;
  c->position = position;
  cursorBufferWrapOrClamp(c);
}

void cursorBufferMoveBy(CursorBuffer *c, s32 n) {
  if (c) move_to(c, (s64)c->position + n);
}

void cursorBufferMoveUnits(CursorBuffer *c, s32 n) {
  if (c) move_to(c, (s64)c->position + (s64)n * c->stride);
}

// Clamps without wrapping. A count of 0 first gives -1, which the last line turns into 0.
void cursorBufferSetCapacity(CursorBuffer *c, u32 count) {
  if (!c) return;
  c->count = count;
  if (c->position >= 0 && (u32)c->position >= count) c->position = (s32)count - 1;
  if (c->position < 0) c->position = 0;
}

// A stride of 0 answers 0 instead of dividing. With stride 3, position 7 is row 2, and
// cursorBufferGetAlignedOffset gives 6.
s32 cursorBufferGetIndex(const CursorBuffer *c) { return c && c->stride ? c->position / (s32)c->stride : 0; }

s32 cursorBufferGetAlignedOffset(const CursorBuffer *c) {
  return c && c->stride ? (s32)c->stride * (c->position / (s32)c->stride) : 0;
}

void cursorBufferWrapOrClamp(CursorBuffer *c) {
  if (!c) return;
  if (c->count == 0) {
    c->position = 0;
    return;
  }
  const s32 last = c->count > (u32)INT32_MAX ? INT32_MAX : (s32)c->count - 1;
  // A wrapping cursor first stops at the end and wraps only from there. With 6 entries and stride
  // 2, up from 1 gives -1 and lands on 0; up again lands on 5. Down from 4 lands on 5, then on 0.
  // While a direction auto-repeats, the clamp below applies instead.
  if ((c->flags & CURSOR_WRAPS) && !repeating_direction()) {
    if (c->position < 0)
      c->position = c->previous == 0 ? last : 0;
    else if (c->position > last)
      c->position = c->previous == last ? 0 : last;
    return;
  }
  if (c->position < 0) c->position = 0;
  if (c->position > last) c->position = last;
}

void choiceMenuResetAll(void) {
  for (ChoiceMenu &m : choiceMenuSlots) {
    m = ChoiceMenu{};
    fontTrackSetBoth(&m.scroll, 0, 0);
    cursorBufferInit(&m.cursor, 0, 1, 0);
  }
}

s32 choiceMenuOpen(s32 index, s32 x, s32 y, s32 width, s32 height, s32 labelKind, s32 columns, u32 flags,
                   const char *const *items, const s16 *values, const u8 *optionFlags) {
  ChoiceMenu *m = menu_at(index);
  if (!m || m->state == CHOICE_OPEN || m->state == CHOICE_OPENING) return 0;
  m->x = x, m->y = y, m->width = width, m->height = (u32)height;
  // The three arrays are kept by pointer and must outlive the menu.
  m->items = items, m->values = values, m->optionFlags = optionFlags;
  m->flags = (flags & ~(CHOICE_INPUT | CHOICE_NO_RESULT)) | CHOICE_INPUT;
  m->labelKind = (u8)(labelKind > 0 && labelKind < TEXT_STYLE_WORDS ? labelKind : 0);
  m->label = style_word(m->labelKind);
  m->counter = 0;
  fontTrackSetBoth(&m->scroll, 0, 0);
  cursorBufferInit(&m->cursor, option_count(items), (u32)(columns & 0xFF), 0);
  m->state = CHOICE_OPENING;
  return 1;
}

s32 choiceMenuOpenFromRequest(s32 index, const ChoiceMenuRequest *r) {
  if (!r || !choiceMenuOpen(index, r->x, r->y, r->width, r->height, r->labelKind, r->columns, r->flags, r->items,
                            r->values, r->optionFlags))
    return 0;
  ChoiceMenu *m = &choiceMenuSlots[index];
  cursorBufferSetOffset(&m->cursor, r->startOption - 1);
  scroll_to_cursor(m);
  // Shows the menu already scrolled to its start option; the ease would otherwise slide there from
  // the top.
  snap(&m->scroll);
  return 1;
}

void choiceMenuSetActive(s32 index, s32 on) {
  if (ChoiceMenu *m = menu_at(index)) m->flags = on ? m->flags | CHOICE_INPUT : m->flags & ~CHOICE_INPUT;
}

// Counts from 1, so that 0 can mean no such menu or CHOICE_NO_RESULT. The state is not looked at:
// a closed menu still gives its last position.
s32 choiceMenuGetResult(s32 index) {
  const ChoiceMenu *m = menu_at(index);
  if (!m || (m->flags & CHOICE_NO_RESULT)) return 0;
  return m->cursor.position + 1;
}

s32 choiceMenuIsOpen(s32 index) {
  const ChoiceMenu *m = menu_at(index);
  return m && (m->state == CHOICE_OPEN || m->state == CHOICE_OPENING);
}

void choiceMenuClose(s32 index) {
  if (ChoiceMenu *m = menu_at(index)) {
    m->state = CHOICE_CLOSING;
    m->counter = 4;
    m->flags &= ~CHOICE_INPUT;
  }
}

void choiceMenuShow(s32 index) {
  if (ChoiceMenu *m = menu_at(index)) {
    m->flags = (m->flags & ~(CHOICE_INPUT | CHOICE_NO_RESULT)) | CHOICE_INPUT;
    // The counter is left alone, so a menu caught closing at counter 2 is open after two updates,
    // a fully closed one at 0 after four.
    m->state = CHOICE_OPENING;
    snap(&m->scroll);
  }
}

void choiceMenuUpdate(s32 index) {
  ChoiceMenu *m = menu_at(index);
  if (!m) return;
  fontTrackEase(&m->scroll);
  if (m->state == CHOICE_OPENING) {
    if (++m->counter > 3) m->counter = 0, m->state = CHOICE_OPEN;
  } else if (m->state == CHOICE_CLOSING) {
    // From 4 the menu is closed on the fourth update, just as opening takes four from 0. The test
    // for 0 keeps the counter from going below it.
    if (m->counter == 0 || --m->counter == 0) m->state = CHOICE_CLOSED;
  }
  if ((m->state == CHOICE_OPEN || m->state == CHOICE_OPENING) && (m->flags & CHOICE_INPUT)) {
    const u16 r = PadData[0].repeatA;
    if (r & ZGL_PAD_UP) cursorBufferMoveUnits(&m->cursor, -1);
    if (r & ZGL_PAD_DOWN) cursorBufferMoveUnits(&m->cursor, 1);
    if (r & ZGL_PAD_LEFT) cursorBufferMoveBy(&m->cursor, -1);
    if (r & ZGL_PAD_RIGHT) cursorBufferMoveBy(&m->cursor, 1);
  }
  scroll_to_cursor(m);
}

void textEntryPoolReset(void) {
  for (TextEntryPanel &e : textEntryPool) e = TextEntryPanel{};
}

TextEntryPanel *textEntryAlloc(s32 x, s32 y, s32 width, s32 height, s32 labelKind, const char *const *pages) {
  TextEntryPanel *e = nullptr;
  for (TextEntryPanel &p : textEntryPool)
    if (p.state == TEXT_ENTRY_FREE) {
      e = &p;
      break;
    }
  // With no free panel, the first one still closing is taken over; if there is none, the result is
  // null.
  for (TextEntryPanel &p : textEntryPool)
    if (!e && p.state == TEXT_ENTRY_CLOSING) e = &p;
  if (!e) return nullptr;
  *e = TextEntryPanel{};
  e->x = x, e->y = y, e->width = width, e->height = height;
  e->pages = pages;
  e->labelKind = (u8)(labelKind > 0 && labelKind < TEXT_STYLE_WORDS ? labelKind : 0);
  e->label = style_word(e->labelKind);
  e->state = TEXT_ENTRY_OPENING;
  return e;
}

void textEntryRemove(TextEntryPanel *e) {
  if (!entry_of_pool(e)) return;
  e->state = TEXT_ENTRY_CLOSING;
  e->counter = 4;
}

s32 textEntryConfirmPoll(TextEntryPanel *e) {
  if (!e) return 0;
  // The first poll makes the count 1, so the first confirm press makes it 2; it stops at 255.
  if (e->presses == 0) e->presses = 1;
  if (e->state == TEXT_ENTRY_SHOWN && (PadData[0].pressed & ZGL_PAD_CIRCLE)) {
    seVoiceStartDefault(SOUND_CONFIRM);
    if (e->presses < 255) ++e->presses;
  }
  return e->result;
}

void textEncodeNewlines(char *text) {
  if (!text) return;
  for (u8 *p = (u8 *)text; *p; ++p) {
    if (*p >= 0x80) {
      // The test of p[1] keeps a lead byte at the very end from stepping over the terminator.
      if (p[1]) ++p;  // the second byte of a pair is never a backslash
      continue;
    }
    if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\n';
      // Two bytes replace two bytes, so the text keeps its length and can be changed in place.
      p[1] = 7;
      ++p;
    }
  }
}
}

/*
 * Drives two kinds of on-screen text: nested message entries held in cursorBufferPool, and choice
 * boxes held in textBoxPool. textSystemInit must run first, and textSystemUpdate then advances
 * both kinds, entries before boxes. A message goes in through cursorBufferPush and stays counted
 * until an update finds its active flag cleared. A choice box takes its text from textBoxSetText,
 * is marked by textBoxQueue, opened by textBoxShowPending and read by textBoxConfirmSelection,
 * which also starts closing the current message. Both sides copy the caller's text into static
 * storage and read the confirm button from pad 0.
 */
#include "game2/ui/text_box.h"

#include <cstring>

#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"

extern "C" {

// Index 0 is also the resting value when nothing is open, so the count decides whether the index
// means anything. Pushes start one above the index and so never open entry 0.
s32 cursorBufferIndex, cursorBufferCount, cursorBufferState;

}  // extern "C"

namespace {

// Callers hand texts of their own stack frames: each entry and box keeps a copy.
char entry_text[CURSOR_BUFFER_ENTRIES][CURSOR_BUFFER_TEXT_BYTES];
char box_text[TEXT_BOXES][TEXT_BOX_TEXT_BYTES];

// Cut at a whole character: a byte at or above 0x80 leads a two-byte one.
// True when the text was cut.
bool copy_text(char *out, size_t size, const char *text) {
  // At most size - 1 bytes are kept, leaving room for the NUL. With size 512 and 510 bytes copied,
  // a two-byte character would reach 512, over the limit of 511, so the text ends at 510 bytes. A
  // lead byte right before the NUL counts as one byte, so the loop cannot step past the end. Null
  // is copied as an empty text.
  size_t n = 0;
  bool cut = false;
  for (const char *p = text ? text : ""; *p;) {
    const size_t len = ((u8)*p >= 0x80 && p[1]) ? 2 : 1;
    if (n + len > size - 1) {
      cut = true;
      break;
    }
    for (size_t i = 0; i < len; ++i) out[n++] = p[i];
    p += len;
  }
  out[n] = 0;
  return cut;
}

bool confirm_pressed() { return (PadData[0].pressed & ZGL_PAD_CIRCLE) != 0; }

// Null for an empty stack, which turns the setters for the top panel into no-ops.
FontTextBlock *top_panel(TextPanelStack *s) {
  return s && s->top >= 0 && s->top < TEXT_STACK_PANELS ? &s->panels[s->top] : nullptr;
}

// Also maps textBoxPending's -1 to null, so callers need no separate test for "none".
TextBox *box_at(s32 i) { return i >= 0 && i < TEXT_BOXES ? &textBoxPool[i] : nullptr; }

bool box_open(const TextBox *b) { return b && b->stack.top >= 0; }

// A line break of a box's text: a backslash and n.
bool line_break(const char *p) { return p[0] == '\\' && p[1] == 'n'; }

}  // namespace

extern "C" {

void textSystemInit(void) {
  for (s32 i = 0; i < CURSOR_BUFFER_ENTRIES; ++i) {
    cursorBufferInitEntry(&cursorBufferPool[i]);
    fontObjSetDrawBits(&cursorBufferPool[i].panel, CURSOR_BUFFER_DEPTH + 2 * (u32)i);
  }
  cursorBufferIndex = cursorBufferCount = cursorBufferState = 0;
  textBoxResetAll();
}

// The count is tested first because index 0 would otherwise pass as an open entry.
CursorBufferEntry *cursorBufferGetCurrent(void) {
  if (cursorBufferCount <= 0 || cursorBufferIndex < 0 || cursorBufferIndex >= CURSOR_BUFFER_ENTRIES) return nullptr;
  return &cursorBufferPool[cursorBufferIndex];
}

s32 cursorBufferHasCurrent(void) { return cursorBufferGetCurrent() ? 1 : 0; }

void cursorBufferSetFlags(u32 bits) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) e->flags |= bits;
}

void cursorBufferClearFlags(u32 bits) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) e->flags &= ~bits;
}

// Only starts the close. The entry stays current and counted until textSystemUpdate sees
// CURSOR_ENTRY_ACTIVE cleared.
void cursorBufferStartCloseCurrent(void) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) cursorBufferStartClose(e);
}

// The current entry is gone: count it off, the highest open one above 0
// becomes current.
static void count_off(void) {
  // The search runs from the top down: with entries 1 and 2 still active after 3 has closed, 2
  // becomes current. GAME_FLAG_MESSAGE is dropped only when the last entry goes.
  --cursorBufferCount;
  cursorBufferIndex = 0;
  for (s32 i = CURSOR_BUFFER_ENTRIES - 1; i >= 1; --i)
    if (cursorBufferPool[i].flags & CURSOR_ENTRY_ACTIVE) {
      cursorBufferIndex = i;
      break;
    }
  if (cursorBufferCount <= 0) {
    cursorBufferCount = 0;
    gameWork.flags &= ~GAME_FLAG_MESSAGE;
  }
}

// Counted off too: a closed entry left counted would fill the stack.
void cursorBufferDeactivateCurrent(void) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) {
    cursorBufferDeactivate(e);
    count_off();
  }
}

// Opens the first free entry above the current one; the nesting leaves the
// entries below untouched.
s32 cursorBufferPush(const char *text) {
  // Returns 0 when three entries are open or no free entry lies above the current one. The text is
  // copied before the entry receives it, so the caller's buffer may go away after the call.
  if (cursorBufferCount >= CURSOR_BUFFER_OPEN_MAX) return 0;
  for (s32 i = cursorBufferIndex + 1; i < CURSOR_BUFFER_ENTRIES; ++i) {
    CursorBufferEntry *e = &cursorBufferPool[i];
    if (e->flags & CURSOR_ENTRY_ACTIVE) continue;
    cursorBufferDeactivate(e);
    if (copy_text(entry_text[i], sizeof entry_text[i], text))
      PC_LOG_ONCE("text_box: a cursor-buffer text longer than %d bytes is cut", CURSOR_BUFFER_TEXT_BYTES - 1);
    cursorBufferSetText(e, entry_text[i]);
    fontTrackSetPoint(&e->scroll, 0, 0);
    cursorBufferActivate(e);
    cursorBufferIndex = i;
    ++cursorBufferCount;
    return 1;
  }
  return 0;
}

// The pad goes only to the current entry, and that entry is counted off in the same update if it
// is no longer active. Boxes are drawn before their input is read, so a moved selection shows at
// the next update.
void textSystemUpdate(void) {
  for (CursorBufferEntry &e : cursorBufferPool) cursorBufferUpdateEntry(&e);
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) {
    cursorBufferHandlePad(e);
    if (!(e->flags & CURSOR_ENTRY_ACTIVE)) count_off();
  }
  textBoxUpdateAll();
  textBoxUpdateInput();
}

TextBox textBoxPool[TEXT_BOXES];
s32 textBoxPending = -1;
s32 textHighlightAlpha = 80, textHighlightAlphaStep = -2;

// Leaves the stack empty and following the revealed line (-1). Callers that want another scroll
// mode or flags must set them after this call, since it overwrites both.
void textBoxStackInit(TextPanelStack *s) {
  if (!s) return;
  s->visibleRows = 3;
  s->flags = 0;
  s->top = -1;
  s->pendingScroll = -1;
  for (s32 i = 0; i < TEXT_STACK_PANELS; ++i) {
    fontObjInitBlock(&s->panels[i]);
    fontObjSetDrawBits(&s->panels[i].panel, TEXT_STACK_DEPTH + (u32)i);
  }
}

// A push onto a full stack is dropped without notice. The new panel becomes the top one, so the
// point, size and open calls that follow act on it.
void textBoxPush(TextPanelStack *s, const char *text) {
  if (!s || s->top >= TEXT_STACK_PANELS - 1) return;
  FontTextBlock *p = &s->panels[++s->top];
  fontObjSetText(p, text);
  fontObjSubAdvanceTracks(p);
  fontTrackSetPoint(&p->scroll, 0, 0);
}

void textBoxPop(TextPanelStack *s) {
  if (s && s->top >= 0) --s->top;
}

void textBoxSetTopPoint(TextPanelStack *s, s32 x, s32 y) {
  if (FontTextBlock *p = top_panel(s)) fontObjSetPosition(&p->panel, x, y);
}

void textBoxSetTopSize(TextPanelStack *s, s32 w, s32 h) {
  if (FontTextBlock *p = top_panel(s)) fontObjSetSize(&p->panel, w, h);
}

void textBoxSetTopText(TextPanelStack *s, const char *text) {
  if (FontTextBlock *p = top_panel(s)) fontObjSetText(p, text);
}

void textBoxActivateTop(TextPanelStack *s) {
  if (FontTextBlock *p = top_panel(s)) fontObjStartOpen(&p->panel);
}

void textBoxCloseTop(TextPanelStack *s) {
  if (FontTextBlock *p = top_panel(s)) fontObjStartClose(&p->panel);
}

void textBoxSetPendingScroll(TextPanelStack *s, s32 n) {
  if (s) s->pendingScroll = n;
}

// With three visible rows the mark sits 456 right of and 3 * 24 - 8 = 64 below the panel's origin.
void textBoxDrawMark(TextPanelStack *s) {
  FontTextBlock *p = top_panel(s);
  if (!p || (s->flags & TEXT_STACK_NO_MARK)) return;
  const UiEasePair *at = fontObjGetOriginTrack(&p->panel);
  zglFontPrint(at->x + 456, at->y + s->visibleRows * TEXT_BOX_LINE_HEIGHT - 8, p->panel.depth + 1, "$mark1f;");
}

void textBoxUpdate(TextPanelStack *s) {
  FontTextBlock *top = top_panel(s);
  if (!top) return;
  // All stacked panels are drawn, but only the top one follows its text. With three visible rows,
  // a line count of 2 gives a scroll target of 0 and a count of 5 gives (2 - 5) * 24 = -72.
  for (s32 i = 0; i <= s->top; ++i) {
    FontTextBlock *p = &s->panels[i];
    // The revealed line stays on the last visible row.
    if (p == top && s->pendingScroll == -1 && p->layout.lines >= s->visibleRows - 1)
      fontTrackSetTarget(&p->scroll, p->scroll.targetX, (s->visibleRows - 1 - p->layout.lines) * TEXT_BOX_LINE_HEIGHT);
    fontObjDrawText(p);
  }
  // A one-time scroll relative to the current target: 2 moves it by -48. Setting 0 afterwards
  // prevents a repeat and also keeps the follow mode off, which needs -1.
  if (s->pendingScroll > 0) {
    fontTrackSetTarget(&top->scroll, top->scroll.targetX, top->scroll.targetY - TEXT_BOX_LINE_HEIGHT * s->pendingScroll);
    s->pendingScroll = 0;
  }
  // Once the text has ended, confirm starts the close, and the pop waits until UI_PANEL_SHOWN is
  // cleared, so a closing panel keeps its place on the stack. At a pause a choice stack goes on
  // without confirm, while other stacks wait for it.
  const bool confirm = confirm_pressed();
  FontTextLayout &l = top->layout;
  if (l.flags & FONT_LAYOUT_END) {
    if (confirm && !(s->flags & TEXT_STACK_CHOICE)) fontObjStartClose(&top->panel);
    if (!(top->panel.flags & UI_PANEL_SHOWN))
      textBoxPop(s);
    else if (top->panel.state != UI_PANEL_CLOSING)
      textBoxDrawMark(s);
  } else if (l.flags & FONT_LAYOUT_PAUSED) {
    textBoxDrawMark(s);
    if (confirm || (s->flags & TEXT_STACK_CHOICE)) cursorBufferTick(&l);
  } else if (confirm && top->panel.state == UI_PANEL_IDLE) {
    l.charsPerStep = 100;  // the rest at once
  }
}

// The scroll is set after the stack init, which would put it back to -1. With the text null,
// textBoxQueue refuses the box until a new text is set.
void textBoxReset(TextBox *b) {
  if (!b) return;
  b->selection = 0;
  b->text = nullptr;
  textBoxStackInit(&b->stack);
  b->stack.pendingScroll = 0;
}

void textBoxResetAt(s32 i) { textBoxReset(box_at(i)); }

void textBoxResetAll(void) {
  for (TextBox &b : textBoxPool) textBoxReset(&b);
  textBoxPending = -1;
}

// Stores the text without showing it. The line count and size are worked out later, in
// textBoxShowPending.
s32 textBoxSetText(s32 i, const char *text) {
  TextBox *b = box_at(i);
  if (!b) return 0;
  if (copy_text(box_text[i], sizeof box_text[i], text))
    PC_LOG_ONCE("text_box: a text-box text longer than %d bytes is cut", TEXT_BOX_TEXT_BYTES - 1);
  b->text = box_text[i];
  return 1;
}

// There is one pending slot, so a later call replaces an earlier box. A box that is open or has no
// text is refused.
void textBoxQueue(s32 i) {
  const TextBox *b = box_at(i);
  if (b && !box_open(b) && b->text) textBoxPending = i;
}

// The init empties the stack, so the push lands on panel 0, the one the highlight and the input
// code read. Flags and scroll follow the init because it clears them. For the text Yes, a break,
// No, the panel is 30 wide and 48 high.
s32 textBoxShowPending(void) {
  TextBox *b = box_at(textBoxPending);
  if (!b) return 0;
  TextPanelStack *s = &b->stack;
  textBoxStackInit(s);
  textBoxPush(s, b->text);
  textBoxSetTopPoint(s, 30, 200);
  b->lineCount = textBoxCountLines(b->text);
  textBoxSetTopSize(s, textBoxMaxLineWidth(b->text), textBoxLinesHeight(b->lineCount));
  textBoxActivateTop(s);
  s->pendingScroll = 0;
  b->selection = 0;
  s->flags |= TEXT_STACK_CHOICE;
  textBoxPending = -1;
  return 1;
}

s32 textBoxAnyActive(void) {
  for (const TextBox &b : textBoxPool)
    if (box_open(&b)) return 1;
  return 0;
}

// Tells whether the box is open, not whether a line has been chosen.
s32 textBoxHasSelection(s32 i) { return box_open(box_at(i)) ? 1 : 0; }

void textBoxCloseWindow(s32 i) {
  TextBox *b = box_at(i);
  if (box_open(b)) textBoxCloseTop(&b->stack);
}

// The result counts lines from 0, so -1 is free to mean "nothing chosen yet". Confirm is ignored
// until the whole text has been revealed.
s32 textBoxConfirmSelection(s32 i) {
  TextBox *b = box_at(i);
  if (!box_open(b) || !confirm_pressed()) return -1;
  if (!(top_panel(&b->stack)->layout.flags & FONT_LAYOUT_END)) return -1;
  textBoxCloseTop(&b->stack);
  cursorBufferStartCloseCurrent();
  return b->selection;
}

s32 textBoxCountLines(const char *text) {
  if (!text || !text[0] || !text[1]) return 1;
  s32 n = 1;
  for (const char *p = text; *p; ++p)
    if (line_break(p)) ++n, ++p;
  return n;
}

// Counts bytes at 10 units each, so a two-byte character adds 20.
s32 textBoxMaxLineWidth(const char *text) {
  s32 longest = 0, run = 0;
  for (const char *p = text ? text : ""; *p; ++p) {
    if (line_break(p)) {
      run = 0;
      ++p;
      continue;
    }
    if (++run > longest) longest = run;
  }
  return longest * 10;
}

s32 textBoxLinesHeight(s32 n) { return TEXT_BOX_LINE_HEIGHT * n; }

void textBoxUpdateAll(void) {
  for (TextBox &b : textBoxPool) {
    textBoxUpdate(&b.stack);
    if (!box_open(&b)) continue;
    UiPanelObject *first = &b.stack.panels[0].panel;
    const UiEasePair *at = fontObjGetOriginTrack(first), *size = fontObjGetSizeTrack(first);
    const s32 y = at->y + TEXT_BOX_LINE_HEIGHT * b.selection;
    fontObjDrawQuad(at->x, y, at->x + size->x, y + TEXT_BOX_LINE_HEIGHT, (u32)textHighlightAlpha << 24 | 0x80, 0xFFFFFF);
  }
}

// The selection wraps at both ends: with three lines, up from 0 goes to 2 and down from 2 to 0. A
// box takes input only while its first panel is idle. The highlight alpha moves between 80 and 32
// in steps of 2, 48 updates for a full cycle, whether or not a box is open.
void textBoxUpdateInput(void) {
  const u16 repeat = PadData[0].repeat;
  for (TextBox &b : textBoxPool) {
    if (!box_open(&b) || b.stack.panels[0].panel.state != UI_PANEL_IDLE || b.lineCount < 1) continue;
    const s32 last = b.lineCount - 1;
    if (repeat & ZGL_PAD_UP) b.selection = b.selection <= 0 ? last : b.selection - 1;
    if (repeat & ZGL_PAD_DOWN) b.selection = b.selection >= last ? 0 : b.selection + 1;
  }
  textHighlightAlpha += textHighlightAlphaStep;
  if (textHighlightAlpha <= 32) textHighlightAlphaStep = 2;
  if (textHighlightAlpha > 79) textHighlightAlphaStep = -2;
}
}

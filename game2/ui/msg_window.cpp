/*
 * Runs the message windows: a stack of slots holding text, choice or repayment lists, number
 * entries and item notices, plus two slots outside the stack, msgChoice and msgPanel.
 * Script-facing calls and the per-frame pad handlers only change slot state. Updating and drawing
 * both happen later, in msgWindowFlush, which a queue request installs in msgFrameHooks and which
 * has to be requested again for the next frame. A slot is opened with MSG_OPENING, becomes
 * MSG_SHOWN, then goes through MSG_CLOSING until its flags are zero and it is free. The repayment
 * list works directly on the shared item counts and balances, so its input handler, its layout and
 * the caller's tables see the same numbers.
 */
#include "game2/ui/msg_window.h"

#include <cmath>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "game2/ui/glyph_tags.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/talk_window.h"
#include "game2/ui/timecode.h"
#include "platform/console/log.h"

namespace {
s32 easeOverride;  // 0: none
}

extern "C" {

// Picks the degrees per frame for a slide that ends at 180. A distance of up to 30 pixels, which
// is one row, takes 45 and ends in 4 frames; a longer one takes 23 and ends in 8, since 8 * 23 =
// 184. A nonzero override replaces both.
s32 easeAngleStep(s32 from, s32 to) {
  if (easeOverride) return easeOverride;
  const s32 d = from > to ? from - to : to - from;
  return d < 31 ? 45 : 23;
}
void easeStepOverrideSet(s32 v) { easeOverride = v; }
void easeStepOverrideClear(void) { easeOverride = 0; }

// Moves value along half a cosine wave from start to target and returns 1 on the call that
// arrives. The caller owns angle and must set it to 0 before a new slide, or the slide begins
// partway through.
s32 easeSlideStep(s32 *value, s32 start, s32 target, s32 *angle, s32 speed) {
  *angle += speed;
  // With a step of 23 the angle passes 180 without hitting it, so the end is tested with >= and
  // the exact target is stored.
  if (*angle >= 180) {
    *value = target;
    return 1;
  }
  // From 0 to 30 at 45 degrees a call, mid is 15 and the values are 5, 15, 25 and then 30.
  const s32 mid = (start + target) >> 1;
  *value = mid + (s32)(std::cos((double)*angle * M_PI / 180.0) * (double)(start - mid));
  return 0;
}
}

extern "C" {

// A current of -1 means an empty stack; otherwise it is the index of the top slot.
MsgWindow msgWindow = {-1, {}};
// These two live outside the stack, so closing, compacting or resetting msgWindow does not touch
// them.
MessageSlot msgChoice, msgPanel;
// The script's message depth, -1 when no message is open. It indexes msgSlotFlags and is counted
// apart from msgWindow.current, which also covers lists and windows that are still closing.
s32 msgSlotIndex = -1;
s32 msgSlotFlags[MSG_SLOTS];
s32 msgChoiceTimer;
MsgWindow *msgPendingWindow;
// Borrowed pointers for one frame; msgWindowFlush runs them and empties the queue.
MessageSlot *msgSlotQueue[MSG_SLOTS];
s32 msgSlotQueueCount;
const char *msgItemNames[MSG_ITEMS];
s32 msgItemCost[MSG_ITEMS], msgItemCount[MSG_ITEMS];
// msgBalance is the settled debt. During a repayment msgTargetBalance drops at once by an item's
// cost, msgShownBalance counts down to it, and msgBalance takes the result only when the list
// closes.
s32 msgBalance = 10000000, msgShownBalance, msgTargetBalance, msgModeFlag;
s32 msgWindowStartValue = 1;
void (*msgRepayTakeItem)(s32 category, s32 index);

}  // extern "C"

namespace {

constexpr s32 NEW_GAME_BALANCE = 10000000;
constexpr u32 FRAME_COLOUR = 0x98808080u;
constexpr s32 ROW = 30;

bool paused() { return (gameWork.flags & GAME_FLAG_PAUSE) != 0; }
u16 pressed() { return PadData[0].pressed; }
u16 repeated() { return PadData[0].repeat; }
// A higher slot gets a z 10 greater than the one below. The value is set at opening and travels
// with the slot when msgWindowRunSlots moves it down, so the order of the remaining slots holds.
s32 stack_z(s32 index) { return 0xFFFFFCD + 10 * index; }
bool is(const MessageSlot *s, s32 kind) { return s && s->kind == kind && (s->flags & MSG_IN_USE); }

// Kind 0 accepts a slot of whatever kind. MSG_IN_USE is not tested here, so callers that need a
// live slot must check the flags themselves.
MessageSlot *top_of(MsgWindow *w, s32 kind = 0) {
  if (!w || w->current < 0 || w->current >= MSG_SLOTS) return nullptr;
  MessageSlot *s = &w->slots[w->current];
  return kind == 0 || s->kind == kind ? s : nullptr;
}

// The open and close animation shared by lists and notices.
void open_close(MessageSlot *s, u32 shown) {
  // Opening and closing share one counter, so a slot closed halfway through its opening shrinks
  // from the size it had reached. Flags drop to 0 only at the end of closing, and that is what
  // frees the slot.
  if (s->flags & MSG_OPENING) {
    if (++s->counter >= MSG_OPEN_FRAMES) s->counter = MSG_OPEN_FRAMES, s->flags = (s->flags & ~MSG_OPENING) | shown;
  } else if (s->flags & MSG_CLOSING) {
    if (--s->counter <= 0) s->counter = 0, s->flags = 0;
  }
}

// Clears MSG_SHOWN at once while MSG_IN_USE stays, so the contents vanish first and the frame
// still plays its closing animation. The poll functions recognise a finished list by this pair of
// MSG_CLOSING without MSG_SHOWN.
void start_closing(MessageSlot *s) {
  if (s && (s->flags & MSG_IN_USE)) s->flags = (s->flags & ~(MSG_OPENING | MSG_SHOWN | MSG_LIST_OPENED)) | MSG_CLOSING;
}

s32 filled_count(const MessageSlot *s) {
  s32 n = 0;
  for (s32 i = 0; s->list.counts && i < MSG_ITEMS; ++i) n += s->list.counts[i] > 0;
  return n;
}

// Rows before entry i among the filled entries.
s32 filled_before(const MessageSlot *s, s32 i) {
  // This turns a table index into a screen row, because entries with a count of 0 take no row.
  // With counts 2, 0, 1, entry 2 is on row 1.
  s32 n = 0;
  for (s32 k = 0; s->list.counts && k < i && k < MSG_ITEMS; ++k) n += s->list.counts[k] > 0;
  return n;
}

// The smaller box for a repayment list with nothing left. Pending slides are dropped because
// msgWindowCloseCurrent and msgWindowCloseAll refuse to close while one is marked as running.
void empty_layout(MessageSlot *s) {
  msgSlotSetGeometry(s, 64, 121, 384, 165);
  s->list.visibleRows = (165 - 104) / ROW;
  s->flags &= ~(MSG_SCROLLING | MSG_CURSOR_MOVING);
}

void clear_slot(MessageSlot *s) {
  memset(s, 0, sizeof *s);
  talkStartTextureLoad();
}

// Update comes before drawing, so a slot that finishes closing in its update already has zero
// flags and msgSlotDraw skips it in the same frame.
void run_slot(MessageSlot *s) {
  switch (s->kind) {
    case MSG_KIND_TEXT:
      interpUpdate(s);
      interpDrawTextSlot(s);
      break;
    case MSG_KIND_LIST:
      msgWindowUpdate(s);
      msgSlotDraw(s);
      break;
    case MSG_KIND_ENTRY:
      timecodeUpdate(s);
      timecodeSlotDraw(s);
      break;
    case MSG_KIND_ITEM:
      msgSlotItemTick(s);
      msgSlotDraw(s);
      break;
    default: break;
  }
}

}  // namespace

extern "C" {

// Wipes the flags too, so the slot counts as free until its opener sets MSG_IN_USE and MSG_OPENING
// as the last step.
void msgSlotInit(MessageSlot *s, s32 kind) {
  if (!s) return;
  memset(s, 0, sizeof *s);
  s->kind = kind;
  s->frameColor = FRAME_COLOUR;
}

void msgSlotInitItem(MessageSlot *s) { msgSlotInit(s, MSG_KIND_ITEM); }

void msgListSlotInit(MessageSlot *s) {
  msgSlotInit(s, MSG_KIND_LIST);
  s->list.pulse = 16;
  s->list.pulseStep = 3;
}

void msgSlotSetGeometry(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (!s) return;
  s->x = x, s->y = y, s->width = w < 94 ? 94 : w, s->height = h;
}

void msgListSlotSetGeometry(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (!s || s->kind != MSG_KIND_LIST) return;
  s->x = x, s->y = y, s->width = w < 100 ? 100 : w, s->height = h;
  // The repayment list gives up 40 more pixels than a plain list, so repay has to be set before
  // the geometry. A repayment box 254 high holds (254 - 104) / 30 = 5 rows, as does a plain one
  // 214 high.
  s->list.visibleRows = (h - (s->list.repay ? 104 : 64)) / ROW;
}

void msgSlotSetGeometryIfItem(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (s && s->kind == MSG_KIND_ITEM) msgSlotSetGeometry(s, x, y, w, h);
}

// Goes through the setter of the slot's kind, because lists and the other kinds derive more than
// the rectangle from it, such as the visible row count and the minimum width.
void msgSlotPlaceByState(MessageSlot *s, s32 x, s32 y) {
  if (!s) return;
  switch (s->kind) {
    case MSG_KIND_TEXT: msgTextSlotFit(s, x, y, s->width, s->height); break;
    case MSG_KIND_LIST: msgListSlotSetGeometry(s, x, y, s->width, s->height); break;
    case MSG_KIND_ENTRY: timecodeSetGeometry(s, x, y, s->width, s->height); break;
    default: msgSlotSetGeometry(s, x, y, s->width, s->height); break;
  }
}

void msgSlotSetZ(MessageSlot *s, s32 z) {
  if (s) s->z = z;
}
// Centres on x 256 and, below, y 224: a slot 224 wide starts at 144.
s32 msgSlotCenterX(const MessageSlot *s) { return 256 - s->width / 2; }
s32 msgSlotCenterY(const MessageSlot *s) { return 224 - s->height / 2; }

s32 msgSlotStatus(const MessageSlot *s) {
  if (!s || !(s->flags & MSG_IN_USE)) return 0;
  switch (s->kind) {
    case MSG_KIND_TEXT: return 1;
    case MSG_KIND_LIST: return 2;
    case MSG_KIND_ENTRY: return s->entry.mode == 1 || s->entry.mode == 2 ? 4 : 3;
    case MSG_KIND_ITEM: return 5;
    default: return 0;
  }
}

void msgEntryClear(MessageSlot *s) {
  if (s) clear_slot(s);
}
void msgEntryClearEndScript(MessageSlot *s) {
  if (!s) return;
  memset(s, 0, sizeof *s);
  talkEndTexture();
}

// Null or empty text has 0 lines. The loop ends at the terminator, so a line break at the very end
// adds no further line.
s32 textCountLinesOf(const char *text) {
  s32 n = 0;
  for (const char *p = text; p && *p;) {
    ++n;
    p = textSkipLineBreak(textFindRunEnd(p));
  }
  return n;
}

s32 textMaxLineWidth(const MessageSlot *s) {
  if (!s || !s->list.lines) return 0;
  s32 widest = 0;
  for (const char *p = s->list.lines; *p;) {
    const char *e = textFindRunEnd(p);
    const s32 w = textStyledWidth(p, (size_t)(e - p));
    if (w > widest) widest = w;
    p = textSkipLineBreak(e);
  }
  return widest;
}

// Item notices.
void msgItemSlotStart(MessageSlot *s, const char *name, s32 count) {
  if (!s) return;
  const bool used = s->flags & MSG_IN_USE;
  // A slot busy with another kind keeps its contents and the notice is dropped.
  if (used && s->kind != MSG_KIND_ITEM) return;
  const s32 width = acquiredTextWidth(name, count) + 64;
  // A notice that is already closing is not reused; it falls through and a new one opens from the
  // start.
  if (used && !(s->flags & MSG_CLOSING)) {
    // Keeps its frame; the old notice fades into the new.
    s->item.prevText = s->item.text, s->item.prevCount = s->item.count;
    s->item.prevWidth = s->width, s->item.prevHeight = s->height;
    s->item.text = name, s->item.count = count;
    // The counter jumps to its full value, so a notice replaced while still opening is complete at
    // once. The highlight starts at 0 and msgSlotItemTick counts it up to end the change from the
    // old frame size to the new.
    s->item.timer = 120, s->item.highlight = 0, s->counter = MSG_OPEN_FRAMES;
    s->width = width < 94 ? 94 : width;
    s->flags = (s->flags & ~MSG_OPENING) | MSG_SHOWN | MSG_ITEM_REPLACED;
    return;
  }
  msgSlotInitItem(s);
  msgSlotSetGeometry(s, 0, 30, width, 94);
  s->z = 0x7FFFFF;
  s->item.text = name, s->item.count = count, s->item.timer = 120;
  s->flags = MSG_IN_USE | MSG_OPENING;
}

void msgSlotItemTick(MessageSlot *s) {
  if (!is(s, MSG_KIND_ITEM) || paused()) return;
  // The 120 frames run only while the notice is shown, so neither the opening animation nor a
  // pause uses them up.
  if ((s->flags & MSG_SHOWN) && !(s->flags & MSG_CLOSING) && --s->item.timer <= 0) start_closing(s);
  open_close(s, MSG_SHOWN);
  if ((s->flags & MSG_ITEM_REPLACED) && ++s->item.highlight >= MSG_OPEN_FRAMES) {
    s->item.highlight = MSG_OPEN_FRAMES;
    s->flags &= ~MSG_ITEM_REPLACED;
  }
}

void msgSlotDraw(MessageSlot *s) {
  if (!s || !(s->flags & MSG_IN_USE)) return;
  if (s->kind == MSG_KIND_ITEM) {
    if (s->flags & (MSG_OPENING | MSG_CLOSING | MSG_ITEM_REPLACED))
      talkDrawFramesWithFade(s);
    else
      talkDrawFramesBasic(s);
    if (s->flags & MSG_SHOWN) drawAcquiredText(s);
  } else if (s->kind == MSG_KIND_LIST) {
    talkDrawFramesWithCursor(s);
    if (s->flags & MSG_SHOWN) s->list.repay ? drawSellPanel(s) : msgWindowDrawLineList(s);
  }
}

// Lists.
void msgWindowPulseStep(MessageSlot *s) {
  // The pulse swings between 16 and 69 in steps of 3. Going up it passes 64 and 67, which is over
  // 66 and becomes 69; going down it reaches 18 and becomes 16. Each direction takes 17 steps.
  MsgListTail &l = s->list;
  l.pulse += l.pulseStep;
  if (l.pulseStep > 0 && l.pulse > 66) l.pulse = 69, l.pulseStep = -3;
  else if (l.pulseStep < 0 && l.pulse <= 18) l.pulse = 16, l.pulseStep = 3;
}

void msgWindowScrollBy(MessageSlot *s, s32 d) {
  if (!s || s->kind != MSG_KIND_LIST) return;
  MsgListTail &l = s->list;
  s32 row = l.firstRow + d;
  const s32 last = l.lineCount - l.visibleRows;
  // The upper bound is applied before the lower one on purpose. Three lines in a box of five rows
  // give last = -2, and the second test brings the row back to 0.
  if (row > last) row = last;
  if (row < 0) row = 0;
  l.firstRow = row;
  // Starts from the current pixel offset, not from the old row, so a scroll ordered during another
  // one continues without a jump.
  l.scrollStart = l.scrollY;
  l.scrollTarget = ROW * row;
  l.angle = 0;
  l.angleSpeed = easeAngleStep(l.scrollStart, l.scrollTarget);
  s->flags |= MSG_SCROLLING;
}

// Moves the selection with wraparound and starts the cursor slide. Calls during a slide are
// ignored, so a held direction advances at most one entry per slide.
void msgWindowMoveCursor(MessageSlot *s, s32 d) {
  if (!s || s->kind != MSG_KIND_LIST || (s->flags & MSG_CURSOR_MOVING) || d == 0) return;
  MsgListTail &l = s->list;
  if (l.repay) {
    // The search below ends only if some entry has a positive count, so an empty list must leave
    // here. With a single filled entry the search comes round to the same one.
    if (filled_count(s) == 0) return;
    s32 i = l.selected;
    // In the repayment list only the sign of d counts: one call goes to the next filled entry,
    // however large d is.
    const s32 step = d > 0 ? 1 : -1;
    do i = (i + step + MSG_ITEMS) % MSG_ITEMS;
    while (l.counts[i] <= 0);
    l.selected = i;
    l.cursorTarget = ROW * filled_before(s, i);
  } else {
    const s32 n = l.lineCount > MSG_ITEMS ? MSG_ITEMS : l.lineCount;
    if (n <= 0) return;
    // The second remainder handles negative results: with 4 lines, selection 0 and d = -1, it
    // gives (-1 + 4) % 4 = 3.
    l.selected = ((l.selected + d) % n + n) % n;
    l.cursorTarget = ROW * l.selected;
  }
  l.cursorStart = l.cursorY;
  l.cursorAngle = 0;
  l.cursorSpeed = easeAngleStep(l.cursorStart, l.cursorTarget);
  s->flags |= MSG_CURSOR_MOVING;
  // Scrolls just far enough to bring the row back into view. With first row 0 and 5 visible rows,
  // moving to row 5 scrolls by 5 - 4 = 1.
  if (l.visibleRows >= 5) {
    const s32 row = l.repay ? filled_before(s, l.selected) : l.selected;
    if (row < l.firstRow)
      msgWindowScrollBy(s, row - l.firstRow);
    else if (row > l.firstRow + l.visibleRows - 1)
      msgWindowScrollBy(s, row - (l.firstRow + l.visibleRows - 1));
  }
}

void msgWindowUpdate(MessageSlot *s) {
  if (!is(s, MSG_KIND_LIST) || paused()) return;
  MsgListTail &l = s->list;
  // Recounted on each update because the counts belong to the caller and change while the list is
  // open.
  if (l.repay) l.filled = filled_count(s);
  open_close(s, MSG_SHOWN | MSG_LIST_OPENED);
  // The closing animation may have just freed the slot; nothing after this applies to a free one.
  if (!(s->flags & MSG_IN_USE)) return;
  if (s->flags & MSG_SHOWN) msgWindowPulseStep(s);
  if ((s->flags & MSG_SCROLLING) && easeSlideStep(&l.scrollY, l.scrollStart, l.scrollTarget, &l.angle, l.angleSpeed))
    s->flags &= ~MSG_SCROLLING;
  if ((s->flags & MSG_CURSOR_MOVING) &&
      easeSlideStep(&l.cursorY, l.cursorStart, l.cursorTarget, &l.cursorAngle, l.cursorSpeed))
    s->flags &= ~MSG_CURSOR_MOVING;
  if (l.repay && l.counts) {
    if (l.filled == 0) {
      empty_layout(s);
      return;
    }
    if (l.selected < 0 || l.selected >= MSG_ITEMS) l.selected = 0;
    // The selected entry has run out. The next filled entry below it is taken, or failing that the
    // nearest one above; the test for an empty list ensures that one exists.
    if (l.counts[l.selected] <= 0) {
      s32 i = l.selected;
      while (i < MSG_ITEMS && l.counts[i] <= 0) ++i;
      if (i == MSG_ITEMS)
        for (i = l.selected; i > 0 && l.counts[i] <= 0;) --i;
      l.selected = i;
      // The cursor jumps without a slide. With counts 2, 0, 1 and entry 1 selected, entry 2 is
      // chosen and the cursor stands at 30.
      l.cursorY = l.cursorTarget = ROW * filled_before(s, i);
    }
  }
}

// The stack.
MessageSlot *msgWindowTop(MsgWindow *w) { return top_of(w); }

void msgWindowOpenNextTextSlot(MsgWindow *w) {
  // With the stack full nothing opens and the top stays as it was.
  if (!w || w->current + 1 >= MSG_SLOTS) return;
  const s32 i = ++w->current;
  MessageSlot *s = &w->slots[i];
  msgSlotInit(s, MSG_KIND_TEXT);
  msgTextSlotStart(s);
  msgTextSlotFit(s, -5, 300, 520, 154);
  s->z = stack_z(i);
  s->text.stepDelay = msgWindowStartValue;
  s->flags = MSG_IN_USE | MSG_OPENING;
}

void msgWindowOpenNextSlot(MsgWindow *w) {
  if (!w || w->current + 1 >= MSG_SLOTS) return;
  const s32 i = ++w->current;
  MessageSlot *s = &w->slots[i];
  msgListSlotInit(s);
  msgListSlotSetGeometry(s, 150, 155, 224, 214);
  s->z = stack_z(i);
  s->flags = MSG_IN_USE | MSG_OPENING;
}

void msgWindowSetCurrentText(MsgWindow *w, const char *text) {
  MessageSlot *s = top_of(w, MSG_KIND_LIST);
  if (!s || !text) return;
  // The slot keeps this pointer and not a copy, so the text must outlive the slot's use of it.
  s->list.lines = text;
  s->list.lineCount = textCountLinesOf(text);
  const s32 shown = s->list.lineCount < 5 ? s->list.lineCount : 5;
  const s32 h = shown * ROW + 64;
  s32 wd = textMaxLineWidth(s) + 64;
  if (wd < 100) wd = 100;
  // Three lines give a height of 154 and y = 210 - 77 + 14 = 147. Seven lines are cut to five
  // visible rows, with height 214 and y = 103.
  const s32 y = 210 - h / 2 + (s->list.lineCount < 5 ? 14 : 0);
  msgListSlotSetGeometry(s, 256 - wd / 2, y, wd, h);
}

void msgWindowFeedCurrentText(MsgWindow *w, const char *text) { msgEntryFeedText(top_of(w, MSG_KIND_TEXT), text); }
void msgWindowSetCurrentSlot(MsgWindow *w, s32 n, const char *text) { interpSetTextArg(top_of(w, MSG_KIND_TEXT), n, text); }
void msgWindowSetCurrentFirstSlot(MsgWindow *w, const char *name) { interpSetSpeakerName(top_of(w, MSG_KIND_TEXT), name); }

// Turns the top list into a repayment list over the caller's tables. Only pointers are stored, so
// the tables must stay valid while the list is open, and sales write to counts directly.
void msgWindowBindCurrentItems(MsgWindow *w, const char *const *names, const s32 *costs, s32 *counts, s32 *balance) {
  MessageSlot *s = top_of(w, MSG_KIND_LIST);
  if (!s || !counts) return;
  MsgListTail &l = s->list;
  // Must come before the geometry call, which uses repay to work out the visible rows.
  l.repay = 1, l.lineCount = MSG_ITEMS;
  l.names = names, l.costs = costs, l.counts = counts, l.balance = balance;
  l.filled = filled_count(s);
  if (l.filled)
    msgListSlotSetGeometry(s, 64, 81, 384, 254);
  else
    msgListSlotSetGeometry(s, 64, 121, 384, 165);
}

void msgWindowMoveCurrent(MsgWindow *w, s32 x, s32 y) { msgSlotPlaceByState(top_of(w), x, y); }

void msgWindowResizeCurrent(MsgWindow *w, s32 width, s32 height) {
  MessageSlot *s = top_of(w);
  if (!s) return;
  switch (s->kind) {
    case MSG_KIND_TEXT: msgTextSlotFit(s, s->x, s->y, width, height); break;
    case MSG_KIND_LIST: msgListSlotSetGeometry(s, s->x, s->y, width, height); break;
    case MSG_KIND_ENTRY: timecodeSetGeometry(s, s->x, s->y, width, height); break;
    default: msgSlotSetGeometry(s, s->x, s->y, width, height); break;
  }
}

void msgWindowResizeCurrentCells(MsgWindow *w, s32 columns, s32 lines) {
  MessageSlot *s = top_of(w, MSG_KIND_TEXT);
  if (s) msgTextSlotFit(s, s->x, s->y, columns * 20 + 64, lines * ROW + 64);
}

// Only starts the closing; the slot stays in use until its own update ends the animation.
void msgWindowStartClosingSlot(MsgWindow *w, s32 i) {
  if (!w || i < 0 || i >= MSG_SLOTS) return;
  MessageSlot *s = &w->slots[i];
  if (!(s->flags & MSG_IN_USE)) return;
  switch (s->kind) {
    case MSG_KIND_TEXT: interpRewind(s); break;
    case MSG_KIND_ENTRY: timecodeBeginClose(s); break;
    default: start_closing(s); break;
  }
}

// Ignored while a list is sliding, so a button press in those few frames has no effect and has to
// be repeated.
void msgWindowCloseCurrent(MsgWindow *w) {
  MessageSlot *s = top_of(w);
  if (!s || (s->kind == MSG_KIND_LIST && (s->flags & (MSG_CURSOR_MOVING | MSG_SCROLLING)))) return;
  msgWindowStartClosingSlot(w, w->current);
}

// Only the top slot is checked for a running slide, but if it has one, none of the slots is
// closed.
void msgWindowCloseAll(MsgWindow *w) {
  if (!w) return;
  const MessageSlot *s = top_of(w);
  if (s && (s->flags & (MSG_CURSOR_MOVING | MSG_SCROLLING))) return;
  for (s32 i = 0; i < MSG_SLOTS; ++i) msgWindowStartClosingSlot(w, i);
}

void msgWindowAdvanceCurrent(MsgWindow *w, s32 n) {
  MessageSlot *s = top_of(w);
  if (!s) return;
  if (s->kind == MSG_KIND_TEXT) interpScrollBy(s, n);
  if (s->kind == MSG_KIND_LIST) msgWindowScrollBy(s, n);
}

s32 msgWindowPollMoreText(MsgWindow *w) {
  MessageSlot *s = top_of(w);
  if (!s) return 0;
  if (s->kind == MSG_KIND_TEXT) return talkHasMoreLines(s);
  return s->kind == MSG_KIND_LIST && s->list.lineCount > 5;
}

s32 msgWindowTestCurrentFlags(MsgWindow *w, u32 mask) {
  const MessageSlot *s = top_of(w);
  return s && (s->flags & mask) ? 1 : 0;
}

s32 msgWindowCurrentStatus(MsgWindow *w) { return msgSlotStatus(top_of(w)); }

s32 msgWindowGetItemIndex(MsgWindow *w) {
  const MessageSlot *s = top_of(w, MSG_KIND_LIST);
  return s ? s->list.selected : 0;
}
s32 msgWindowGetCurrentItemIndex(MsgWindow *w) { return msgWindowGetItemIndex(w); }
void msgWindowSetItemIndex(MsgWindow *w, s32 i) {
  MessageSlot *s = top_of(w, MSG_KIND_LIST);
  const s32 n = s ? (s->list.repay ? MSG_ITEMS : s->list.lineCount) : 0;
  if (s && i >= 0 && i < n) s->list.selected = i, s->list.cursorY = s->list.cursorTarget = ROW * i;
}
void msgWindowMoveSelection(MsgWindow *w, s32 d) { msgWindowMoveCursor(top_of(w, MSG_KIND_LIST), d); }
s32 msgWindowGetScroll(MsgWindow *w) {
  const MessageSlot *s = top_of(w, MSG_KIND_LIST);
  return s ? s->list.firstRow : 0;
}
s32 msgWindowGetScrollEnd(MsgWindow *w) {
  const MessageSlot *s = top_of(w, MSG_KIND_LIST);
  return s ? s->list.firstRow + s->list.visibleRows : 0;
}
s32 msgWindowGetVisibleRows(MsgWindow *w) {
  const MessageSlot *s = top_of(w, MSG_KIND_LIST);
  return s ? s->list.visibleRows : 0;
}
s32 msgWindowOverflows(MsgWindow *w) {
  const MessageSlot *s = top_of(w, MSG_KIND_LIST);
  return s && s->list.lineCount > 5;
}
s32 msgWindowRowPixels(s32 rows) { return rows * ROW; }

void msgWindowSetFrameColor(MsgWindow *w, u32 colour) {
  if (MessageSlot *s = top_of(w)) s->frameColor = colour;
}

// Forwarders to the talk layer's text-window operations.
void msgWindowStartScan(MsgWindow *w) { talkSetScanFlag(top_of(w)); }
void msgWindowScrollLines(MsgWindow *w, s32 n) { talkScrollLines(top_of(w), n); }
void msgWindowSeekToLimit(MsgWindow *w) { talkSeekToLimit(top_of(w)); }
void msgWindowSeekToWindowEnd(MsgWindow *w) { talkSeekToWindowEnd(top_of(w)); }
void msgWindowSetSetting(MsgWindow *w, s32 v) { talkSetSetting(top_of(w), v); }
void msgEntrySetTalkScanFlag(MessageSlot *s) { talkSetScanFlag(s); }
void msgEntryScrollLines(MessageSlot *s, s32 n) { talkScrollLines(s, n); }
void msgEntrySeekToLimit(MessageSlot *s) { talkSeekToLimit(s); }

// The highest slot of a kind, or null.
static MessageSlot *last_of(MsgWindow *w, s32 kind) {
  for (s32 i = MSG_SLOTS - 1; w && i >= 0; --i)
    if (is(&w->slots[i], kind)) return &w->slots[i];
  return nullptr;
}
void msgWindowRewindLastTextSlot(MsgWindow *w) { interpRewind(last_of(w, MSG_KIND_TEXT)); }
void msgWindowCloseLastListSlot(MsgWindow *w) { start_closing(last_of(w, MSG_KIND_LIST)); }
s32 msgWindowAllInactive(MsgWindow *w) {
  for (s32 i = 0; w && i < MSG_SLOTS; ++i)
    if (w->slots[i].flags & MSG_IN_USE) return 0;
  return 1;
}
s32 msgWindowGetFirstWord(MsgWindow *w) { return w ? w->current : -1; }
void msgWindowCenter(MsgWindow *w) {
  MessageSlot *s = top_of(w);
  if (s) msgSlotPlaceByState(s, msgSlotCenterX(s), msgSlotCenterY(s));
}

void msgWindowActivateTalk(void) { talkActivate(); }
void talkEnd(void) { talkEndTexture(); }
void msgWindowSetStartValue(s32 n) { msgWindowStartValue = n; }

void msgWindowReset(MsgWindow *w) {
  if (!w) return;
  memset(w, 0, sizeof *w);
  // The zero left by memset would name slot 0 as the top, so the empty stack has to be marked
  // explicitly.
  w->current = -1;
  talkStartTextureLoad();
  textOutputReset();
}

// Closes gaps in the stack, then updates and draws the used slots from bottom to top. Slots are
// moved by copying, so a MessageSlot pointer kept from an earlier frame may afterwards refer to
// another slot or a free one.
void msgWindowRunSlots(MsgWindow *w) {
  if (!w) return;
  // Used slots move down over free ones; the top follows.
  for (s32 i = 0; i < w->current; ++i) {
    if (w->slots[i].flags) continue;
    s32 j = i + 1;
    while (j <= w->current && !w->slots[j].flags) ++j;
    if (j > w->current) break;
    // With slot 0 free and slots 1 and 2 used, slot 1 moves to 0, then slot 2 moves to 1 and
    // current becomes 1.
    w->slots[i] = w->slots[j];
    memset(&w->slots[j], 0, sizeof w->slots[j]);
    if (j == w->current) {
      w->current = i;
      break;
    }
  }
  for (s32 i = 0; i < MSG_SLOTS; ++i) {
    MessageSlot *s = &w->slots[i];
    if (s->flags & MSG_IN_USE) run_slot(s);
    // The top slot ended its closing in this very frame. The top becomes the highest slot still in
    // use, or -1 if none is left.
    if (!s->flags && i == w->current) {
      s32 k = MSG_SLOTS - 1;
      while (k >= 0 && !w->slots[k].flags) --k;
      w->current = k;
    }
  }
}

// Script-facing calls.
void msgGameFlagSet(void) { gameWork.flags |= GAME_FLAG_MESSAGE; }
void msgGameFlagClear(void) { gameWork.flags &= ~GAME_FLAG_MESSAGE; }
void msgGameFlagClearUnlessKept(void) {
  if (!msgSlotTestCurrent(MSG_KEEP_FLAG)) msgGameFlagClear();
}

void msgSlotSet(s32 depth, s32 flags) {
  if (depth >= 0 && depth < MSG_SLOTS) msgSlotFlags[depth] = flags;
}
// A depth outside the table, including the -1 of no open message, reads as having no flags.
s32 msgSlotTest(s32 depth, s32 mask) { return depth >= 0 && depth < MSG_SLOTS && (msgSlotFlags[depth] & mask); }
s32 msgSlotTestCurrent(s32 mask) { return msgSlotTest(msgSlotIndex, mask); }
void msgSlotClearAll(void) { memset(msgSlotFlags, 0, sizeof msgSlotFlags); }
s32 msgSlotCurrent(void) { return msgSlotIndex; }

// The windows closed here are still playing their closing animation, so the new text slot opens
// above them and msgWindowRunSlots later moves it down.
void msgBegin(void) {
  msgWindowCloseAll(&msgWindow);
  msgChoiceClear();
  msgSlotIndex = -1;
  msgWindowOpenNextTextSlot(&msgWindow);
  msgSlotIndex = 0;
  msgGameFlagSet();
  msgWindowLoadBotanZtx();
}

void msgWindowOpenNext(void) { msgWindowOpenNextSlot(&msgWindow); }
void msgSetCurrentText(const char *text) { msgWindowSetCurrentText(&msgWindow, text); }
void msgWindowOpenText(const char *text) {
  msgWindowOpenNext();
  msgSetCurrentText(text);
  msgGameFlagSet();
}
void msgWindowSetSlot(s32 n, const char *text) { msgWindowSetCurrentSlot(&msgWindow, n, text); }
void msgWindowSetScriptText(const char *text) { msgWindowFeedCurrentText(&msgWindow, text); }

void msgWindowCloseForTalk(void) {
  msgWindowCloseAll(&msgWindow);
  msgSlotIndex = -1;
  msgWindowUnloadBotanZtx();
}

s32 msgWindowBusy(void) { return msgWindowTestCurrentFlags(&msgWindow, MSG_OPENING | MSG_CLOSING | MSG_REVEALING); }
s32 msgWindowHasMore(void) { return msgWindowPollMoreText(&msgWindow); }
s32 msgWindowInUse(void) { return msgWindowBusy() || msgWindow.current >= 0; }

void msgUpdate(void) {
  if (msgSlotIndex < 0) return;
  MessageSlot *top = top_of(&msgWindow);
  // Lists take their input from msgPollSelect or msgSaleUpdate; handling it here as well would act
  // twice on one press.
  if (top && top->kind == MSG_KIND_LIST) return;
  const u16 p = pressed();
  const auto close_top = [&] {
    // Must run before the depth is decremented, because it tests MSG_KEEP_FLAG at the current
    // depth.
    msgGameFlagClearUnlessKept();
    msgWindowCloseCurrent(&msgWindow);
    --msgSlotIndex;
  };
  // One press of circle does one thing, by priority: it completes the text being revealed, else
  // scrolls on by one line if there is more, else closes the window. The busy tests keep a second
  // press during the closing from lowering the depth again.
  if ((p & ZGL_PAD_CIRCLE) && !msgSlotTestCurrent(MSG_NO_CONFIRM)) {
    if (top && top->kind == MSG_KIND_TEXT && (top->flags & MSG_REVEALING)) {
      talkSeekToWindowEnd(top);
    } else if (msgWindowHasMore() && !msgWindowBusy()) {
      msgWindowAdvanceCurrent(&msgWindow, 1);
      talkSetScanFlag(top);
    } else if (top && (top->flags & MSG_IN_USE) && !msgWindowBusy()) {
      close_top();
    }
  } else if ((p & ZGL_PAD_CROSS) && msgSlotTestCurrent(MSG_CROSS_CLOSES) && top && !(top->flags & MSG_OPENING)) {
    close_top();
  }
}

// While a mode 0 number entry occupies msgChoice, messages get no input, even during its closing
// animation. A timer of 0 means the entry does not time out by itself.
void msgUpdateTimed(void) {
  if (msgChoice.kind == MSG_KIND_ENTRY && (msgChoice.flags & MSG_IN_USE) && msgChoice.entry.mode == 0) {
    if (msgChoiceTimer > 0 && --msgChoiceTimer == 0) msgChoiceClear();
    return;
  }
  msgUpdate();
}

// Returns -1 until a choice is made, then the selected index. Circle only starts the closing; the
// result comes from a later call, once the list is closing and no longer shown.
s32 msgPollSelect(void) {
  MessageSlot *s = top_of(&msgWindow, MSG_KIND_LIST);
  if (!s) return -1;
  if (s->flags & (MSG_OPENING | MSG_REVEALING)) return -1;
  if ((s->flags & MSG_CLOSING) && !(s->flags & MSG_SHOWN)) {
    msgGameFlagClearUnlessKept();
    return s->list.selected;
  }
  if (pressed() & ZGL_PAD_CIRCLE)
    msgWindowCloseAll(&msgWindow);
  else if (repeated() & ZGL_PAD_UP)
    msgWindowMoveCursor(s, -1);
  else if (repeated() & ZGL_PAD_DOWN)
    msgWindowMoveCursor(s, 1);
  return -1;
}

// Returns -1 while the repayment goes on and the remaining debt once the list is closing.
// msgResetBalances has to run beforehand, since the shown and target values start from whatever
// they last held.
s32 msgSaleUpdate(void) {
  MessageSlot *s = top_of(&msgWindow, MSG_KIND_LIST);
  if (!s || !s->list.repay) return -1;
  // Handled before all other input, so no further item can be handed over until the count arrives.
  // A cost of 2500 takes 25 frames at 100 each, or a press of circle ends it at once.
  if (msgShownBalance > msgTargetBalance) {
    if (pressed() & ZGL_PAD_CIRCLE) {
      msgShownBalance = msgTargetBalance;
    } else {
      msgShownBalance -= 100;
      if (msgShownBalance < msgTargetBalance) msgShownBalance = msgTargetBalance;
    }
    return -1;
  }
  if (s->flags & (MSG_OPENING | MSG_REVEALING)) return -1;
  if ((s->flags & MSG_CLOSING) && !(s->flags & MSG_SHOWN)) {
    msgGameFlagClearUnlessKept();
    msgBalance = msgShownBalance;
    return msgBalance;
  }
  // A debt paid off closes the list by itself. The closing test above has to come first, or this
  // branch would keep returning -1 and the result would not be reported.
  if (msgShownBalance == 0) {
    msgWindowCloseAll(&msgWindow);
    return -1;
  }
  MsgListTail &l = s->list;
  const u16 p = pressed();
  if (p & ZGL_PAD_CROSS) {
    msgWindowCloseAll(&msgWindow);
  } else if (p & ZGL_PAD_CIRCLE) {
    const s32 i = l.selected;
    if (i >= 0 && i < MSG_ITEMS && l.counts && l.counts[i] > 0) {
      --l.counts[i];
      msgTargetBalance -= l.costs ? l.costs[i] : 0;
      // An item worth more than the remaining debt clears it: 500 left and a cost of 2500 give 0,
      // not -2000.
      if (msgTargetBalance < 0) msgTargetBalance = 0;
      if (msgRepayTakeItem) msgRepayTakeItem(msgModeFlag ? 2 : 1, i);
    }
  } else if (repeated() & ZGL_PAD_UP) {
    msgWindowMoveCursor(s, -1);
  } else if (repeated() & ZGL_PAD_DOWN) {
    msgWindowMoveCursor(s, 1);
  }
  return -1;
}

// The draw queue, run by the frame's last packet step.
static void flush_hook(ZglPacket *) { msgWindowFlush(); }

// Holds for one frame only, as the flush clears both the window and the hook. The window must stay
// valid until then.
void msgWindowRequestFlush(MsgWindow *w) {
  msgPendingWindow = w;
  msgFrameHooks = flush_hook;
}

// A slot is updated as well as drawn through the queue, so one that is not queued stands still,
// and one queued twice in a frame runs its animation twice as fast.
void msgQueueSlot(MessageSlot *s) {
  if (!s) return;
  if (msgSlotQueueCount >= MSG_SLOTS) {
    PC_LOG_ONCE("message window: more than %d slots queued in a frame", MSG_SLOTS);
    return;
  }
  msgSlotQueue[msgSlotQueueCount++] = s;
  msgFrameHooks = flush_hook;
}

void msgQueueEntry(MessageSlot *s) { msgQueueSlot(s); }

// The usual per-frame call: it requests the stack and queues the two slots outside it. Free slots
// may be queued, because the flush skips them.
void msgQueueClose(void) {
  const MessageSlot *top = top_of(&msgWindow);
  if (msgSlotTestCurrent(MSG_REACTIVATE_TALK) && !(top && top->kind == MSG_KIND_LIST)) msgWindowActivateTalk();
  msgWindowRequestFlush(&msgWindow);
  msgQueueSlot(&msgChoice);
  msgQueueSlot(&msgPanel);
}

void msgWindowFlush(void) {
  // Text already waiting goes out before the frames are drawn, keeping it apart from the slots'
  // own text.
  zglFontFlush();
  if (msgPendingWindow) msgWindowRunSlots(msgPendingWindow);
  for (s32 i = 0; i < msgSlotQueueCount; ++i)
    if (msgSlotQueue[i] && (msgSlotQueue[i]->flags & MSG_IN_USE)) run_slot(msgSlotQueue[i]);
  // The slots' texts go out now, over the frames just drawn.
  zglFontFlush();
  talkDeactivate();
  msgPendingWindow = nullptr;
  memset(msgSlotQueue, 0, sizeof msgSlotQueue);
  msgSlotQueueCount = 0;
  msgFrameHooks = nullptr;
}

void msgStateReset(void) {
  msgSlotClearAll();
  msgWindowReset(&msgWindow);
  msgWindowCloseAll(&msgWindow);
  msgWindowStartValue = 1;
  clear_slot(&msgChoice);
  msgSlotIndex = -1;
  msgChoiceTimer = 0;
  talkStateReset();
}

void msgResetAll(void) {
  msgStateReset();
  clear_slot(&msgPanel);
  msgWindowUnloadBotanZtx();
}

// Notices and entries outside the stack.
void msgChoiceOpen(s64 value, s32 digits) {
  if (!timecodeStartAtFrame(&msgChoice, value)) {
    PC_LOG_ONCE("message window: a number entry asked for while the choice slot is in use");
    return;
  }
  msgChoiceSetIndex(&msgChoice, digits);
}

s32 msgChoiceTestFlags(const MessageSlot *s, u32 mask) { return s && (s->flags & mask) ? 1 : 0; }

s32 msgChoicePoll(void) {
  MessageSlot *s = &msgChoice;
  // No input is taken until the entry is fully open and its last digit or cursor movement has
  // ended.
  if (s->kind != MSG_KIND_ENTRY || !msgChoiceTestFlags(s, MSG_SHOWN) ||
      msgChoiceTestFlags(s, MSG_ENTRY_ROLLING | MSG_CURSOR_MOVING))
    return -1;
  const u16 p = pressed(), r = repeated();
  if (p & ZGL_PAD_CIRCLE) {
    // Read before msgChoiceClear, which starts closing the entry that holds the value.
    const s64 v = msgChoiceGetFrames(s);
    msgChoiceClear();
    msgWindowCloseAll(&msgWindow);
    msgGameFlagClear();
    // The natives take an int: a value past its range reads as its bound.
    return v < 0 ? 0 : v > 0x7FFFFFFF ? 0x7FFFFFFF : (s32)v;
  }
  // The units digit is the first: left goes up the places.
  if (r & ZGL_PAD_LEFT)
    msgChoiceStepSelection(s, 1);
  else if (r & ZGL_PAD_RIGHT)
    msgChoiceStepSelection(s, -1);
  else if (r & ZGL_PAD_UP)
    msgChoiceStepValue(s, 1);
  else if (r & ZGL_PAD_DOWN)
    msgChoiceStepValue(s, -1);
  return -1;
}

void msgChoiceShowPair(const char *name, s32 count) {
  msgChoiceTimer = 90;
  msgItemSlotStart(&msgChoice, name, count);
  // A new notice was placed at 0, 30 and is moved here. A replaced one no longer has MSG_OPENING
  // and stays where it is.
  if (msgChoice.kind == MSG_KIND_ITEM && (msgChoice.flags & MSG_OPENING)) msgSlotSetGeometry(&msgChoice, 10, 32, msgChoice.width, msgChoice.height);
}
void msgChoiceShow(const char *name) { msgChoiceShowPair(name, 0); }
void msgChoiceShowSingle(const char *name) { msgChoiceShowPair(name, 1); }

void msgChoiceCloseByState(MessageSlot *s) {
  if (!s || !(s->flags & MSG_IN_USE)) return;
  switch (s->kind) {
    case MSG_KIND_TEXT: interpRewind(s); break;
    case MSG_KIND_ENTRY: timecodeBeginClose(s); break;
    default: start_closing(s); break;
  }
}

void msgChoiceClear(void) {
  msgChoiceCloseByState(&msgChoice);
  msgChoiceTimer = 0;
}

// A panel already in use is only moved and keeps its time; a free one is first started at zero.
void msgPanelShow(s32 x, s32 y) {
  if (!(msgPanel.flags & MSG_IN_USE)) timecodeStartAtHms(&msgPanel, 0, 0, 0);
  timecodeSetGeometry(&msgPanel, x, y, msgPanel.width, msgPanel.height);
}
void msgPanelShowDefault(void) { msgPanelShow(337, 8); }
void msgPanelOpen(void) {
  timecodeStartAtHms(&msgPanel, 0, 0, 0);
  msgPanelShowDefault();
}
void msgPanelSetTimecode(s32 h, s32 m, s32 s, s32 f) { timecodeSetHmsf(&msgPanel, h, m, s, f); }
void msgPanelClear(void) { timecodeBeginClose(&msgPanel); }

// The debt and its repayment tables.
s32 msgBalanceGet(void) { return msgBalance; }
void msgBalanceSet(s32 v) { msgBalance = v; }
void msgBalanceReset(void) { msgBalance = NEW_GAME_BALANCE; }
void msgSetMode(s32 m) { msgModeFlag = m; }
void msgSetItemName(s32 i, const char *name) {
  if (i >= 0 && i < MSG_ITEMS) msgItemNames[i] = name;
}
void msgSetItemCost(s32 i, s32 cost) {
  if (i >= 0 && i < MSG_ITEMS) msgItemCost[i] = cost;
}
void msgSetItemCount(s32 i, s32 count) {
  if (i >= 0 && i < MSG_ITEMS) msgItemCount[i] = count;
}
// Call before opening the repayment list, so that the countdown starts with shown and target
// equal.
void msgResetBalances(void) { msgShownBalance = msgTargetBalance = msgBalance; }
void msgWindowBindTables(void) {
  msgWindowOpenNextSlot(&msgWindow);
  // Binds msgShownBalance and not msgBalance, so the list refers to the value that msgSaleUpdate
  // counts down. Sales reduce msgItemCount itself.
  msgWindowBindCurrentItems(&msgWindow, msgItemNames, msgItemCost, msgItemCount, &msgShownBalance);
  msgGameFlagSet();
}
}

// The field's message windows: a stack of five slots (text, list, number
// entry, item notice) in `msgWindow`, the two slots outside it, their
// per-frame update and the end-of-frame draw queue.
#pragma once
#include "platform/console/types.h"

constexpr s32 MSG_SLOTS = 5;
constexpr s32 MSG_ITEMS = 40;  // entries of the repayment tables
constexpr s32 MSG_TEXT_ARGS = 10;
constexpr s32 MSG_OPEN_FRAMES = 12;

enum MsgSlotKind : s32 { MSG_KIND_TEXT = 1, MSG_KIND_LIST = 2, MSG_KIND_ENTRY = 3, MSG_KIND_ITEM = 4 };

enum MsgSlotFlag : u32 {
  MSG_IN_USE = 0x001,
  MSG_CLOSING = 0x002,
  MSG_OPENING = 0x004,
  MSG_SHOWN = 0x008,
  MSG_REVEALING = 0x010,
  MSG_SCROLLING = 0x020,
  MSG_LIST_OPENED = 0x040,
  MSG_ENTRY_SELECTING = 0x040,  // entry: the selection box shows
  MSG_ENTRY_ADVANCING = 0x080,
  MSG_CURSOR_MOVING = 0x100,
  MSG_ENTRY_ROLLING = 0x200,
  MSG_ITEM_REPLACED = 0x400,
  MSG_ENTRY_FLASHING = 0x800,
};

// Behaviour flags per message depth (`msgSlotSet`).
enum MsgBehaviour : s32 {
  MSG_NO_CONFIRM = 0x01,
  MSG_REACTIVATE_TALK = 0x02,
  MSG_KEEP_FLAG = 0x04,
  MSG_CROSS_CLOSES = 0x40,
};

struct MsgTextTail {
  char *start;         // formatted text in the text buffer
  const char *reveal;  // revealed up to here
  s32 hold, stepDelay, delayCounter;
  s32 firstLine;  // 1-based
  s32 scrollY, scrollTarget, scrollStart, angle, angleSpeed;
  s32 visibleLines, wrapWidth, totalLines;
  const char *speaker;  // after the "[", runs to "]"
  const char *args[MSG_TEXT_ARGS];
  s32 blink;  // continuation mark, 0-15
};

struct MsgListTail {
  s32 selected;
  const char *lines;  // one entry a line
  s32 firstRow;
  s32 scrollY, scrollTarget, scrollStart, angle, angleSpeed;
  s32 visibleRows, lineCount;
  s32 pulse, pulseStep;
  s32 cursorY, cursorTarget, cursorStart, cursorAngle, cursorSpeed;
  s32 repay;  // 1 with the item tables bound
  const char *const *names;
  const s32 *costs;
  s32 *counts;
  s32 *balance;
  s32 filled;
};

struct MsgEntryTail {
  s64 value;  // clock modes: frames at 30 a second
  s32 mode;   // 0 digit counter, 1 h:m:s, 2 m:s:hundredths
  s32 digit;  // the place (phase) being rolled
  s32 digits;
  s32 frames;
  s32 editable;          // 2: the selection box shows once open
  s32 phase, prevPhase;  // selected digit (1 = units) or field (10-13)
  s64 limit, step;       // an advancing entry counts by step toward limit
  s32 rollAngle, rollStep;  // degrees
  s32 previousDigit, rollDirection;
  s32 cursorAngle, cursorStep;
  s32 cursorX;  // pixels
  u32 normalColor, flashColor;
  s32 flashCounter;
};

struct MsgItemTail {
  s32 prevWidth, prevHeight;
  const char *prevText;
  s32 prevCount;
  const char *text;
  s32 highlight, timer, count;
};

struct MessageSlot {
  u32 flags;
  s32 x, y, z, width, height;
  s32 counter;  // open and close animation, 0-12
  s32 kind;
  u32 frameColor;
  MsgTextTail text;
  MsgListTail list;
  MsgEntryTail entry;
  MsgItemTail item;
};

struct MsgWindow {
  s32 current;  // top slot, -1 empty
  MessageSlot slots[MSG_SLOTS];
};

extern "C" {
extern MsgWindow msgWindow;
extern MessageSlot msgChoice, msgPanel;
extern s32 msgSlotIndex;
extern s32 msgSlotFlags[MSG_SLOTS];
extern s32 msgChoiceTimer;
extern MsgWindow *msgPendingWindow;
extern MessageSlot *msgSlotQueue[MSG_SLOTS];
extern s32 msgSlotQueueCount;
extern const char *msgItemNames[MSG_ITEMS];
extern s32 msgItemCost[MSG_ITEMS], msgItemCount[MSG_ITEMS];
extern s32 msgBalance, msgShownBalance, msgTargetBalance, msgModeFlag;
extern s32 msgWindowStartValue;

// Easing of slides and sweeps: degrees a frame.
s32 easeAngleStep(s32 from, s32 to);
void easeStepOverrideSet(s32 v);
void easeStepOverrideClear(void);
// One frame of a slide: 1 when it reached its target.
s32 easeSlideStep(s32 *value, s32 start, s32 target, s32 *angle, s32 speed);
}

extern "C" {
// Slot operations.
void msgSlotInit(MessageSlot *slot, s32 kind);
void msgSlotInitItem(MessageSlot *slot);
void msgListSlotInit(MessageSlot *slot);
void msgSlotSetGeometry(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void msgListSlotSetGeometry(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void msgSlotSetGeometryIfItem(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void msgSlotPlaceByState(MessageSlot *slot, s32 x, s32 y);
void msgSlotSetZ(MessageSlot *slot, s32 z);
s32 msgSlotCenterX(const MessageSlot *slot);
s32 msgSlotCenterY(const MessageSlot *slot);
s32 msgSlotStatus(const MessageSlot *slot);
void msgEntryClear(MessageSlot *slot);
void msgEntryClearEndScript(MessageSlot *slot);
void msgItemSlotStart(MessageSlot *slot, const char *name, s32 count);
void msgSlotItemTick(MessageSlot *slot);
void msgSlotDraw(MessageSlot *slot);
void msgWindowUpdate(MessageSlot *slot);
void msgWindowPulseStep(MessageSlot *slot);
void msgWindowMoveCursor(MessageSlot *slot, s32 d);
void msgWindowScrollBy(MessageSlot *slot, s32 d);
s32 textCountLinesOf(const char *text);
s32 textMaxLineWidth(const MessageSlot *slot);

// The stack.
void msgWindowOpenNextTextSlot(MsgWindow *w);
void msgWindowOpenNextSlot(MsgWindow *w);
MessageSlot *msgWindowTop(MsgWindow *w);
void msgWindowSetCurrentText(MsgWindow *w, const char *text);
void msgWindowFeedCurrentText(MsgWindow *w, const char *text);
void msgWindowSetCurrentSlot(MsgWindow *w, s32 n, const char *text);
void msgWindowSetCurrentFirstSlot(MsgWindow *w, const char *name);
void msgWindowBindCurrentItems(MsgWindow *w, const char *const *names, const s32 *costs, s32 *counts, s32 *balance);
void msgWindowMoveCurrent(MsgWindow *w, s32 x, s32 y);
void msgWindowResizeCurrent(MsgWindow *w, s32 width, s32 height);
void msgWindowResizeCurrentCells(MsgWindow *w, s32 columns, s32 lines);
void msgWindowCloseCurrent(MsgWindow *w);
void msgWindowCloseAll(MsgWindow *w);
void msgWindowStartClosingSlot(MsgWindow *w, s32 i);
void msgWindowAdvanceCurrent(MsgWindow *w, s32 n);
s32 msgWindowPollMoreText(MsgWindow *w);
s32 msgWindowTestCurrentFlags(MsgWindow *w, u32 mask);
s32 msgWindowCurrentStatus(MsgWindow *w);
s32 msgWindowGetCurrentItemIndex(MsgWindow *w);
void msgWindowMoveSelection(MsgWindow *w, s32 d);
void msgWindowSetFrameColor(MsgWindow *w, u32 colour);
s32 msgWindowGetItemIndex(MsgWindow *w);
void msgWindowSetItemIndex(MsgWindow *w, s32 i);
s32 msgWindowGetScroll(MsgWindow *w);
s32 msgWindowGetScrollEnd(MsgWindow *w);
s32 msgWindowGetVisibleRows(MsgWindow *w);
s32 msgWindowOverflows(MsgWindow *w);
s32 msgWindowRowPixels(s32 rows);
// Forwarders to the talk layer's text-window operations: on the top slot,
// then on a given one.
void msgWindowStartScan(MsgWindow *w);
void msgWindowScrollLines(MsgWindow *w, s32 n);
void msgWindowSeekToLimit(MsgWindow *w);
void msgWindowSeekToWindowEnd(MsgWindow *w);
void msgWindowSetSetting(MsgWindow *w, s32 v);
void msgEntrySetTalkScanFlag(MessageSlot *slot);
void msgEntryScrollLines(MessageSlot *slot, s32 n);
void msgEntrySeekToLimit(MessageSlot *slot);
void msgWindowRewindLastTextSlot(MsgWindow *w);
void msgWindowCloseLastListSlot(MsgWindow *w);
s32 msgWindowAllInactive(MsgWindow *w);
s32 msgWindowGetFirstWord(MsgWindow *w);
void msgWindowCenter(MsgWindow *w);
void msgWindowActivateTalk(void);
void talkEnd(void);
void msgWindowSetStartValue(s32 n);
void msgWindowReset(MsgWindow *w);
void msgWindowRunSlots(MsgWindow *w);

// Called by the talk natives, the field loop and the battle loop.
void msgBegin(void);
void msgWindowOpenText(const char *text);
void msgWindowOpenNext(void);
void msgSetCurrentText(const char *text);
void msgWindowSetSlot(s32 n, const char *text);
void msgWindowSetScriptText(const char *text);
void msgWindowCloseForTalk(void);
void msgUpdate(void);
void msgUpdateTimed(void);
s32 msgPollSelect(void);
s32 msgSaleUpdate(void);
s32 msgWindowBusy(void);
s32 msgWindowHasMore(void);
s32 msgWindowInUse(void);
void msgQueueClose(void);
void msgWindowRequestFlush(MsgWindow *w);
void msgQueueSlot(MessageSlot *slot);
void msgQueueEntry(MessageSlot *slot);
void msgWindowFlush(void);
void msgResetAll(void);
void msgStateReset(void);
void msgSlotSet(s32 depth, s32 flags);
s32 msgSlotTest(s32 depth, s32 mask);
s32 msgSlotTestCurrent(s32 mask);
void msgSlotClearAll(void);
s32 msgSlotCurrent(void);
void msgGameFlagSet(void);
void msgGameFlagClear(void);
void msgGameFlagClearUnlessKept(void);
void msgChoiceShow(const char *name);
void msgChoiceShowPair(const char *name, s32 count);
void msgChoiceShowSingle(const char *name);
// The number entry: a digit counter of `digits` digits (1-9) on `msgChoice`.
void msgChoiceOpen(s64 value, s32 digits);
// -1 while the entry waits; circle gives its value and closes the messages.
s32 msgChoicePoll(void);
s32 msgChoiceTestFlags(const MessageSlot *slot, u32 mask);
void msgChoiceClear(void);
void msgChoiceCloseByState(MessageSlot *slot);
void msgPanelOpen(void);
void msgPanelShow(s32 x, s32 y);
void msgPanelShowDefault(void);
void msgPanelSetTimecode(s32 h, s32 m, s32 s, s32 f);
void msgPanelClear(void);
s32 msgBalanceGet(void);
void msgBalanceSet(s32 v);
void msgBalanceReset(void);
void msgSetMode(s32 m);
void msgSetItemName(s32 i, const char *name);
void msgSetItemCost(s32 i, s32 cost);
void msgSetItemCount(s32 i, s32 count);
void msgResetBalances(void);
void msgWindowBindTables(void);
// Takes one repaid item out of the party's stock: category (1 or 2), the
// entry's index. Null until the item box is there.
extern void (*msgRepayTakeItem)(s32 category, s32 index);
}

// The small text widgets around the message window: revealed text ranges
// of the menu, save and configuration screens, the two-option choice box
// and the countdown box of the menu scene, the list slot, repayment list
// and item notice drawings, and the number and time-code digit displays.
#pragma once
#include <cstddef>

#include "game2/ui/msg_window.h"
#include "game2/ui/panel.h"

constexpr s32 MSG_BUFFER_BYTES = 256;

struct RevealRange {
  char *text;  // null: none
  s32 units;
  s32 fade;  // starts at -8
  s32 revealed;
};

enum : u8 { CHOICE_FIRST = 0, CHOICE_SECOND = 1, CHOICE_CANCELLED = 2, CHOICE_DECIDED = 0x10, CHOICE_NO_CURSOR = 0x80 };

struct ChoiceState {
  UiEasePair cursor;
  UiEasePair fade;  // x: the box's opacity
  u8 state;
  const char *prompt;
  const char *first, *second;
};

struct CountdownState {
  s32 counter;  // frames; -1 waits for a button, below -1 ignores buttons
  UiEasePair fade;
  const char *text;
};

extern "C" {
extern char msgBuffer[MSG_BUFFER_BYTES];
extern ChoiceState choiceState;
extern CountdownState countdownState;
extern const char msgStyleInit[], msgRangeStyleTag[];
extern const u8 entryFrameDigitCorrection[10];

// Ranges.
void msgRangeReset(RevealRange *range);
void msgRangeSetText(RevealRange *range, char *text);
void msgRangeDrawRevealed(RevealRange *range, s32 x, s32 y);
s32 msgRangeIsRevealed(const RevealRange *range);
void msgRangeDraw(const RevealRange *range, s32 x, s32 y);
s32 msgRangeDrawIcon(s32 x, s32 y, s32 code, s32 alpha);
// The reveal units of a text: characters, line feeds, inline commands
// and icon codes.
s32 msgRangeCountUnits(const char *text);

s32 msgBufferAppend(const char *text);

// The choice box: 0 nothing, 1 decided, 2 cancelled.
void choiceInit(const char *prompt, s32 initial);
void choiceSetFirstOptionText(const char *text);
void choiceSetSecondOptionText(const char *text);
void choiceSetRow(s32 y);
s32 choiceUpdate(void);
void choiceDraw(void);
s32 choiceGetResult(void);

void countdownInit(const char *text, s32 frames);
s32 countdownTick(void);
void countdownDraw(void);

// List slots and the repayment list.
void msgWindowDrawLineList(const MessageSlot *slot);
void drawSellPanel(const MessageSlot *slot);
void drawSellCloseButtons(const MessageSlot *slot);
// The repayment list holds an item with a count.
bool msg_list_has_items(const MessageSlot *slot);
void drawRemainingDebt(s32 x, s32 y, s32 z, s32 value);
s32 debtBoxCenterX(const MessageSlot *slot, s32 value);
void drawSellItemList(const MessageSlot *slot);
// One row of the list into dst (at most `size` bytes); its length.
s32 sellFormatRow(char *dst, size_t size, s32 x, const char *name, s32 cost, s32 count, u32 colour);
void sellDrawEmptyNotice(const MessageSlot *slot);
// The entry of the filled one under the cursor, -1 none.
s32 sellCursorFilledRank(s32 cursorY, const s32 *counts);
s32 sellCountFilledSlots(const s32 *counts);
s32 sellCountFilled(const s32 *counts, s32 n);
s32 listSlotFirstRowY(const MessageSlot *slot);
s32 sellItemFirstRowY(const MessageSlot *slot);
void talkBoxScissorCallback(FontDrawState *state, u32 argument);
void sellBoxScissorCallback(FontDrawState *state, u32 argument);

// The acquired-item notice.
s32 formatAcquiredText(char *dst, size_t size, const char *name, s32 count);
void drawAcquiredText(const MessageSlot *slot);
s32 acquiredTextWidth(const char *name, s32 count);
void fontPrintFront(s32 x, s32 y, const char *text);

// Number and time-code displays.
void timecodeDrawContents(const MessageSlot *slot);
void timecodeDrawDigitRow(const MessageSlot *slot, s32 x, s32 y);
void talkBoxDrawDigit(s32 x, s32 y, s32 z, s32 digit, s32 accent);
void talkBoxPrintDigitPlain(s32 x, s32 y, s32 z, const char *text);
void talkBoxPrintDigitAccent(s32 x, s32 y, s32 z, const char *text);
void talkBoxDrawRollingDigit(s32 x, s32 y, s32 z, s32 digit, const MessageSlot *slot);
void drawEntryDigits(const MessageSlot *slot, s32 x, s32 y);
void drawEntryCells(s32 x, s32 y, s32 z, const char *digits, u32 colour);
// Six characters and a zero into buf (7 bytes).
void formatEntryValue(char *buf, const MessageSlot *slot);
void formatEntryDigits(char *buf, s64 value, s32 digits);
void formatEntryHms(char *buf, s64 frames);
void formatEntryMsf(char *buf, s64 frames);
u32 entryFadeColor(const MessageSlot *slot);
s32 decimalDigitAt(s64 value, s32 n);
s32 talkBoxContentX(const MessageSlot *slot);
s32 talkBoxContentY(const MessageSlot *slot);
void timecodeSetFramePair(MessageSlot *slot, s64 limit, s64 step);
void timecodeSetFramesHms(MessageSlot *slot, s32 h1, s32 m1, s32 s1, s32 h2, s32 m2, s32 s2);
void timecodeClearAdvance(MessageSlot *slot);
void timecodeSetColor(MessageSlot *slot, u32 colour);
void timecodeStartCounter(MessageSlot *slot, u32 colour);
// Digits of |value| least significant first (at least `minimum`, at most
// 20), a sign byte (1 negative), a zero: into buf of `size` bytes.
void numberToDigitsLsbFirst(char *buf, size_t size, s64 value, s32 minimum);
void digitsLsbFirstToNumber(s64 *out, const char *text);

// Talk layer support.
void fontPrintIntRow(s32 x, s32 y, s32 z, const char *format, const s32 *values);
s32 textSlotFirstRowY(const MessageSlot *slot);
void drawShadowedText(s32 x, s32 y, s32 z, const char *text);
void grControlPointSet(s32 i, s32 x, s32 y);
void grControlPointBlend(s32 *x, s32 *y, f32 t);
void flushFontBatch(void);
}

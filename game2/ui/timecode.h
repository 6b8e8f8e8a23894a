// The time-code and number-entry widget on a kind 3 slot.
#pragma once
#include "game2/ui/msg_window.h"

constexpr s32 TIMECODE_FPS = 30;
constexpr s32 TIMECODE_MAX_DIGITS = 9;

extern "C" {
void timecodeInit(MessageSlot *slot);
// 0 when the slot is in use (nothing changes), else 1.
s32 timecodeStartAtFrame(MessageSlot *slot, s64 value);
s32 timecodeStartAtHms(MessageSlot *slot, s32 h, s32 m, s32 s);
void timecodeSetHmsf(MessageSlot *slot, s32 h, s32 m, s32 s, s32 f);
void timecodeSetGeometry(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void timecodeSplit(const MessageSlot *slot, s32 *h, s32 *m, s32 *s, s32 *hundredths);
void timecodeBeginClose(MessageSlot *slot);
void timecodeUpdate(MessageSlot *slot);
void timecodeSlotDraw(MessageSlot *slot);
// Digit k (1 = units) of value rolled by d, wrapping without a carry.
s64 timecodeAddToDigit(s64 value, s32 k, s32 d);
// The number entry: digit count (1-9), selection, roll, value.
void msgChoiceSetIndex(MessageSlot *slot, s32 digits);
void msgChoiceStepSelection(MessageSlot *slot, s32 d);
void timecodeCursorX(MessageSlot *slot);
void msgChoiceStepValue(MessageSlot *slot, s32 d);
s64 msgChoiceGetFrames(const MessageSlot *slot);
}

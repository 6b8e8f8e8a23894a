// The time-code and number-entry widget on a kind 3 slot.
#pragma once
#include "game2/ui/msg_window.h"

constexpr s32 TIMECODE_FPS = 30;
constexpr s32 TIMECODE_MAX_DIGITS = 9;
constexpr u32 TIMECODE_COLOUR = 0xA8A8A8;
constexpr s32 TIMECODE_BLINK_FRAMES = 20;

// Clock modes 1 and 2: {fields, rightmost field}; the sum is the phase of
// the leftmost field.
struct TimecodeFieldLayout {
  s32 fields, first;
};
extern const TimecodeFieldLayout kTimecodeFieldLayout[2];

extern "C" {
void timecodeInit(MessageSlot *slot);
// 0 when the slot is in use (nothing changes), else 1.
s32 timecodeStartAtFrame(MessageSlot *slot, s64 value);
s32 timecodeStartAtHms(MessageSlot *slot, s32 h, s32 m, s32 s);
void timecodeSetFrames(MessageSlot *slot, s64 value);
s64 timecodeGetFrames(const MessageSlot *slot);
void timecodeSetHms(MessageSlot *slot, s32 h, s32 m, s32 s);
void timecodeSetHmsf(MessageSlot *slot, s32 h, s32 m, s32 s, s32 f);
// Counts toward h:m:s by h2 x 3600 + m2 x 60 + s2 frames a frame.
void timecodeSetFramePairFromHms(MessageSlot *slot, s32 h, s32 m, s32 s, s32 h2, s32 m2, s32 s2);
void timecodeSetGeometry(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void timecodeSplit(const MessageSlot *slot, s32 *h, s32 *m, s32 *s, s32 *hundredths);
void timecodeSetMode(MessageSlot *slot, s32 mode);
void timecodeSetModeForward(MessageSlot *slot, s32 mode);
// n 1-9, anything else is ignored.
void timecodeSetDigits(MessageSlot *slot, s32 n);
void timecodeSetEditable(MessageSlot *slot, s32 editable);
void timecodeCenterSlot(MessageSlot *slot);
void timecodeFitBoxWidth(MessageSlot *slot);
void timecodeSetPhase(MessageSlot *slot, s32 phase);
s32 timecodeGetPhase(const MessageSlot *slot);
void timecodeStepPhase(MessageSlot *slot, s32 d);
// Rolls the selected digit or field by d.
void timecodeStart(MessageSlot *slot, s32 d);
void timecodeEnableSelection(MessageSlot *slot);
void timecodeDisableSelection(MessageSlot *slot);
void timecodeStartOpening(MessageSlot *slot);
void timecodeBeginClose(MessageSlot *slot);
void timecodeUpdate(MessageSlot *slot);
void timecodeSlotDraw(MessageSlot *slot);
// Digit k (1 = units) of value rolled by d, wrapping without a carry.
s64 timecodeAddToDigit(s64 value, s32 k, s32 d);
// Field 10 frames, 11 seconds, 12 minutes, 13 hours rolled by d within
// the field; another field gives 0.
s64 timecodeAddToField(s64 value, s32 field, s32 d);
void timecodeAdvance(MessageSlot *slot);
void timecodeValidateSelection(MessageSlot *slot);
void timecodeUpdateSelection(MessageSlot *slot);
void timecodeCursorEnds(const MessageSlot *slot, s32 *from, s32 *to);
void timecodeCursorX(MessageSlot *slot);
void timecodeStepCursorAngle(MessageSlot *slot);
void timecodeStepRollAngle(MessageSlot *slot);
void timecodeStepCounter(MessageSlot *slot);
// The number entry: digit count (1-9), selection, roll, value.
void msgChoiceSetIndex(MessageSlot *slot, s32 digits);
void msgChoiceStepSelection(MessageSlot *slot, s32 d);
void msgChoiceStepValue(MessageSlot *slot, s32 d);
s64 msgChoiceGetFrames(const MessageSlot *slot);
}

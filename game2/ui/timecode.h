// The time-code and number-entry widget on a kind 3 slot.
#pragma once
#include "game2/ui/msg_window.h"

extern "C" {
void timecodeStartAtFrame(MessageSlot *slot, s64 value, s32 mode);
void timecodeStartAtHms(MessageSlot *slot, s32 h, s32 m, s32 s);
void timecodeSetHmsf(MessageSlot *slot, s32 h, s32 m, s32 s, s32 f);
void timecodeSetGeometry(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void timecodeBeginClose(MessageSlot *slot);
void timecodeUpdate(MessageSlot *slot);
void timecodeSlotDraw(MessageSlot *slot);
void msgChoiceStepSelection(MessageSlot *slot, s32 d);
void msgChoiceStepValue(MessageSlot *slot, s32 d);
s64 msgChoiceGetFrames(const MessageSlot *slot);
}

// Output control: output mode, master and CD volumes and their fades, reverb.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
void iop_TsdInitOutputControl(void);
// Every second tick: the master and CD fades and the master-volume write.
void iop_TsdCommonControl(TsdWork *work);
// Word: core << 8 | type. 1 when the core's reverb type changed.
s32 iop_TsdSetReverbParameter(s32 word, s32 depth, s32 delay, s32 feedback);
void iop_TsdSetReverb(s32 core, s32 on);
s32 iop_TsdReverbClearCompleted(s32 core);
void iop_TsdEnableReverbParam(s32 core);
}

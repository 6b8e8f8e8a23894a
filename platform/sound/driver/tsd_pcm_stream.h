// The driver's PCM stream through the core-1 sound-data input.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
void iop_TsdSuspendPcmStream(void);
void iop_TsdResumePcmStream(void);
s32 iop_TsdPlayPcmStream(s32 a0, s32 a1);
s32 iop_TsdStopPcmStream(s32 a0);
void iop_TsdSetPcmStreamVolume(s32 a0, s32 a1);
}

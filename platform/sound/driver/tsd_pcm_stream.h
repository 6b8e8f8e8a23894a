// The driver's PCM stream through the core-1 sound-data input.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
void iop_TsdSuspendPcmStream(void);
void iop_TsdResumePcmStream(void);
}

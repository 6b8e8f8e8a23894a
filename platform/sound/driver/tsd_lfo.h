// LFOs of the voices.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
// The tick step.
void iop_TsdLfoControlProc(TsdWork *work);
}

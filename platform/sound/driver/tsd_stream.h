// The driver's VAG and EE-fed streams.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
void iop_TsdSuspendVagStream(void);
void iop_TsdResumeVagStream(void);
}

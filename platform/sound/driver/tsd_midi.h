// MIDI devices and channels.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
// Silence every voice of every device / restore them (suspend, resume).
void iop_TsdSuspendDeviceAll(void);
void iop_TsdResumeDeviceAll(void);
}

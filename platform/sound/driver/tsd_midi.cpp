// Until the MIDI device family exists: each call says once that it was made.
#include "platform/sound/driver/tsd_midi.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdSuspendDeviceAll(void) {
  PC_STUB("iop", "iop_TsdSuspendDeviceAll");
}

void iop_TsdResumeDeviceAll(void) {
  PC_STUB("iop", "iop_TsdResumeDeviceAll");
}

}  // extern "C"

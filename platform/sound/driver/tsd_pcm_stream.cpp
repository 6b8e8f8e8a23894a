// Until the PCM stream exists: each call says once that it was made.
#include "platform/sound/driver/tsd_pcm_stream.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdSuspendPcmStream(void) {
  PC_STUB("iop", "iop_TsdSuspendPcmStream");
}

void iop_TsdResumePcmStream(void) {
  PC_STUB("iop", "iop_TsdResumePcmStream");
}

s32 iop_TsdPlayPcmStream(s32 a0, s32 a1) {
  PC_STUB("iop", "iop_TsdPlayPcmStream");
  (void)a0;
  (void)a1;
  return 0;
}

s32 iop_TsdStopPcmStream(s32 a0) {
  PC_STUB("iop", "iop_TsdStopPcmStream");
  (void)a0;
  return 0;
}

void iop_TsdSetPcmStreamVolume(s32 a0, s32 a1) {
  PC_STUB("iop", "iop_TsdSetPcmStreamVolume");
  (void)a0;
  (void)a1;
}

}  // extern "C"

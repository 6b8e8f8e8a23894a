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

}  // extern "C"

// Until the streams exist: each call says once that it was made.
#include "platform/sound/driver/tsd_stream.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdSuspendVagStream(void) {
  PC_STUB("iop", "iop_TsdSuspendVagStream");
}

void iop_TsdResumeVagStream(void) {
  PC_STUB("iop", "iop_TsdResumeVagStream");
}

}  // extern "C"

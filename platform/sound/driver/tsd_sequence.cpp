// Until the sequence engine exists: the tick step says once that it ran.
#include "platform/sound/driver/tsd_sequence.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdMainSequenceProcess(TsdWork *work) {
  PC_STUB("iop", "iop_TsdMainSequenceProcess");
  (void)work;
}

}  // extern "C"

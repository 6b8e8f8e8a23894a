// Until the LFO family exists: the tick step says once that it ran.
#include "platform/sound/driver/tsd_lfo.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdLfoControlProc(TsdWork *work) {
  PC_STUB("iop", "iop_TsdLfoControlProc");
  (void)work;
}

}  // extern "C"

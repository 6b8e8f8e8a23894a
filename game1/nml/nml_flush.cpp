// Least form of the draw-list flush until the VU1 packets land: nothing is
// drawn, but the frame ends as a flush ends it, so the list never fills.
#include "game1/nml/nml.h"
#include "platform/core/log.h"

extern "C" void nmlModelFlush(void) {
  PC_STUB("nml", "nmlModelFlush");
  nmlModelFlushClear();
}

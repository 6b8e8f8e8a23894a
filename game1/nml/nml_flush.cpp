// Least form of the draw-list flush until the model renderer lands: there are
// no models, so nothing goes into the frame packet.
#include "game1/nml/nml.h"
#include "platform/core/log.h"

extern "C" void nmlModelFlush(void) { PC_STUB("nml", "nmlModelFlush"); }

extern "C" void nmlModelFlushClear(void) { PC_STUB("nml", "nmlModelFlushClear"); }

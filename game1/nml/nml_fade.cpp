// Least form of the screen fades, back-buffer capture and renderer signals
// until the model renderer lands: no capture is ever requested.
#include "game1/nml/nml.h"
#include "platform/core/log.h"

extern "C" s32 nmlModelIsBackBufferRequest(void) {
  PC_STUB("nml", "nmlModelIsBackBufferRequest");
  return 0;
}

extern "C" void nmlModelSendPacketChangeSignal(void) { PC_STUB("nml", "nmlModelSendPacketChangeSignal"); }

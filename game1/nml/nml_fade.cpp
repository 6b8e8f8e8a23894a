// Renderer signals. The screen fades and the back buffer are still a least
// form: no capture is ever requested.
#include "game1/nml/nml_internal.h"
#include "platform/core/log.h"

extern "C" s32 nmlModelIsBackBufferRequest(void) {
  PC_STUB("nml", "nmlModelIsBackBufferRequest");
  return 0;
}

// Direct sends are taken again once the packet the flush wrote has been sent.
extern "C" void nmlModelSendPacketChangeSignal(void) { nml::s_nPacketSignal = 0; }

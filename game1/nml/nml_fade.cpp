// Renderer signals, and the least form of the screen fades and the back
// buffer: no capture is ever requested, so the back buffer never covers a
// frame and no model frame is cancelled for it.
#include "game1/nml/nml_internal.h"
#include "platform/core/log.h"

namespace nml {
s32 s_nRenderCancel;
s32 s_nRenderCancelOld;
}  // namespace nml

extern "C" s32 nmlModelIsBackBufferRequest(void) {
  PC_STUB("nml", "nmlModelIsBackBufferRequest");
  return 0;
}

// Direct sends are taken again once the packet the flush wrote has been sent.
extern "C" void nmlModelSendPacketChangeSignal(void) { nml::s_nPacketSignal = 0; }

extern "C" s32 nmlModelGetRenderCancel(void) { return nml::s_nRenderCancelOld ? 1 : 0; }

extern "C" void nmlModelFadeDoit(void) { PC_STUB("nml", "nmlModelFadeDoit"); }

bool nml_back_buffer_covers(void) { return false; }

void nml_back_buffer_step(void) { PC_STUB("nml", "back-buffer step"); }

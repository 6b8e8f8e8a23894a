// Least form of the render step: the vertical-blank callback only counts;
// the render busy flag and zglRenderInit come with the engine.
#include "game1/engine/render.h"

#include "platform/core/log.h"

extern "C" {
u32 FrameCount;
u32 VSyncCount;
}

extern "C" int zglRenderVSyncCallback(void) {
  PC_STUB("zgl", "zglRenderVSyncCallback");
  ++VSyncCount;
  return 0;
}

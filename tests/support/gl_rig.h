// The OpenGL renderer in the test's own process: its context on SDL's
// offscreen driver (EGL; another driver when SDL_VIDEODRIVER names one),
// set up on the calling thread, which then plays the GIF thread. A GL set-up
// costs seconds of shader compilation under emulation: one per process.
#pragma once
#include <vector>

#include "platform/console/types.h"

namespace zt {

// Sets the renderer up once (ZORV_PC_GL_SCALE as the caller left it); false
// when there is no OpenGL 4.3 context.
bool gl_rig_up();
// Whether the set-up was made in this test, so with the environment it
// gave (its scale, its texture packs): a later test of the process finds
// the first one's.
bool gl_rig_fresh();
// Every GS test state back to power-on, GS memory zero on both sides (or
// `mem`, 4 MiB), render targets and the pending upload forgotten.
void gl_rig_reset(const u8 *mem = nullptr);
// The front end draws and transfers through the GPU (true) or the software
// path on this thread (false).
void gl_rig_renderer(bool gpu);
// The GPU's GS memory, everything pending done first.
std::vector<u8> gl_rig_mem();
// The GPU's GS memory as it stands: the open batch drawn, but no target
// written back and no pending upload written.
std::vector<u8> gl_rig_raw_mem();
// Plays `size` quadwords of GIF data (PATH3) from the same start on the
// software path and through the GPU; the two memories after it.
struct GlRigRun {
  std::vector<u8> soft, gpu;
};
GlRigRun gl_rig_both(const void *data, u32 size, const u8 *mem = nullptr);

}  // namespace zt

/*
 * Holds the registered renderer and frame hook; registering again replaces them.
 */
#include "platform/gs/gs_gpu.h"

namespace {
const GsGpuRenderer *gpu;
GsFrameHook frame_hook;
}

// Stores only the pointer, so the table must outlive its use.
void gs_set_gpu(const GsGpuRenderer *r) { gpu = r; }

const GsGpuRenderer *gs_gpu(void) { return gpu; }

void gs_set_frame_hook(GsFrameHook fn) { frame_hook = fn; }

void gs_frame_hook_run(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  if (frame_hook) frame_hook(bp, bw, psm, x, y, w, h);
}

#include "platform/gs/gs_gpu.h"

namespace {
const GsGpuRenderer *gpu;
void (*frame_hook)(void);
}

void gs_set_gpu(const GsGpuRenderer *r) { gpu = r; }

const GsGpuRenderer *gs_gpu(void) { return gpu; }

void gs_set_frame_hook(void (*fn)(void)) { frame_hook = fn; }

void gs_frame_hook_run(void) {
  if (frame_hook) frame_hook();
}

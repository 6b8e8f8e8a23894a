#include "platform/gs/gs_gpu.h"

namespace {
const GsGpuRenderer *gpu;
}

void gs_set_gpu(const GsGpuRenderer *r) { gpu = r; }

const GsGpuRenderer *gs_gpu(void) { return gpu; }

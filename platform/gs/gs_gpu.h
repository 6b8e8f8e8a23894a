// The GPU renderer as the GS front end sees it: the OpenGL renderer
// registers these calls at start-up (before gs_init), and the front end
// makes them on the GIF thread while gs_gl is 1, in GS stream order.
#pragma once
#include "platform/core/types.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"

struct GsGpuRenderer {
  // Before the GIF thread handles its first queue entry: waits for the
  // device thread's context and builds the renderer. 0: it cannot run, and
  // the software GS takes over.
  int (*start)(void);
  // One primitive; null while the renderer draws nothing.
  void (*draw)(const GsCommand *cmd);
};

void gs_set_gpu(const GsGpuRenderer *r);
// The registered renderer, or null.
const GsGpuRenderer *gs_gpu(void);

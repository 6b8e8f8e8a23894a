/*
 * Drives the engine's renderer from a test: start installs its vertical-blank callback, each step
 * draws a frame and waits for the GS paths, and stop removes the callback.
 */
#include "support/game1_render.h"

#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "platform/device/gs_lib.h"

namespace zt {

void game1_render_start(u32 clear) {
  zglRenderInit();
  sceGsSyncVCallback(zglRenderVSyncCallback);
  FLAG_FRAME_60 = 0;
  zglRenderClearColor(clear);
  zglRenderClearOn();
  for (int i = 0; i < 2; ++i) game1_render_step();
}

void game1_render_step() {
  zgl_render_step();
  sceGsSyncPath(0, 0);
}

void game1_render_stop() {
  zglRenderClearOff();
  zglRenderClearColor(0);
  sceGsSyncVCallback(nullptr);
}

}  // namespace zt

/*
 * Draws through the emulated console and reads back single pixels. nml_pixels_start comes first in
 * a test, then nml_pixels_reset sets up the renderer and gives the camera, or null if the rig's
 * reset fails. After a step, nml_pixel_at projects a world point and has nml_screen_pixel read the
 * pixel there.
 */
#include "support/nml_pixels.h"

#include <gtest/gtest.h>

#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "platform/device/device.h"
#include "platform/device/gs_lib.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"

namespace zt {

namespace {
constexpr u32 IMAGE = 0x00500000;
}

bool nml_pixels_start() {
  if (!console_windows()) return false;
  live_gs_start();
  return true;
}

sCamera *nml_pixels_reset() {
  if (!nml_rig_reset()) return nullptr;
  zglRenderInit();
  sceGsSyncVCallback(zglRenderVSyncCallback);
  FLAG_FRAME_60 = 0;
  nml_vu1_fill();
  nml_rig_fresh_vu1();
  zglRenderClearColor(0x80000000u);  // black
  for (int i = 0; i < 2; ++i) nml_pixels_step();  // every buffer holds a frame
  return nml_rig_camera(0, {0, 0, 20, 1});
}

void nml_pixels_step() {
  zgl_render_step();
  sceGsSyncPath(0, 0);
}

u32 nml_pixel_at(const sCamera *cam, u32 page, f32 x, f32 y, f32 z) {
  const ZglMatrix &m = cam->world_to_clip;
  f32 c[4];
  for (int j = 0; j < 4; ++j) c[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
  const f32 sx = c[0] / c[3] * cam->screen_scale.x + cam->screen_offset.x;
  const f32 sy = c[1] / c[3] * cam->screen_scale.y + cam->screen_offset.y;
  // The screen's middle lies at 2048 in GS coordinates, so sx = 2048 becomes pixel 2048 - 1792 =
  // 256.
  const u32 px = (u32)(sx - (2048.0f - NML_PIXELS_W / 2)), py = (u32)(sy - (2048.0f - NML_PIXELS_H / 2));
  return nml_screen_pixel(page, px, py);
}

u32 nml_screen_pixel(u32 page, u32 px, u32 py) {
  EXPECT_LT(px, NML_PIXELS_W);
  EXPECT_LT(py, NML_PIXELS_H);
  // EXPECT_LT does not stop the test, so this return keeps a pixel off the screen from being read.
  if (px >= NML_PIXELS_W || py >= NML_PIXELS_H) return 0;
  GsStoreImage sp;
  // A page is 32 blocks, and the buffer width counts in units of 64 pixels.
  sceGsSetDefStoreImage(&sp, (int)page * 32, NML_PIXELS_W / 64, 0, (int)px, (int)py, 1, 1);
  u32 *out = words_at(IMAGE);
  EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
  return out[0] & 0xFFFFFF;
}

}  // namespace zt

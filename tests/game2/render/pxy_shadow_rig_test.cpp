// Shadows on the whole road of a test: the frame packet walked through DMA
// and VIF1, VU1 running the test microprograms, the GIF and the software
// rasteriser; pixels read back from GS memory and set against reference
// images the tests work out from the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_shadow.h"
#include "platform/gs/gs_mem.h"
#include "support/frame_compare.h"
#include "support/live_gs.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"
#include "support/pxy_vu1.h"
#include "support/vu1_rig.h"

namespace {

using namespace zt;

constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 FRAME_PAGE = 0x46, TEXTURE_PAGE = 0x1A0;
constexpr u32 W = 512, H = 448;
constexpr u32 BACKGROUND = 0x80C08040;  // A B G R

constexpr u32 CASTER_AT = 0x01000000, PLANE_AT = 0x01010000;

alignas(16) PxyDrawRecord record, plane;
alignas(16) sLightSet light;
PxyBatch shadowBatch, planeBatch;

// A flat quad at height y over x0..x1, z0..z1 of one colour.
std::vector<PxyVertex> flat_quad(f32 x0, f32 z0, f32 x1, f32 z1, f32 y, f32 alpha) {
  std::vector<PxyVertex> v;
  const f32 corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
  for (const auto &c : corners) v.push_back({{c[0], y, c[1], 1}, {0, 0, 0, alpha}, {0, 0, 1, 0}});
  return v;
}

// A one-part model of that quad bound to the record, entry `entry` of the
// draw-entry table its batch.
void quad_model(PxyDrawRecord &r, PxyBatch &b, u32 at, s16 entry, const std::vector<PxyVertex> &quad) {
  PxyModelDesc d;
  d.geometry = {pxy_vu1_part_stream(quad)};
  ASSERT_TRUE(pxy_shadow_bind(r, at, d, &light));
  pxy_shadow_batch(b, r, entry);
}

void run_packet() {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  vu1_rig_run_chain(p->pk.start);
}

std::vector<u32> frame() {
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  return frame_pixels(mem, FRAME_PAGE * 32, W / 64, PSMCT32, 0, 0, W, H);
}

u32 scale_rgb(u32 c, f32 a) {
  u32 out = c & 0xFF000000;
  for (int s = 0; s < 24; s += 8) out |= u32(std::lround(f32(c >> s & 0xFF) * a / 128.0f)) << s;
  return out;
}

class PxyShadowRig : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    live_gs_start();
    pxy_model_reset_for_tests();
    pxy_shadow_reset_for_tests();
    pxy_construct_state();
    pxyResetGlobals();
    vu1_rig_fresh();
    pxy_rig_vu1_fill();
  }
  void TearDown() override {
    pxy_rig_vu1_clear();
  }
};

TEST_F(PxyShadowRig, AModelsCircleShadowDarkensTheGroundUnderIt) {
  // A model of box +-1 at the origin: corners 1.4 out on the plane y 0.
  PxyModelDesc d;
  d.box_min[0] = d.box_min[2] = -1;
  d.box_max[0] = d.box_max[2] = 1;
  ASSERT_TRUE(pxy_shadow_bind(record, MODEL_AT, d, &light));
  record.pxyShadowMode = 2;
  record.pxyShadowAlpha = 0.5f;
  record.pxyCircleShadowScale = 2.0f;  // ramp step 1
  record.pxyCameraVisible[0] = 1;
  record.pxyCurrentLight = &light;
  shadowBatch = PxyBatch{};
  shadowBatch.record = &record;
  pxyState.shadowBatches[0] = &shadowBatch;
  pxyState.pxyShadowBatchCount = 1;
  pxy_rig_top_down(pxy_rig_camera());

  CONSTRUCT_CIRCLR_SHADOW();
  zglPacketInitVuState();
  pxy_rig_gs_environment(FRAME_PAGE, W, H, BACKGROUND);
  pxyDrawCircleShadows(FRAME_PAGE);
  run_packet();
  const std::vector<u32> got = frame();

  // The reference: the quad spans 1.4 / 4 of the view scale each way; each
  // pixel takes the bilinear alpha of the four nearest texels' palette
  // entries (the ramp of step 1) and the background times alpha / 128.
  const u32 *ramp = pxy_fade_ramp();
  const u8 *texels = (const u8 *)&pxyCircleShadowTexture[2];
  auto alpha = [&](s32 x, s32 y) {
    x &= 63, y &= 63;
    return f32(ramp[circle_shadow_clut_slot(texels[y * 64 + x])] >> 24);
  };
  const f32 hx = 256 * 0.35f, hy = 224 * 0.35f;
  std::vector<u32> want(W * H, BACKGROUND);
  for (u32 py = 0; py < H; ++py)
    for (u32 px = 0; px < W; ++px) {
      const f32 sx = f32(px) + 0.5f - f32(W / 2), sy = f32(py) + 0.5f - f32(H / 2);
      if (std::fabs(sx) >= hx || std::fabs(sy) >= hy) continue;
      const f32 u = (sx + hx) / (2 * hx) * 64 - 0.5f, v = (sy + hy) / (2 * hy) * 64 - 0.5f;
      const s32 u0 = s32(std::floor(u)), v0 = s32(std::floor(v));
      const f32 fu = u - f32(u0), fv = v - f32(v0);
      const f32 a = (alpha(u0, v0) * (1 - fu) + alpha(u0 + 1, v0) * fu) * (1 - fv) +
                    (alpha(u0, v0 + 1) * (1 - fu) + alpha(u0 + 1, v0 + 1) * fu) * fv;
      want[py * W + px] = scale_rgb(BACKGROUND, a);
    }
  // Colour only: the shadow keeps the frame's alpha.
  std::vector<u32> want_rgb(want), got_rgb(got), background(W * H, BACKGROUND & 0xFFFFFF);
  for (u32 &c : want_rgb) c &= 0xFFFFFF;
  for (u32 &c : got_rgb) c &= 0xFFFFFF;
  const FrameDiff diff = frame_compare(want_rgb, got_rgb, W, H, 4, &background);
  EXPECT_GT(diff.covered, 100u * 100) << "a shadow drawn";
  EXPECT_TRUE(diff.within(0.02)) << frame_report(diff);
  // Darkest at the centre, untouched outside the quad.
  EXPECT_LT(got[(H / 2) * W + W / 2] & 0xFF, 0x40u / 2);
  EXPECT_EQ(got[10 * W + 10] & 0xFFFFFF, BACKGROUND & 0xFFFFFF);
}

TEST_F(PxyShadowRig, ACastersShadowFallsOnThePlaneUnderIt) {
  // A caster off the centre (x 0.1 to 0.9, z -0.6 to 0.2) at height 1,
  // alpha 0, over a plane at height 0; the light straight down.
  quad_model(record, shadowBatch, CASTER_AT, 0, flat_quad(0.1f, -0.6f, 0.9f, 0.2f, 1.0f, 0));
  quad_model(plane, planeBatch, PLANE_AT, 8, flat_quad(-3, -3, 3, 3, 0, 128));
  record.pxyShadowMode = 1;
  record.pxyShadowAlpha = 0.5f;  // the shadow halves the ground's colour
  record.pxyModelPosition = {0, 1, 0, 1};
  pxyState.shadowBatches[0] = &shadowBatch;
  pxyState.pxyShadowBatchCount = 1;
  pxyState.overlayBatches[0] = &planeBatch;
  pxyState.pxyOverlayBatchCount = 1;
  std::memset(&light, 0, sizeof light);
  light.v[15] = {0, 1, 0, 1};
  pxy_rig_top_down(pxy_rig_camera());
  asStudioSource[0].camera[0] = pxy_rig_camera();
  asStudioSource[0].camera[0].active = 1;
  pxySetupShadowProjector(&record);
  ASSERT_TRUE(record.nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE);

  zglPacketInitVuState();
  pxy_rig_gs_environment(FRAME_PAGE, W, H, BACKGROUND);
  pxyDrawShadowPass(FRAME_PAGE);
  run_packet();
  asStudioSource[0].camera[0].active = 0;
  const std::vector<u32> got = frame();

  // The reference: the caster's footprint halved, the rest as it was; a
  // band of 8 pixels about its edge (the blur, the texel rounding) and the
  // camera window's outside are left out.
  const f32 x0 = 256 + 64 * 0.1f, x1 = 256 + 64 * 0.9f, y0 = 224 - 56 * 0.6f, y1 = 224 + 56 * 0.2f;
  const f32 band = 8;
  std::vector<u32> want(got);
  size_t inside = 0;
  for (u32 py = 8; py < 440; ++py)
    for (u32 px = 16; px < 496; ++px) {
      const f32 x = f32(px) + 0.5f, y = f32(py) + 0.5f;
      const bool in = x > x0 + band && x < x1 - band && y > y0 + band && y < y1 - band;
      const bool out = x < x0 - band || x > x1 + band || y < y0 - band || y > y1 + band;
      if (in) want[py * W + px] = scale_rgb(BACKGROUND, 64), ++inside;
      if (out) want[py * W + px] = BACKGROUND;
    }
  std::vector<u32> want_rgb(want), got_rgb(got);
  for (u32 &c : want_rgb) c &= 0xFFFFFF;
  for (u32 &c : got_rgb) c &= 0xFFFFFF;
  const FrameDiff diff = frame_compare(want_rgb, got_rgb, W, H, 2);
  EXPECT_GT(inside, 1000u);
  EXPECT_TRUE(diff.within(0.0)) << frame_report(diff);
  EXPECT_EQ(got[int(224 - 56 * 0.2f) * W + int(256 + 64 * 0.5f)] & 0xFF, 0x20u) << "the footprint's middle";
  EXPECT_EQ(got[int(224 - 56 * 0.2f) * W + int(256 - 64 * 0.5f)] & 0xFF, 0x40u) << "its mirror: no shadow";
}

}  // namespace

// The effect drawing on the whole road of a test: particles of a slot, a
// sprite record of the draw list and an alter's strip go into the frame
// packet, which is walked through DMA and VIF1, VU1 running the test effect
// microprogram (support/effect_vu1.h), the GIF and the software rasteriser;
// the picture read back from GS memory shows each where it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/particle_draw.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/sdv_alter.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/studio.h"
#include "support/effect_vu1.h"
#include "support/live_gs.h"
#include "support/pxy_rig.h"

namespace {

using namespace zt;

constexpr u32 FRAME_PAGE = 0x46, W = 512, H = 448;
constexpr u32 BACKGROUND = 0x80402010;  // A B G R
constexpr u32 TEXTURE_BLOCK = 0x3800;   // an 8 x 8 picture of one colour
constexpr u32 TEXTURE_RGB = 0x30C0F0;   // B G R as read back

// TEX0: the picture, 32-bit, 8 x 8, its alpha used, modulated.
const u32 kTex0[2] = {TEXTURE_BLOCK | 1u << 14 | 3u << 26 | 3u << 30, 1u << 2};

// Seen along -z with w 1: a world point (x, y) lands at pixel
// (256 + 64 x, 224 + 56 y).
void facing_camera() {
  sCamera &cam = asStudioSource[0].camera[0];
  std::memset(&cam, 0, sizeof cam);
  cam.active = 1;
  pxy_rig_flat_camera(cam, 1);
}

class EffectPixels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    live_gs_start();
    vu1_rig_fresh();
    sv_draw_list_reset_for_tests();
    sv_draw_record_reset_for_tests();
    effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
    zglStudioSetActiveIndex(0);
    facing_camera();
    std::vector<u8> rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0xF0, rgb[i + 1] = 0xC0, rgb[i + 2] = 0x30;
    live_gs_upload_rgb(TEXTURE_BLOCK, 1, rgb, 8, 8, 0, 0);
    pxy_rig_gs_environment(FRAME_PAGE, W, H, BACKGROUND);
    _draw3D = SV_PASS_2D;
    svDrawLoadEffectMicrocode();
    svDrawSendViewSetup();
  }
  void TearDown() override {
    effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
    sv_draw_list_reset_for_tests();
    sv_draw_record_reset_for_tests();
    std::memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
    sefActiveCount = 0;
    sdvInitAlters();
  }
  // The frame packet run; the screen's pixels (B G R).
  std::vector<u32> run() {
    pxy_rig_run_frame_packet();
    std::vector<u32> got = pxy_rig_screen(FRAME_PAGE, W, H);
    for (u32 &c : got) c &= 0xFFFFFF;
    return got;
  }
  // Pixels of `colour` inside the rectangle, and outside it.
  static void count(const std::vector<u32> &px, u32 colour, int x0, int y0, int x1, int y1, u32 *in, u32 *out) {
    *in = *out = 0;
    for (int y = 0; y < int(H); ++y)
      for (int x = 0; x < int(W); ++x)
        if (px[y * W + x] == colour) ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? *in : *out);
  }
};

TEST_F(EffectPixels, ParticlesAreQuadsOfTheTextureAtTheirPlaces) {
  static u16 ring[8];
  static const u8 inUse = 1;
  ParticleResourceSlot *s = &sefResourceTable[2];
  std::memset((void *)s, 0, sizeof *s);
  s->inUse = &inUse;
  s->visible = 1;
  s->emitterCount = 1;
  s->ringSize = 8;
  s->tint[0] = s->tint[1] = s->tint[2] = s->tint[3] = 1;
  for (int i = 0; i < 4; ++i) s->matrix.m[i][i] = 1;
  s->emitters[0].ring = ring;
  s->emitters[0].activeCount = 2;
  std::memcpy(s->emitters[0].texture, kTex0, sizeof kTex0);
  const f32 xs[2] = {-2, 2};
  for (int i = 0; i < 2; ++i) {
    ring[i] = u16(i + 1);
    PoolParticle &p = sef_particle(i + 1);
    std::memset((void *)&p, 0, sizeof p);
    for (int a = 0; a < 3; ++a) p.orientation[a][a] = 1;
    p.position[0] = xs[i], p.position[3] = 1;
    for (int c = 0; c < 4; ++c) p.colour[c] = 128;
    p.scale[0] = p.scale[1] = p.scale[2] = 1;
    p.size = 0.5f;
    p.axisFactors[0] = p.axisFactors[1] = p.axisFactors[2] = 1;
    p.life = 10;
  }
  s->liveTotal = 2;
  sefActiveCount = 1;
  sefDrawResources(2);
  const std::vector<u32> px = run();
  // Each a square of 0.5 about x -2 and 2: pixels 96-160 and 352-416 across,
  // 196-252 down.
  EXPECT_EQ(px[224 * W + 128], TEXTURE_RGB);
  EXPECT_EQ(px[224 * W + 384], TEXTURE_RGB);
  EXPECT_EQ(px[224 * W + 256], BACKGROUND & 0xFFFFFF) << "nothing between them";
  u32 left, rest, right, others;
  count(px, TEXTURE_RGB, 94, 194, 162, 254, &left, &rest);
  count(px, TEXTURE_RGB, 350, 194, 418, 254, &right, &others);
  EXPECT_GT(left, 55u * 50) << "the left quad whole";
  EXPECT_GT(right, 55u * 50) << "the right quad whole";
  EXPECT_EQ(rest, right) << "nothing outside the two quads";
  EXPECT_EQ(others, left);
}

TEST_F(EffectPixels, ASpriteRecordIsAQuadOfItsSizeAtItsPlace) {
  // The draw state: the view as model-to-clip rows, camera rows the same
  // without the move, the camera-facing corners.
  const sCamera &cam = asStudioSource[0].camera[0];
  std::memcpy(&svDrawStateBlock[0], &cam.clipMatrix, 64);
  ZglMatrix b = cam.clipMatrix;
  b.m[3][0] = b.m[3][1] = b.m[3][2] = 0;
  std::memcpy(&svDrawStateBlock[4], &b, 64);
  const ZglVector corners[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  std::memcpy(&svDrawStateBlock[8], corners, sizeof corners);
  svDrawSetState(0, 0);
  svDrawMode = 1;
  svDrawSubmitMode();
  static SefFrameDescriptor d;
  std::memset(&d, 0, sizeof d);
  d.width = 1, d.height = 0.5f;
  std::memcpy(d.tex0, kTex0, sizeof kTex0);
  d.kind = SV_KIND_SPRITE;
  static SefParticle p;
  std::memset((void *)&p, 0, sizeof p);
  p.descriptor = &d;
  for (int i = 0; i < 4; ++i) p.frame.matrix.m[i][i] = 1, p.colour[i] = 128;
  p.frame.scale = {1, 1, 1, 1};
  p.frame.position = {1, -1, 0, 1};
  svDrawListAppend(SV_BATCH_ADDR, 14, -1);
  svDrawListAppendSpriteRecord(&p, 0x44);
  svDrawListFlush(sv_draw_list_open());
  const std::vector<u32> px = run();
  // x 0 to 2 and y -1.5 to -0.5: pixels 256-384 across, 140-196 down.
  EXPECT_EQ(px[168 * W + 320], TEXTURE_RGB);
  u32 in, out;
  count(px, TEXTURE_RGB, 254, 138, 386, 198, &in, &out);
  EXPECT_GT(in, 126u * 54) << "the quad whole";
  EXPECT_EQ(out, 0u) << "nothing outside it";
}

TEST_F(EffectPixels, AnAltersTrailIsAStripBetweenItsTwoEdges) {
  sdvInitAlters();
  AlterRequest q = {};
  q.life = SDV_ALTER_ENDLESS;
  q.maxPoints = 64;
  q.mapper = 1;
  q.colour[0] = 0x20, q.colour[1] = 0xE0, q.colour[2] = 0x40, q.colour[3] = 128;
  AlterRecord &a = sdvAlterTable[sdvCreateAlter(&q) & 0xFFFF];
  // Edges y 0 and 1 from x -3 to 0, newest at x 0.
  for (s32 k = 0; k < 4; ++k) {
    a.ringA[k] = {f32(k - 3), 0, 0, 1};
    a.ringB[k] = {f32(k - 3), 1, 0, 1};
  }
  a.count = 4;
  a.ringStart = 4;
  sdvDrawAlters(1);
  const std::vector<u32> px = run();
  // Pixels 64-256 across, 224-280 down, the colour fading along it.
  auto greenish = [](u32 c) { return (c >> 8 & 0xFF) > 0x60 && (c >> 8 & 0xFF) > (c & 0xFF) + 0x20; };
  u32 in = 0, out = 0;
  for (u32 y = 0; y < H; ++y)
    for (u32 x = 0; x < W; ++x)
      if (greenish(px[y * W + x])) ++(x >= 62 && x < 258 && y >= 222 && y < 282 ? in : out);
  EXPECT_TRUE(greenish(px[252 * W + 240])) << std::hex << px[252 * W + 240];
  EXPECT_GT(in, 100u * 50) << "the strip drawn";
  EXPECT_EQ(out, 0u) << "nothing outside it";
  EXPECT_EQ(px[100 * W + 400], BACKGROUND & 0xFFFFFF);
}

}  // namespace

// The shadow volumes both games draw, through a sink of their own: the
// facing of the 14 quads, a volume with a point not seen, the passes in
// their order, the capsules between joints and the joints a body may name.
#include "common/screen/shadow_volume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/screen/gs_reg.h"

namespace {

struct Send {
  s32 code;
  std::vector<u128> q;
};
std::vector<Send> sends;

void record(s32 code, const void *data, s32 qwc) {
  const u128 *q = (const u128 *)data;
  sends.push_back({code, std::vector<u128>(q, q + qwc)});
}
// A plain projection: 16 units a world unit round the screen's middle,
// anything at z > 0 (behind the eye) not seen.
void project(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *p, int n, int) {
  for (int i = 0; i < n; ++i) {
    ZglVector v = p[i];
    if (model) zglVectorMulMat(&v, model, &p[i]);
    out[i] = {(s32)(0x8000 + v.x * 256), (s32)(0x8000 - v.y * 256), v.z > 0 ? -1 : 1000, 1.0f};
  }
}
u32 base() { return 0x46; }
const ShadowVolumeSink sink = {record, 8, 9, project, base};

struct Volumes : testing::Test {
  ActShadowWork w{};
  void SetUp() override {
    sends.clear();
    w.sink = &sink;
    w.size = 45;
  }
  size_t count_prim(u64 prim) const {
    size_t n = 0;
    for (const Send &s : sends)
      if (s.q.size() > 1 && ((s.q[1].lo >> 47) & 0x7FF) == prim && ((s.q[1].lo >> 46) & 1)) ++n;
    return n;
  }
};

TEST_F(Volumes, AColumnInViewIsDrawnQuadByQuad) {
  shadow_column(w, 0, 0, -5, 1);
  EXPECT_EQ(shadow_draw_volumes(w, 1), 1);
  size_t codes[3] = {0, 0, 0};
  for (u8 m : w.marks) ++codes[m];
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(codes[1] + codes[2], 14u);
  EXPECT_GT(codes[2], 0u) << "some quads face the eye";
  EXPECT_GT(codes[1], 0u) << "and some away";
  EXPECT_EQ(count_prim(zgs::PRIM_TRISTRIP), 2 * codes[1]) << "back faces clear, then mark again";
  EXPECT_EQ(count_prim(0x54), codes[2]);
  size_t flushes = 0;
  for (const Send &s : sends) flushes += s.code == 9;
  EXPECT_EQ(flushes, 1u) << "one referenced TEXFLUSH between the passes";
}

TEST_F(Volumes, APointNotSeenLeavesTheVolumeUndrawn) {
  shadow_column(w, 0, 0, -5, 1);
  w.source[3].z = 5;  // behind the eye
  EXPECT_EQ(shadow_draw_volumes(w, 1), 0);
  EXPECT_TRUE(sends.empty());
  for (ZglVector &v : w.source) v.z = 5;
  EXPECT_EQ(shadow_draw_volumes(w, 1), -1) << "none seen";
  EXPECT_EQ(shadow_draw_volumes(w, ACT_SHADOW_CHAIN_MAX + 1), -1) << "more than a batch";
  EXPECT_EQ(DrawDropShadowSubChk(&w, shadow_volume_quads, 16 * ACT_SHADOW_CHAIN_MAX - 8, 14), 0) << "past the work";
}

// Chains of {joint, A, B} closed by {255, extension, axis}: joints the
// skeleton lacks are skipped, a chain without its end stops the body.
TEST_F(Volumes, BoneVolumesOverTheJointsThereAre) {
  ZglMatrix joints[6];
  for (int i = 0; i < 6; ++i) {
    zglMatrixUnit(&joints[i]);
    joints[i].m[3][0] = 0.3f * (f32)i;
    joints[i].m[3][1] = 1.0f - 0.1f * (f32)i;
  }
  ZglMatrix world;
  zglMatrixUnit(&world);
  world.m[3][2] = -5;
  const ZglVector light = {0.2f, -0.9f, 0.1f, 0};
  struct Case {
    std::vector<u8> def;
    size_t volumes;  // front packets at least one per drawn volume
  } cases[] = {
      {{1, 10, 12, 2, 8, 10, 3, 8, 10, 255, 10, 0, 255}, 3},
      {{1, 10, 12, 9, 8, 10, 3, 8, 10, 255, 10, 0, 255}, 1},  // joint 9 missing: 1-9 and 9-3 go
      {{1, 10, 12, 2, 8, 10}, 0},                            // no end record
      {{255}, 0},
  };
  for (const Case &c : cases) {
    sends.clear();
    shadow_bone_volumes(w, c.def.data(), (u32)c.def.size(), world, joints, 6, light, -0.5f);
    size_t tests = 0;
    for (const Send &s : sends)
      if (s.q.size() > 2 && s.q[2].hi == zgs::TEST_1 && s.q[2].lo == (0x70009u | 45u << 4)) ++tests;
    if (c.volumes == 0) {
      EXPECT_TRUE(sends.empty()) << c.def.size();
    } else {
      EXPECT_GE(tests, c.volumes) << c.def.size();
      EXPECT_LE(tests, 14 * c.volumes) << c.def.size();
    }
  }
  // The lower ring lies on the ground line, slid along the light.
  const std::vector<u8> one = {0, 10, 12, 255, 20, 1, 255};
  shadow_bone_volumes(w, one.data(), (u32)one.size(), world, joints, 6, light, -0.5f);
  for (int k = 8; k < 16; ++k) EXPECT_FLOAT_EQ(w.source[k].y, -0.5f) << k;
  const f32 dy = w.source[0].y + 0.5f;
  EXPECT_NEAR(w.source[8].x, w.source[0].x - dy * light.x, 1e-5f);
}

TEST(ShadowFoot, AlphaByHeightOverTheGround) {
  struct Case {
    f32 above;
    u32 alpha;
  } cases[] = {{-1, 96}, {0, 96}, {0.13f, 96}, {0.155f, 48}, {0.18f, 0}, {2, 0}};
  for (const Case &c : cases) EXPECT_NEAR((f64)shadow_foot_alpha(1 + c.above, 1), (f64)c.alpha, 1.0) << c.above;
  const ShadowFootLight down = shadow_foot_light({0, -1, 0, 0});
  EXPECT_FLOAT_EQ(down.length, 0.15f) << "straight down: the shortest";
  const ShadowFootLight low = shadow_foot_light({0.6f, -0.8f, 0, 0});
  EXPECT_NEAR(low.length, 0.3f, 1e-5f);
}

}  // namespace

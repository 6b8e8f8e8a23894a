// The actors' ground shadows as the direct sends they queue: the types
// that draw the circle and those that draw nothing, the foot blobs' alpha
// by height, the drop circle and the drop shadow's body chosen by the body
// word, and what an actor without joint matrices or a short skeleton gets.
#include "game2/motion/zorv_actor_shadow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/render/pxy_batch.h"
#include "support/capture.h"
#include "tests/game2/motion/actor_rig.h"
#include "support/console_memory.h"
#include "support/game2_motion.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace {

constexpr u32 HRC_AT = 0x01000000;
constexpr u64 PRIM_FAN_BLENDED = 0x4D, PRIM_STRIP_TEXTURED = 0x54;

PxyState &S = pxyState;

struct Sent {
  std::vector<u128> q;  // the GIF data after the VIF quadword
  u32 code;
  u64 prim() const { return q.empty() ? 0 : (q[0].lo >> 47) & 0x7FF; }
  bool pre() const { return !q.empty() && ((q[0].lo >> 46) & 1); }
};

struct Shadows : testing::Test {
  sCamera cam, saved;
  void SetUp() override {
    ASSERT_TRUE(zt::actor_render_rig(cam, saved));
  }
  void TearDown() override {
    asStudioSource[0].camera[0] = saved;
    zorv_actor_reset_for_tests();
  }
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (s32 i = 0; i < S.pxyEntryCount; ++i) {
      const PxyDirectEntry &e = S.pxyEntryQueue[i];
      Sent s;
      const u128 *q = (const u128 *)e.data;
      s.q.assign(q + 1, q + e.size);
      s.code = e.group;
      out.push_back(s);
    }
    return out;
  }
  // A skeletal actor in front of the camera (which looks down -z).
  ZorvActor *actor(u32 type) {
    ZorvActor *a = ZorvActorAlloc();
    a->hierarchy = zt::bytes_at(HRC_AT);
    const std::string h = zt::zhr_file(zt::game2_motion_skeleton());
    memcpy(zt::bytes_at(HRC_AT), h.data(), h.size());
    EXPECT_EQ(ZorvActorAllocMatrices(a), 1);
    a->type = type;
    a->position[1] = -1;
    a->position[2] = -6;
    a->shadowSize = 0.5f;
    a->shadowIntensity = 0.5f;
    ZorvActorPushMatrix(a);
    for (u32 n = 0; n < a->matrixNodes; ++n) {
      memset(a->pGlobalMat[n], 0, 64);
      for (int k = 0; k < 4; ++k) a->pGlobalMat[n][k][k] = 1;
    }
    return a;
  }
};

TEST_F(Shadows, TheTypesThatDrawTheCircleAndThoseThatDrawNothingHere) {
  struct Case {
    u32 type;
    size_t sends;
  } cases[] = {{4, 4}, {10, 4}, {12, 4}, {0xFFFFFFF4u, 4}, {0, 0}, {1, 0}, {3, 0}, {8, 0}, {9, 0}};
  ZorvActor *a = actor(0);
  for (const Case &c : cases) {
    pxy_construct_state();
    a->type = c.type;
    ACT_DrawShadow(a);
    EXPECT_EQ(sent().size(), c.sends) << "type " << c.type;
  }
  // The circle: head, two fans of eight vertices with the centre at
  // alpha trunc(0.5 x 90), the tail.
  pxy_construct_state();
  a->type = 4;
  ACT_DrawShadow(a);
  const std::vector<Sent> s = sent();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1].prim(), PRIM_FAN_BLENDED);
  EXPECT_EQ(s[1].q.size(), 17u);
  EXPECT_EQ(s[1].q[1].hi >> 32, 45u) << "centre alpha";
  EXPECT_EQ(s[1].q[3].hi >> 32, 0u) << "rim";
  EXPECT_EQ(s[1].q[2].hi >> 47 & 1, 1u) << "no kick on the first vertex";
  EXPECT_EQ(s[1].q[16].hi >> 47 & 1, 0u);
  // Seen from behind the camera nothing is drawn.
  pxy_construct_state();
  a->position[2] = 6;
  ACT_DrawShadow(a);
  EXPECT_TRUE(sent().empty());
}

TEST_F(Shadows, NoJointMatricesNoShadowOfAnyType) {
  ZorvActor *a = actor(0);
  a->pGlobalMat = nullptr;
  for (u32 type : {4u, 5u, 6u, 7u, 12u}) {
    a->type = type;
    ACT_DrawShadow(a);
  }
  EXPECT_EQ(S.pxyEntryCount, 0);
  ACT_DrawShadow(nullptr);
}

// Joints 9 and 5 by their height over the ground line (ground height + 0.02).
TEST_F(Shadows, FootAlphaByHeightOverTheGround) {
  ZorvActor *a = actor(ZORV_SHADOW_FEET);
  ASSERT_GT(a->matrixNodes, 9u);
  a->ground.height = -1.02f;  // ground line at -1
  struct Case {
    f32 above;
    u32 alpha;
  } cases[] = {{0.0f, 96}, {0.13f, 96}, {0.155f, 48}, {0.18f, 0}, {0.5f, 0}, {-0.3f, 96}};
  for (const Case &c : cases) {
    pxy_construct_state();
    for (u32 j : {5u, 9u}) a->pGlobalMat[j][3][1] = -1.0f + c.above;
    ACT_DrawShadow(a);
    const std::vector<Sent> s = sent();
    ASSERT_EQ(s.size(), 2u) << c.above;
    for (const Sent &foot : s) {
      EXPECT_EQ(foot.prim(), PRIM_FAN_BLENDED);
      EXPECT_NEAR((f64)(foot.q[4].hi >> 32), (f64)c.alpha, 1.0) << c.above;
      EXPECT_EQ(foot.q[6].hi >> 32, 0u);
    }
    EXPECT_NEAR((f64)shadow_foot_alpha(-1.0f + c.above, -1.0f), (f64)c.alpha, 1.0) << c.above;
  }
  // A skeleton without joint 9 gets only the other foot.
  pxy_construct_state();
  a->matrixNodes = 8;
  ACT_DrawShadow(a);
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Shadows, TheDropCircleVolume) {
  ZorvActor *a = actor(ZORV_SHADOW_DROP_CIRCLE);
  ACT_DrawShadow(a);
  std::vector<Sent> s = sent();
  ASSERT_GE(s.size(), 5u);
  // Header: the fixed blend of trunc(0.5 x 90), the frame as texture.
  EXPECT_EQ(s[0].q[1].hi, 0x42u);
  EXPECT_EQ(s[0].q[1].lo, 0x64u | (u64)45 << 32);
  int back = 0, front = 0, flush = 0;
  for (const Sent &x : s) {
    if (x.prim() == zgs::PRIM_TRISTRIP && x.pre()) ++back;
    if (x.prim() == PRIM_STRIP_TEXTURED && x.pre()) {
      ++front;
      EXPECT_EQ(x.q[1].lo, 0x70009u | 45u << 4) << "alpha test equal to the strength";
    }
    if (x.q.size() == 2 && x.q[1].hi == 0x3F) ++flush;
  }
  EXPECT_GT(front, 0);
  EXPECT_EQ(back % 2, 0) << "the back faces twice";
  EXPECT_EQ(back / 2 + front, 14) << "every quad once a way";
  EXPECT_EQ(flush, 1);
  EXPECT_EQ(s.back().q[1].hi, 0x4Cu) << "FRAME_1 without mask ends it";
  // Nothing seen: the header alone.
  pxy_construct_state();
  a->position[2] = 6;
  ACT_DrawShadow(a);
  s = sent();
  ASSERT_EQ(s.size(), 1u);
}

TEST_F(Shadows, TheDropShadowsBodyByTheBodyWord) {
  ZorvActor *a = actor(ZORV_SHADOW_DROP);
  // Joints spread out so that the capsules have length.
  for (u32 n = 0; n < a->matrixNodes; ++n) {
    a->pGlobalMat[n][3][0] = 0.1f * (f32)(n % 5);
    a->pGlobalMat[n][3][1] = 0.2f * (f32)n;
  }
  a->lightSet.v[LIGHT_SET_DIRECTION] = {0.3f, -0.9f, 0.3f, 0};
  struct Case {
    u32 body;
    bool drawn;
  } cases[] = {{0x10000, true}, {0x14000, true}, {0x10001, true}, {0x20000, false}, {0x30000, false},
               {0, false}};
  for (const Case &c : cases) {
    pxy_construct_state();
    a->shadowBody = c.body;
    ACT_DrawShadow(a);
    const std::vector<Sent> s = sent();
    ASSERT_GE(s.size(), 2u) << std::hex << c.body;
    EXPECT_EQ(s.front().q[1].hi, 0x42u) << "the header";
    EXPECT_EQ(s.back().q[1].hi, 0x4Cu) << "the tail";
    EXPECT_EQ(s.size() > 2, c.drawn) << std::hex << c.body;
  }
  // The small body reaches joint 29: a skeleton of fewer nodes skips the
  // entries past it instead of reading beyond its matrices.
  ASSERT_LT(a->matrixNodes, 29u);
}

TEST_F(Shadows, TheCameraIsTheFirstActiveOneElseEight) {
  EXPECT_EQ(zorv_shadow_camera(), 0);
  asStudioSource[0].camera[0].active = 0;
  asStudioSource[0].camera[3].active = 1;
  EXPECT_EQ(zorv_shadow_camera(), 3);
  asStudioSource[0].camera[3].active = 2;
  EXPECT_EQ(zorv_shadow_camera(), 8);
  asStudioSource[0].camera[3].active = 0;
}

TEST_F(Shadows, BeginAndEndPasses) {
  ACT_DrawShadowBegin();
  ACT_DrawShadowEnd();
  const std::vector<Sent> s = sent();
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(s[0].q.size(), 9u);
  EXPECT_EQ(s[0].prim(), 6u) << "a sprite";
  const u32 base = sRender.sRenderDisplayBase;
  ASSERT_NE(base, 0u);
  EXPECT_EQ(s[0].q[4].lo, 0x00FFFFFFull << 32 | (base + 0x80000u)) << "only alpha written at the display base";
  EXPECT_EQ(s[0].q[8].lo, base + 0x80000u);
  EXPECT_EQ(s[1].q[1].lo, 0x31000000u);
}

}  // namespace

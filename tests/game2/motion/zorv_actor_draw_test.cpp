// The actors' drawing as the model records it hands to the submission:
// skipped and hidden actors, camera fade and transparency that give a model
// and its children up, the renderer's shadow range, skinning matrices (a
// short hierarchy included), the second model, and the ground-shadow
// passes only in frames with an actor of type 6 or 7.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "game2/motion/zorv_actor_shadow.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_submit.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "tests/game2/motion/actor_rig.h"
#include "support/console_memory.h"
#include "support/game2_motion.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace {

constexpr u32 HRC_AT = 0x01000000, TABLE_AT = 0x01100000, MODEL_AT = 0x01200000, MODEL2_AT = 0x01240000;

struct Submitted {
  PxyModel *model;
  PxyDrawRecord record;
  std::vector<ZglMatrix> joints;
};
std::vector<Submitted> submitted;

s32 capture(PxyModel *model) {
  Submitted s{model, pxyState.record, {}};
  const ZglMatrix *j = pxyState.record.pxyJointMatrices;
  if (j && model)
    for (s32 i = 0; i < model->jointCount; ++i) s.joints.push_back(j[i]);
  submitted.push_back(s);
  pxyResetGlobals();
  return 0;
}

void *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return zt::bytes_at(at);
}

struct Draw : testing::Test {
  sCamera cam, saved;
  PxyModel *model = nullptr;
  void SetUp() override {
    ASSERT_TRUE(zt::actor_render_rig(cam, saved));
    submitted.clear();
    zorv_actor_submit = capture;
    zt::PxyModelDesc md;
    md.radius = 4;
    model = (PxyModel *)place(MODEL_AT, zt::pxy_model(md));
  }
  void TearDown() override {
    zorv_actor_submit = pxySubmitModel;
    asStudioSource[0].camera[0] = saved;
    zorv_actor_reset_for_tests();
  }
  ZorvActor *rigid() {
    ZorvActor *a = ZorvActorAlloc();
    a->model = model;
    return a;
  }
  size_t times(const PxyModel *m) const {
    size_t n = 0;
    for (const Submitted &s : submitted) n += s.model == m;
    return n;
  }
};

TEST_F(Draw, SkipOnceSkipsOneDrawHiddenStaysUndrawnChildrenWithThem) {
  ZorvActor *a = rigid(), *child = rigid();
  ASSERT_EQ(ZorvActorAttachChild(a, child), 1);
  a->drawFlags |= ZORV_DRAW_SKIP_ONCE;
  ZorvActorDisp();
  EXPECT_TRUE(submitted.empty());
  EXPECT_FALSE(a->drawFlags & ZORV_DRAW_SKIP_ONCE);
  ZorvActorDisp();
  EXPECT_EQ(submitted.size(), 2u) << "the actor and its child";
  a->drawFlags |= ZORV_DRAW_HIDDEN;
  submitted.clear();
  for (int i = 0; i < 3; ++i) ZorvActorDisp();
  EXPECT_TRUE(submitted.empty());
  // The hold flag stops the update, not the drawing.
  a->drawFlags &= ~ZORV_DRAW_HIDDEN;
  ZorvActorSetHoldFlag();
  ZorvActorDisp();
  EXPECT_EQ(submitted.size(), 2u);
}

TEST_F(Draw, CameraFadeAndTransparencyReachTheChildrenOrGiveThemUp) {
  ZorvActor *a = rigid(), *child = rigid();
  ASSERT_EQ(ZorvActorAttachChild(a, child), 1);
  a->drawFlags |= ZORV_DRAW_CAMERA_FADE;
  a->cameraFade = 0.5f;
  ZorvActorDisp();
  ASSERT_EQ(submitted.size(), 2u);
  for (const Submitted &s : submitted) {
    EXPECT_FLOAT_EQ(s.record.pxyTransparency, 0.5f);
    EXPECT_TRUE(s.record.nmlRenderStatus != 0);
  }
  EXPECT_EQ(submitted[1].record.pxyParentHeader, model) << "the child names its parent's model";
  submitted.clear();
  a->cameraFade = 0;
  ZorvActorDisp();
  EXPECT_TRUE(submitted.empty()) << "faded out, children too";
  // Draw flag 16 with alpha 0 gives up the same way.
  a->drawFlags = ZORV_DRAW_ALPHA;
  a->alpha = 0;
  ZorvActorDisp();
  EXPECT_TRUE(submitted.empty());
  a->alpha = 0.25f;
  ZorvActorDisp();
  ASSERT_EQ(submitted.size(), 2u);
  EXPECT_FLOAT_EQ(submitted[0].record.pxyTransparency, 0.25f);
}

// Type 1 with no heights of its own: the defaults, five times over for a
// model of radius 4; type 8 takes the explicit range; the others leave
// the renderer's own (0.5, -1).
TEST_F(Draw, TheRenderersShadowModeAndHeightRange) {
  ZorvActor *a = rigid();
  struct Case {
    u32 type;
    s32 mode;
    f32 upper, lower;
  } cases[] = {{1, 1, 2.5f, -5}, {2, 2, 0.5f, -1}, {3, 3, 0.5f, -1}, {8, 4, 0.75f, -0.25f}, {9, 5, 0.5f, -1}, {0, 0, 0.5f, -1}};
  for (const Case &c : cases) {
    submitted.clear();
    a->type = c.type;
    a->shadowHeightRange[0] = c.type == 8 ? 0.75f : 0;
    a->shadowHeightRange[1] = c.type == 8 ? -0.25f : 0;
    ZorvActorDisp();
    ASSERT_EQ(submitted.size(), 1u);
    const PxyDrawRecord &r = submitted[0].record;
    EXPECT_EQ(r.pxyShadowMode, c.mode) << c.type;
    EXPECT_FLOAT_EQ(r.pxyShadowHeightUpper, c.upper) << c.type;
    EXPECT_FLOAT_EQ(r.pxyShadowHeightLower, c.lower) << c.type;
  }
}

// Skinning matrix i = global matrix i + 2 after joint-table matrix i; a
// model with more joints than the hierarchy holds is told once and drawn
// with the rest at identity, nothing read past the sets.
TEST_F(Draw, SkinningMatricesAndAShortHierarchy) {
  zt::PxyModelDesc md;
  md.joints = 12;
  for (int i = 0; i < 12; ++i) {
    zt::PxyMatrix m = zt::pxy_identity();
    m[12] = 0.5f * (f32)i;  // x of row 3
    md.joint_matrices.push_back(m);
  }
  PxyModel *skinned = (PxyModel *)place(MODEL2_AT, zt::pxy_model(md));
  ZorvActor *a = ZorvActorAlloc();
  a->model = skinned;
  const zt::ZhrDesc d = zt::game2_motion_skeleton();
  a->hierarchy = place(HRC_AT, zt::zhr_file(d));
  a->animTables[0] = place(TABLE_AT, zt::anim_table({zt::zac_file(zt::game2_motion_anim(0))}));
  ASSERT_EQ(ZorvActorAllocMatrices(a), 1);
  const u32 nodes = a->matrixNodes;
  ASSERT_LT(nodes - 2, 12u) << "the hierarchy is the shorter";
  ZorvActorDoit();
  zt::StdoutCapture out;
  zt::StderrCapture err;
  ZorvActorDisp();
  ZorvActorDisp();
  const std::string o = out.take(), e = err.take();
  ASSERT_EQ(submitted.size(), 2u);
  const Submitted &s = submitted[0];
  ASSERT_EQ(s.joints.size(), 12u);
  for (u32 i = 0; i < 12; ++i) {
    if (i + 2 < nodes) {
      // The joint table's translation (0.5 i along x) through global i + 2.
      const f32(*g)[4] = a->pGlobalMat[i + 2];
      const f32 x = 0.5f * (f32)i;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.joints[i].m[3][k], x * g[0][k] + g[3][k], 1e-5f) << i << " " << k;
      EXPECT_NEAR(s.joints[i].m[1][1], g[1][1], 1e-6f) << i;
    } else {
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(s.joints[i].m[r][k], r == k ? 1.0f : 0.0f) << i;
    }
  }
  EXPECT_EQ(s.record.pxyMotionGlobalMatrices, (ZglMatrix *)a->pGlobalMat[2]);
  EXPECT_NE(o.find("numTransform - 2 >= pPxyHead->nJointMatrix"), std::string::npos) << o;
  EXPECT_EQ(zt::times_said(e, "the rest stand at rest"), 1u) << e;
}

TEST_F(Draw, AModelWithASecondModelSubmitsBoth) {
  zt::PxyModelDesc second;
  second.nodes = {{"hair"}};
  u32 second_at = 0;
  PxyModel *both = (PxyModel *)place(MODEL2_AT, zt::pxy_with_second(zt::PxyModelDesc{}, second, &second_at));
  ZorvActor *a = ZorvActorAlloc();
  a->model = both;
  a->secondHideMask[0] = 0x5;
  a->nodeHideMask[0] = 0x2;
  ZorvActorDisp();
  ASSERT_EQ(submitted.size(), 2u);
  EXPECT_EQ(submitted[0].model, both);
  EXPECT_EQ(submitted[0].record.pxyHideMask, a->nodeHideMask);
  EXPECT_EQ((u8 *)submitted[1].model, (u8 *)both + second_at);
  EXPECT_EQ(submitted[1].record.pxyHideMask, a->secondHideMask);
  EXPECT_EQ(submitted[1].record.pxySecondPartMask, (void *)a->secondPartMask);
  EXPECT_EQ(submitted[1].record.pxyParentHeader, both);
}

TEST_F(Draw, GroundShadowsOnlyInFramesWithADropShadowActor) {
  ZorvActor *circle = rigid();
  circle->type = ZORV_SHADOW_CIRCLE;
  circle->pGlobalMat = (ZorvMatrix *)zt::bytes_at(0x01300000);  // joints of a sort
  circle->position[1] = -1;
  circle->position[2] = -6;
  ZorvActorDisp();
  EXPECT_EQ(pxyState.pxyEntryCount, 0) << "no actor of type 6 or 7: no circle either";
  ZorvActor *drop = rigid();
  drop->type = ZORV_SHADOW_DROP_CIRCLE;
  ZorvActorDisp();
  EXPECT_GE(pxyState.pxyEntryCount, 1 + 4 + 1) << "begin, the circle, end";
  const PxyDirectEntry &last = pxyState.pxyEntryQueue[pxyState.pxyEntryCount - 1];
  const u128 *q = (const u128 *)last.data;
  EXPECT_EQ(q[2].hi, 0x4Eu) << "ZBUF_1 last";
  EXPECT_EQ(q[2].lo, 0x31000000u);
}

TEST_F(Draw, ANullActorIsReported) {
  zt::StdoutCapture out;
  ZorvActorDrawMotion(nullptr);
  EXPECT_NE(out.take().find("pAct"), std::string::npos);
}

}  // namespace

// The actor update: tree order and the hold and freeze flags, the draw
// matrix (placement, link matrix, parent slot), the root's world position,
// the dynamics inertia and its skip, the clip sweep, the camera fade, the
// focus offset damping, the hierarchy's rest point and the link track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_motion.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"

namespace {

constexpr u32 HRC_AT = 0x01000000, TABLE_AT = 0x01100000, MODEL_AT = 0x01200000, TRACK_AT = 0x01280000;
constexpr f32 PI = 3.14159265f;

void *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return zt::bytes_at(at);
}

// A curve rising linearly from `a` at frame 0 to `b` at frame 60.
zt::ZacCurve ramp(float a, float b) {
  zt::ZacKey k0, k1;
  k0.header = k1.header = 1;  // linear
  k0.frame = 0;
  k0.value = a;
  k1.frame = 60;
  k1.value = b;
  return {k0, k1};
}

// Point through a row-major matrix (row vectors).
void through(const f32 (*m)[4], const f32 *p, f32 *out) {
  for (int i = 0; i < 4; ++i) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i] + p[3] * m[3][i];
}

struct ActorUpdate : testing::Test {
  sCamera saved{};
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    saved = asStudioSource[0].camera[0];
    zglStudioGetCamera2(0)->timeScale = 1.0f;
  }
  void TearDown() override {
    asStudioSource[0].camera[0] = saved;
    zorv_actor_reset_for_tests();
  }
  // A skeletal actor on the demo skeleton; with `moving` its first joint
  // slides along x with the frame (x = frame / 6) in the one table entry.
  ZorvActor *skeletal(bool moving, u32 hrc_at = HRC_AT, u32 table_at = TABLE_AT, bool simulated = false) {
    ZorvActor *a = ZorvActorAlloc();
    zt::ZhrDesc d = zt::game2_motion_skeleton();
    if (simulated) d.simulation.assign(d.dynamics, zt::ZhrDynamics{});
    a->hierarchy = place(hrc_at, zt::zhr_file(d));
    zt::ZacDesc anim;
    anim.start = 0;
    anim.end = 60;
    for (u32 j = 0; j < d.joints; ++j) {
      zt::ZacBlock b;
      if (moving && j == 2) {
        b.mask = 1;
        b.curves = {ramp(0, 10)};
      }
      anim.joints.push_back(b);
    }
    a->animTables[0] = place(table_at, zt::anim_table({zt::zac_file(anim)}));
    EXPECT_EQ(ZorvActorAllocMatrices(a), 1);
    EXPECT_NE(a->pLocalMat, nullptr);
    return a;
  }
};

TEST_F(ActorUpdate, TheHoldFlagStopsEveryActor) {
  ZorvActor *a = skeletal(true);
  ZorvActorSetHoldFlag();
  for (int i = 0; i < 3; ++i) ZorvActorDoit();
  EXPECT_FLOAT_EQ(a->animTime, 0);
  EXPECT_FLOAT_EQ(a->bodyFrame, 0);
  ZorvActorClearHoldFlag();
  ZorvActorDoit();
  EXPECT_FLOAT_EQ(a->animTime, 1);
  EXPECT_FLOAT_EQ(a->bodyFrame, 1);
}

// Roots in table order, each child once through its parent, a frozen root
// with its whole subtree left alone.
TEST_F(ActorUpdate, RootsInTableOrderChildrenThroughTheirParents) {
  ZorvActor *root = ZorvActorAlloc(), *frozen = ZorvActorAlloc(), *kid = ZorvActorAlloc(), *grandkid = ZorvActorAlloc(),
            *frozen_kid = ZorvActorAlloc();
  ASSERT_EQ(ZorvActorAttachChild(root, kid), 1);
  ASSERT_EQ(ZorvActorAttachChild(kid, grandkid), 1);
  ASSERT_EQ(ZorvActorAttachChild(frozen, frozen_kid), 1);
  frozen->drawFlags |= ZORV_DRAW_FROZEN;
  kid->drawFlags |= ZORV_DRAW_FROZEN;  // only roots are tested for it
  for (ZorvActor *x : {root, frozen, kid, grandkid, frozen_kid}) x->drawFlags |= ZORV_DRAW_UPDATE_CLEARED;
  ZorvActorDoit();
  ZorvActorDoit();
  EXPECT_FLOAT_EQ(root->animTime, 2);
  EXPECT_FLOAT_EQ(kid->animTime, 2) << "once a frame, not again as a table entry";
  EXPECT_FLOAT_EQ(grandkid->animTime, 2);
  EXPECT_FLOAT_EQ(frozen->animTime, 0);
  EXPECT_FLOAT_EQ(frozen_kid->animTime, 0);
  EXPECT_FALSE(root->drawFlags & ZORV_DRAW_UPDATE_CLEARED);
  EXPECT_TRUE(frozen_kid->drawFlags & ZORV_DRAW_UPDATE_CLEARED);
  // The child's placement is its parent's.
  root->position[0] = 4;
  ZorvActorDoit();
  EXPECT_FLOAT_EQ(kid->centre[0], 0) << "no body channel: the centre is its own position";
  ZorvActorPushMatrix(kid);
  EXPECT_FLOAT_EQ(kid->drawMatrix[3][0], 4) << "placed by its parent";
}

// A child on parent slot 3 follows the parent's global matrix 3 of this
// very update (the parent is solved first) after matrix 1 of the parent
// model's joint table.
TEST_F(ActorUpdate, AChildOnASlotFollowsTheParentsJointOfThisUpdate) {
  ZorvActor *parent = skeletal(true);
  zt::PxyModelDesc md;
  md.joints = 2;
  zt::PxyMatrix lift = zt::pxy_identity();
  lift[13] = 0.5f;  // y of row 3
  md.joint_matrices = {zt::pxy_identity(), lift};
  parent->model = (PxyModel *)place(MODEL_AT, zt::pxy_model(md));
  ZorvActor *child = ZorvActorAlloc();
  ASSERT_EQ(ZorvActorAttachAtSlot(parent, child, 3), 1);
  ASSERT_EQ(child->parent, parent);
  parent->position[2] = 2;
  f32 g0 = 0;
  for (int frame = 0; frame < 3; ++frame) {
    ZorvActorDoit();
    ZorvActorPushMatrix(child);  // as the draw does
    const f32 *g = parent->pGlobalMat[3][3];
    if (frame == 0) g0 = g[0];
    // Joint 2 slides with the frame solved this update; joint 3 hangs on it.
    EXPECT_NEAR(g[0], g0 + frame / 6.0f, 1e-5f) << frame;
    EXPECT_NEAR(child->drawMatrix[3][0], g[0], 1e-5f) << frame;
    EXPECT_NEAR(child->drawMatrix[3][1], g[1] + 0.5f, 1e-5f) << frame;
    EXPECT_NEAR(child->drawMatrix[3][2], g[2] + 2.0f, 1e-5f) << frame;
  }
}

TEST_F(ActorUpdate, TransformOffsetGivesTheRootsWorldPosition) {
  ZorvActor *a = skeletal(false);
  a->position[0] = 1;
  a->position[1] = 2;
  a->position[2] = 3;
  a->rotation[1] = PI / 2;
  a->scale[0] = a->scale[1] = a->scale[2] = 2;
  ZorvActorDoit();
  // Node 1 rests at x = 1 under node 0 at the origin.
  EXPECT_NEAR(a->rootTranslation[0], 1, 1e-6f);
  EXPECT_FLOAT_EQ(a->rootTranslation[3], 1);
  f32 w[4];
  ZorvActorTransformOffset(a, w);
  f32 want[4];
  through(a->drawMatrix, a->rootTranslation, want);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], want[k], 1e-5f) << k;
  // Turned a quarter about y and doubled: x = 1 goes to z = -2 (or +2 by
  // the turn's sense), y and x stay at the position's.
  EXPECT_NEAR(w[0], 1, 1e-5f);
  EXPECT_NEAR(w[1], 2, 1e-5f);
  EXPECT_NEAR(fabsf(w[2] - 3), 2, 1e-5f);
  // The centre is the same point (scale 2 divided out, then placed).
  f32 half[4] = {a->rootTranslation[0] / 2, a->rootTranslation[1] / 2, a->rootTranslation[2] / 2, 1};
  through(a->drawMatrix, half, want);
  EXPECT_NEAR(a->centre[2], want[2], 1e-5f);
  // Applying the offset on x and z moves the actor there.
  ZorvActorApplyRootOffset(a, 1, 0, 1);
  EXPECT_NEAR(a->position[0], w[0], 1e-5f);
  EXPECT_FLOAT_EQ(a->position[1], 2);
  EXPECT_NEAR(a->position[2], w[2], 1e-5f);
}

TEST_F(ActorUpdate, WrapRotationRaisesNegativeAngles) {
  ZorvActor *a = ZorvActorAlloc();
  struct Case {
    f32 angle, want;
  } cases[] = {
      {-0.5f, 6.2831855f - 0.5f}, {-7.0f, -7.0f + 2 * 6.2831855f}, {0.0f, 0.0f}, {1.25f, 1.25f}, {-1e9f, -1},
  };
  for (const Case &c : cases) {
    a->rotation[0] = a->rotation[1] = a->rotation[2] = c.angle;
    a->position[0] = 3;
    ZorvActorWrapRotation(a);
    for (int k = 0; k < 3; ++k) {
      if (c.want < 0) {  // far below: only its range is known
        EXPECT_GE(a->prevRotation[k], 0.0f) << c.angle;
        EXPECT_LT(a->prevRotation[k], 6.2831855f) << c.angle;
      } else {
        EXPECT_NEAR(a->prevRotation[k], c.want, 1e-5f) << c.angle;
      }
    }
    EXPECT_FLOAT_EQ(a->prevPosition[0], 3);
    EXPECT_TRUE(a->motionFlags & ZORV_MOTION_SKIP_INERTIA);
  }
}

// The dynamics nodes swing with the actor's movement, unless WrapRotation
// came first: then the update is the one of an actor that stood still.
TEST_F(ActorUpdate, InertiaFollowsTheMoveUnlessWrapRotationCameFirst) {
  ZorvActor *still = skeletal(false, 0x01000000, 0x01100000, true);
  ZorvActor *moved = skeletal(false, 0x01040000, 0x01140000, true);
  ZorvActor *wrapped = skeletal(false, 0x01080000, 0x01180000, true);
  ASSERT_GT(still->dynamicsNodes, 0u);
  ZorvActorDoit();
  for (ZorvActor *a : {moved, wrapped}) {
    a->position[0] = 1;
    a->rotation[1] = -0.5f;
  }
  ZorvActorWrapRotation(wrapped);
  ZorvActorDoit();
  const u32 n = still->dynamicsNodes;
  f32 moved_diff = 0;
  for (u32 i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(wrapped->pDynamics[i].velocity[k], still->pDynamics[i].velocity[k], 1e-5f) << i << " " << k;
      EXPECT_NEAR(wrapped->pDynamics[i].position[k], still->pDynamics[i].position[k], 1e-5f) << i << " " << k;
      moved_diff += fabsf(moved->pDynamics[i].position[k] - still->pDynamics[i].position[k]) +
                    fabsf(moved->pDynamics[i].velocity[k] - still->pDynamics[i].velocity[k]);
    }
  EXPECT_GT(moved_diff, 0.1f) << "the move reaches the nodes " << moved->pDynamics[0].velocity[0] << " " << still->pDynamics[0].velocity[0] << " " << moved->pDynamics[0].position[0] << " " << moved->prevPosition[0] << " " << moved->drawMatrix[3][0] << " mf " << moved->motionFlags << " n " << moved->dynamicsNodes;
  EXPECT_FALSE(wrapped->motionFlags & ZORV_MOTION_SKIP_INERTIA) << "skipped once";
  EXPECT_FLOAT_EQ(moved->prevPosition[0], 1);
  EXPECT_NEAR(moved->prevRotation[1], 6.2831855f - 0.5f, 1e-5f);
}

TEST_F(ActorUpdate, AReleasedParentsChildIsUpdatedAsARootWithoutLinkMatrix) {
  ZorvActor *parent = skeletal(true);
  ZorvActor *child = ZorvActorAlloc();
  ASSERT_EQ(ZorvActorAppendChildOnJoint(parent, child, 3), 1);
  ASSERT_NE(child->linkMatrix, nullptr);
  parent->position[0] = 5;
  child->position[0] = -2;
  ZorvActorDoit();
  EXPECT_FLOAT_EQ(child->animTime, 1);
  ZorvActorPushMatrix(child);
  EXPECT_GT(child->drawMatrix[3][0], 5.0f) << "on the parent's joint";
  ZorvActorRelease(parent);
  ZorvActorDoit();
  EXPECT_FLOAT_EQ(child->animTime, 2) << "a root now";
  EXPECT_EQ(child->linkMatrix, nullptr);
  ZorvActorPushMatrix(child);
  EXPECT_FLOAT_EQ(child->drawMatrix[3][0], -2) << "its own placement, no freed matrix read";
}

TEST_F(ActorUpdate, AClipSweepBackwardsStopsAtTheEndForwardsRunsOn) {
  ZorvActor *back = ZorvActorAlloc(), *fwd = ZorvActorAlloc();
  back->sweepCount = fwd->sweepCount = 5;
  back->sweepSpeed = -1;
  back->sweepKind = fwd->sweepKind = 2;
  int stopped_at = -1;
  for (int i = 1; i <= 40; ++i) {
    ZorvActorDoit();
    if (stopped_at < 0 && back->sweepCount == 0) stopped_at = i;
  }
  EXPECT_GE(stopped_at, 30);
  EXPECT_LE(stopped_at, 31);
  EXPECT_FLOAT_EQ(back->sweepProgress, 0);
  EXPECT_EQ(fwd->sweepCount, 5);
  EXPECT_NEAR(fwd->sweepProgress, 40 * 0.0333333f, 1e-4f);
  EXPECT_FLOAT_EQ(fwd->sweepLength, 1) << "no model: length 1";
}

// Point A and orientation A by kind, an actor turned by 0.5 about y at
// (1, 0, 2): the angles turn with the actor once for every kind.
TEST_F(ActorUpdate, TheClipSweepPlaneByKind) {
  struct Case {
    u32 kind;
    f32 y;  // point A's height above the actor (s = 1 - progress = 0.75)
    f32 ax, ay;
  } cases[] = {
      {2, 2 * 0.75f, -PI / 2, 0.5f},      {3, 2 * 0.25f, PI / 2, 0.5f},      {4, 2 * 0.75f, -PI / 4, 0.5f - PI / 2},
      {5, 2 * 0.25f, PI / 4, 0.5f + PI / 2}, {6, 2 * 0.75f, -3 * PI / 4, 0.5f - PI / 2}, {7, 2 * 0.25f, PI / 4, 0.5f - PI / 2},
  };
  ZorvActor *a = ZorvActorAlloc();
  a->position[0] = 1;
  a->position[2] = 2;
  a->rotation[1] = 0.5f;
  ZorvActorPushMatrix(a);
  for (const Case &c : cases) {
    a->sweepKind = c.kind;
    a->sweepCount = 1;
    a->sweepProgress = 0.25f - 0.0333333f;  // one step short
    ZorvActorUpdateClipSweep(a);
    EXPECT_NEAR(a->clipPointA[0], 1, 1e-5f) << c.kind;
    EXPECT_NEAR(a->clipPointA[1], c.y, 1e-5f) << c.kind;
    EXPECT_NEAR(a->clipPointA[2], 2, 1e-5f) << c.kind;
    EXPECT_NEAR(a->clipOrientA[0], c.ax, 1e-5f) << c.kind;
    EXPECT_NEAR(a->clipOrientA[1], c.ay, 1e-5f) << c.kind;
  }
  // Kinds 0 and 1: the point slides along the actor's facing, the angle is
  // the facing (and its reverse) taken once.
  for (u32 kind : {0u, 1u}) {
    a->sweepKind = kind;
    a->sweepProgress = 0.25f - 0.0333333f;
    ZorvActorUpdateClipSweep(a);
    const f32 turn = kind ? 3.141592f : 0.0f;
    EXPECT_NEAR(a->clipOrientA[1], turn + 0.5f, 1e-5f) << kind;
    const f32 dx = a->clipPointA[0] - 1, dz = a->clipPointA[2] - 2;
    EXPECT_NEAR(sqrtf(dx * dx + dz * dz), 0.25f, 1e-5f) << "L s - L / 2 from the actor";
    EXPECT_NEAR(fabsf(atan2f(dx, dz)), kind ? PI - 0.5f : 0.5f, 1e-4f) << kind;
  }
  // Kind 8 has no plane: point and orientation stay.
  const f32 before = a->clipOrientA[1];
  a->sweepKind = 8;
  ZorvActorUpdateClipSweep(a);
  EXPECT_FLOAT_EQ(a->clipOrientA[1], before);
}

TEST_F(ActorUpdate, TheCameraFadeByDistance) {
  zt::PxyModelDesc md;
  ZorvActor *a = ZorvActorAlloc();
  a->model = (PxyModel *)place(MODEL_AT, zt::pxy_model(md));
  a->drawFlags |= ZORV_DRAW_CAMERA_FADE;
  a->cameraFadeDistance = 2;
  sCamera &cam = asStudioSource[0].camera[0];
  cam.active = 1;
  cam.shootPlace = {0, 0, 0, 1};
  struct Case {
    f32 distance, want;
  } cases[] = {{1.9f, 0}, {2.0f, 0}, {2.6f, 0.5f}, {3.2f, 1}, {7, 1}};
  for (const Case &c : cases) {
    a->position[0] = c.distance;
    ZorvActorUpdateCameraFade(a);
    EXPECT_NEAR(a->cameraFade, c.want, 1e-5f) << c.distance;
  }
  // Not asked for, no camera, or an overlay model: no fade.
  a->position[0] = 1;
  a->drawFlags &= ~ZORV_DRAW_CAMERA_FADE;
  ZorvActorUpdateCameraFade(a);
  EXPECT_FLOAT_EQ(a->cameraFade, 1);
  a->drawFlags |= ZORV_DRAW_CAMERA_FADE;
  cam.active = 0;
  ZorvActorUpdateCameraFade(a);
  EXPECT_FLOAT_EQ(a->cameraFade, 1);
  cam.active = 1;
  a->model->flags |= PXY_MODEL_OVERLAY;
  ZorvActorUpdateCameraFade(a);
  EXPECT_FLOAT_EQ(a->cameraFade, 1);
}

TEST_F(ActorUpdate, DirectionOffsetsAreApproachedStepByStep) {
  ZorvActor *a = ZorvActorAlloc();
  cfeDampDirOffset(a, 9);
  cfeDampDirOffset(a, -1);
  EXPECT_FLOAT_EQ(a->focusOffset[1], 0);
  EXPECT_FALSE(a->drawFlags & ZORV_DRAW_FOCUS_IN_USE);
  cfeDampDirOffset(a, 2);
  EXPECT_NEAR(a->focusOffset[1], 0.015f, 1e-6f);
  EXPECT_TRUE(a->drawFlags & ZORV_DRAW_FOCUS_IN_USE);
  for (int i = 0; i < 100; ++i) cfeDampDirOffset(a, 2);
  EXPECT_NEAR(a->focusOffset[0], 0, 1e-6f);
  EXPECT_NEAR(a->focusOffset[1], 0.15f, 1e-4f);
  cfeDampDirOffset(a, 6);
  EXPECT_NEAR(a->focusOffset[0], -0.01f, 1e-6f);
}

TEST_F(ActorUpdate, TheHierarchysRestPointAndTheJointShift) {
  ZorvActor *a = skeletal(false);
  f32 out[4] = {9, 9, 9, 9};
  // Node 0 scaled by 2 and raised by 2: node 1 (x = 1) goes to (2, 2, 0).
  u8 *root = (u8 *)a->hierarchy + ZHR_ROOTS_OFFSET;
  const f32 t[3] = {0, 2, 0}, s[3] = {2, 2, 2};
  memcpy(root + 4, t, 12);
  memcpy(root + 28, s, 12);
  ZorvActorGetHrcPoint(a, out);
  EXPECT_NEAR(out[0], 2, 1e-6f);
  EXPECT_NEAR(out[1], 2, 1e-6f);
  EXPECT_NEAR(out[2], 0, 1e-6f);
  EXPECT_FLOAT_EQ(out[3], 1);
  ZorvActor *bare = ZorvActorAlloc();
  f32 none[4] = {9, 9, 9, 9};
  ZorvActorGetHrcPoint(bare, none);
  EXPECT_FLOAT_EQ(none[0], 9) << "no hierarchy, nothing written";

  a->rootTranslation[0] = 1;
  a->rootTranslation[1] = 2;
  a->rootTranslation[2] = 3;
  const f32 x0 = a->pDynamics[0].position[0], y0 = a->pDynamics[0].position[1], z0 = a->pDynamics[0].position[2];
  ZorvActorShiftJoints(a, 1, 1, 0, 1);
  EXPECT_FLOAT_EQ(a->pDynamics[0].position[0], x0 + 1);
  EXPECT_FLOAT_EQ(a->pDynamics[0].position[1], y0);
  EXPECT_FLOAT_EQ(a->pDynamics[0].position[2], z0 + 3);
  ZorvActorShiftJoints(a, 0, 1, 1, 1);
  EXPECT_FLOAT_EQ(a->pDynamics[0].position[0], x0);
  EXPECT_FLOAT_EQ(a->pDynamics[0].position[1], y0 - 2);
}

TEST_F(ActorUpdate, ALinkTrackPlacesTheActorAtTheBodyFrame) {
  zt::ZacBlock b;
  b.mask = 0x1FF;
  b.curves = {ramp(0, 6), zt::zac_constant(1), zt::zac_constant(2), zt::zac_constant(0), zt::zac_constant(0.5f),
              zt::zac_constant(0), zt::zac_constant(2), zt::zac_constant(2), zt::zac_constant(2)};
  std::string track(80, '\0');
  track += zt::zac_block(b);
  ZorvActor *a = ZorvActorAlloc();
  a->linkTrack = place(TRACK_AT, track);
  a->bodyFrame = 30;
  ZorvActorDoit();
  EXPECT_NEAR(a->position[0], 3, 1e-5f);
  EXPECT_FLOAT_EQ(a->position[1], 1);
  EXPECT_FLOAT_EQ(a->rotation[1], 0.5f);
  EXPECT_FLOAT_EQ(a->scale[2], 2);
}

TEST_F(ActorUpdate, ANullActorIsReported) {
  zt::StdoutCapture out;
  ZorvActorUpdateTree(nullptr);
  ZorvActorPushMatrix(nullptr);
  EXPECT_EQ(ZorvActorMulVector(nullptr, 0, nullptr, 0), 0);
  EXPECT_NE(out.take().find("pAct"), std::string::npos);
}

}  // namespace

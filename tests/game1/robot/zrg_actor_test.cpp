// The robot game's actor over the engine's actors: loading a robot and its
// weapons from the fixture disc, motions and their frame step, joints,
// children, effectors and drawing.
#include "game1/robot/zrg_actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/rg_draw.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Half of a motion frame, as motions run at 30 frames a second. Passes of this length show whether
// the motion time moves freely or only in whole thirtieths.
constexpr f32 kDt60 = 1.0f / 60.0f;

// A test has to dispose every actor it makes: the base's TearDown disposes the singletons and then
// expects both heaps to be empty, so a forgotten actor fails there and not in the test's body.
class ZrgActorTest : public robot_rig::RobotActors {
 protected:
  // The id picks the character and with it the file names. The result is null when a file is
  // missing (id 1), and an actor whose m_pZorvAct is null for an id the engine has no entry for
  // (id 99).
  static ZrgActor *robot(s32 id = 0) {
    ZrgActorEssence e;
    InitZrgActorEssence(&e, id);
    return CreateZrgActor(&e);
  }
  // The name is written after InitZrgActorEssence so that it replaces the one belonging to the id;
  // the id itself still decides the engine actor.
  static ZrgActor *weapon(const char *name = "data\\robo\\wp\\wp_01", s32 id = 6) {
    ZrgActorEssence e;
    InitZrgActorEssence(&e, id);
    snprintf(e.m_szName, sizeof e.m_szName, "%s", name);
    return CreateZrgActor(&e);
  }
  // Tests that look at pack slot 1 or play motions from RG_ACTOR_COMMON_MOTION up call this before
  // robot(). The pack is not released by the tests themselves; it goes with the singletons in
  // TearDown.
  static void common_motions() { RgBattleCommonDataLoad(InstanceOfRgBattleCommonData()); }
};

// The engine actor points straight into the buffers of the actor's file records for its model,
// joints, texture and motion packs, so those records must live as long as it does.
TEST_F(ZrgActorTest, ARobotLoadsItsModelMotionsAndEngineSettings) {
  common_motions();
  ZrgActor *a = robot(0);
  ASSERT_NE(a, nullptr);
  sActor *e = a->m_pZorvAct;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, 0x2001);
  EXPECT_STREQ(RgFileSysDataGetName(a->m_pTex), "data\\robo\\vx\\vx_01.ztx");
  EXPECT_EQ((void *)e->model, a->m_pMdl->m_pBuf);
  EXPECT_EQ(a->m_pMdl->m_uMode, RG_FILE_DUP) << "a private copy of the model";
  EXPECT_EQ(e->joints, a->m_pJnt->m_pBuf);
  EXPECT_EQ(e->texture, (u32)(uintptr_t)a->m_pTex->m_pBuf);
  EXPECT_EQ(e->packs[0], a->m_pMot->m_pBuf);
  EXPECT_EQ(e->packs[1], RgBattleCommonDataGetWeaponMot(InstanceOfRgBattleCommonData())->m_pBuf);
  EXPECT_EQ(a->m_bWeaponMot, 1);
  EXPECT_TRUE(e->flags & 0x8000u);
  EXPECT_NE(e->pre_draw, nullptr);
  EXPECT_EQ(e->shadow_type, 7);
  EXPECT_EQ(e->shadow_size, 48);
  EXPECT_TRUE(e->draw_flags & 0x40u);
  EXPECT_NE(e->matrices, nullptr);
  // A motion number of -1 means that none was started. Such an actor counts as ended, so code that
  // waits for the end does not hang on it.
  EXPECT_EQ(a->m_nMotion, -1);
  EXPECT_EQ(ZrgActorIsEndOfMotion(a), 1) << "no motion yet";
  EXPECT_EQ(ZrgActorGetAttachedJoint(a), -1);
  char names[4][64];
  ZrgActorEssence ess;
  InitZrgActorEssence(&ess, 0);
  // The return value is the number of names written; a null buffer gives 0 below.
  ASSERT_EQ(ZrgActorEssenceGetFileName(&ess, names), 4);
  EXPECT_STREQ(names[1], "data\\robo\\vx\\vx_01.lex");
  EXPECT_STREQ(names[3], "data\\pelorant\\vx01_all.fpk");
  EXPECT_EQ(ZrgActorEssenceGetFileName(&ess, nullptr), 0);
  DisposeZrgActor(a);
  // The engine actor is a slot of the engine's actor array and not a heap block, so e can still be
  // read here; id 0 marks the slot as free.
  EXPECT_EQ(e->id, 0) << "the engine actor went with it";
}

// Two kinds of failure are kept apart. A file that cannot be loaded gives no ZrgActor at all,
// while a character without an engine entry gives one with a null m_pZorvAct, on which motion
// calls return 0 and which still has to be disposed.
TEST_F(ZrgActorTest, MissingFilesGiveNoActorAndAnUnknownCharacterNoEngineActor) {
  EXPECT_EQ(robot(1), nullptr) << "character 1's files are not on the disc";
  EXPECT_EQ(weapon("data\\robo\\wp\\none"), nullptr);
  EXPECT_STREQ(rg_report_last(), "cannot load model 'data\\robo\\wp\\none'");
  for (const sActor &x : actor) EXPECT_EQ(x.id, 0) << "no engine actor left behind";
  ZrgActor *a = robot(99);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_pZorvAct, nullptr);
  EXPECT_EQ(a->m_nCharID, 99);
  EXPECT_STREQ(rg_report_last(), "pEntry != NIL");
  EXPECT_EQ(ZrgActorSetMotion(a, 3), 0);
  EXPECT_EQ(ZrgActorPassTime(a, kDt60), 0);
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, MotionsStartOnceWithTheirFlagsAndCommonMotionsComeFromSlotOne) {
  common_motions();
  ZrgActor *a = robot(0);
  ZrgActor *w = weapon();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_bWeaponMot, 0) << "a weapon has no motion pack";
  // RG_ACTOR_COMMON_MOTION is 2048. With m_bWeaponMot set, 2048 + 84 is handed to the engine as
  // 0x100 + 84 = 340, motion 84 of pack slot 1, while m_nMotion keeps the number as it was passed.
  ZrgActorSetMotion(a, RG_ACTOR_COMMON_MOTION + 84);
  EXPECT_EQ(a->m_pZorvAct->anim.motion, 0x100 + 84);
  EXPECT_EQ(a->m_nMotion, RG_ACTOR_COMMON_MOTION + 84);
  // Passed as 2132: the engine keeps its low 11 bits, pack slot 0.
  ZrgActorSetMotion(w, RG_ACTOR_COMMON_MOTION + 84);
  // 2132 - 2048 = 84, so the mask leaves plain 84 without the 0x100 that selects slot 1.
  EXPECT_EQ(w->m_pZorvAct->anim.motion, 2132 & 0x7FF);
  EXPECT_EQ(w->m_nMotion, 2132);
  // Smooth and loop hold for one start only.
  ZrgActorSetSmoothPlay(a, 1);
  ZrgActorSetLoopPlay(a, 1);
  ZrgActorSetMotion(a, 1);
  EXPECT_EQ(a->m_pZorvAct->anim.motion, 1);
  EXPECT_TRUE(a->m_pZorvAct->anim.flags & ANM_BLEND_IN);
  EXPECT_TRUE(a->m_pZorvAct->anim.flags & ANM_LOOP);
  // No setter is called between the two starts, so the missing flags show that the start before
  // used them up.
  ZrgActorSetMotion(a, 0);
  EXPECT_FALSE(a->m_pZorvAct->anim.flags & ANM_BLEND_IN);
  EXPECT_FALSE(a->m_pZorvAct->anim.flags & ANM_LOOP);
  // Motion 0 was started just before, so m_nMotion staying 0 shows that -1 neither replaces nor
  // clears the current motion.
  EXPECT_EQ(ZrgActorSetMotion(a, -1), 0);
  EXPECT_EQ(a->m_nMotion, 0) << "-1 starts nothing";
  DisposeZrgActor(w);
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, TheFrameStepAdvancesWholeThirtiethsOfASecond) {
  ZrgActor *a = robot(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ZrgActorSetMotion(a, 0), 0) << "character 0 steps freely";
  ZrgActorPassTime(a, kDt60);
  EXPECT_NEAR(ZrgActorGetPlayingMotTime(a), 1.0f / 60.0f, 1e-6f);
  // Starting the motion again puts its time back to 0. Otherwise the 1/60 s already played would
  // count and the first value below would be 1/30 instead of 0.
  ZrgActorSetMotion(a, 0);
  ZrgActorSetPlayMotionComaStep(a, 1);
  // Two passes of 1/60 make one frame: after the first pass half a frame is pending and the time
  // stays 0, after the second it is 1/30, after the third still 1/30, after the fourth 2/30.
  const f32 want[] = {0.0f, 1.0f / 30, 1.0f / 30, 2.0f / 30, 2.0f / 30, 3.0f / 30};
  for (f32 t : want) {
    ZrgActorPassTime(a, kDt60);
    EXPECT_NEAR(ZrgActorGetPlayingMotTime(a), t, 1e-6f);
  }
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, CharacterThreeAlwaysStepsAtThirtyASecond) {
  ZrgActor *a = robot(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_pZorvAct->id, 0x2104);
  // The return value tells that the motion will step in whole frames. It is 1 here without a call
  // of ZrgActorSetPlayMotionComaStep, where character 0 gave 0.
  EXPECT_EQ(ZrgActorSetMotion(a, 1), 1);
  const f32 at60[] = {0.0f, 1.0f / 30, 1.0f / 30, 2.0f / 30};
  for (f32 t : at60) {
    ZrgActorPassTime(a, kDt60);
    EXPECT_NEAR(ZrgActorGetPlayingMotTime(a), t, 1e-6f);
  }
  EXPECT_EQ(ZrgActorSetMotion(a, 0), 1) << "every start";
  // When each pass is a whole thirtieth, every pass advances exactly one frame; none may be lost
  // to rounding in the sum of the passes.
  for (int i = 1; i <= 3; ++i) {
    ZrgActorPassTime(a, 1.0f / 30);
    EXPECT_NEAR(ZrgActorGetPlayingMotTime(a), i / 30.0f, 1e-6f);
  }
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, MotionTimeLengthEndAndDerivedMotions) {
  common_motions();
  ZrgActor *a = robot(0);
  ZrgActor *w = weapon();
  ASSERT_TRUE(a && w);
  EXPECT_FLOAT_EQ(ZrgActorGetMotionLength(a), 0.0f) << "no motion";
  ZrgActorSetMotion(a, 1);
  EXPECT_NEAR(ZrgActorGetMotionLength(a), 1.0f, 1e-6f) << "30 frames";
  // The argument is a time in seconds, despite the function's name: 0.5 is frame 15 of 30.
  ZrgActorSetMotionFrame(a, 0.5f);
  EXPECT_FLOAT_EQ(ZrgActorGetPlayingMotTime(a), 0.5f);
  EXPECT_EQ(a->m_pZorvAct->anim.motion, 1) << "the same motion, started again";
  ZrgActorPassTime(a, 1.0f / 30);
  // A pass poses the joints at the current time and only then adds dt. The matrices therefore show
  // 0.5 s exactly, although the motion time has already moved on by 1/30.
  EXPECT_NEAR(a->m_pZorvAct->matrices[1].m[3][2], 1.0f, 1e-5f) << "posed at 0.5 s: the body half way along z";
  EXPECT_EQ(ZrgActorIsEndOfMotion(a), 0);
  // With the pass above this makes 21 passes, so the time reaches 0.5 + 21/30 = 1.2 s, beyond the
  // length of 1.0 s.
  for (int i = 0; i < 20; ++i) ZrgActorPassTime(a, 1.0f / 30);
  EXPECT_EQ(ZrgActorIsEndOfMotion(a), 1) << "played past its end without loop";
  // A weapon plays its robot's motions and the common ones.
  ZrgActorDeriveMotion(w, a);
  // The packs are shared by address and not copied, and the weapon is disposed before the robot
  // whose motion file it plays from.
  EXPECT_EQ(w->m_pZorvAct->packs[0], a->m_pMot->m_pBuf);
  EXPECT_EQ(w->m_pZorvAct->packs[1], a->m_pZorvAct->packs[1]);
  EXPECT_EQ(w->m_bWeaponMot, 1);
  ZrgActorSetMotion(w, RG_ACTOR_COMMON_MOTION + 84);
  EXPECT_EQ(w->m_pZorvAct->anim.motion, 0x100 + 84);
  DisposeZrgActor(w);
  DisposeZrgActor(a);
}

// Joint ids name accessories; joints past the model's are never read.
TEST_F(ZrgActorTest, JointsAreLookedUpThroughTheirAccessories) {
  // Indexed by joint id, with the accessory number as the value. That is the first of two steps:
  // the model then says which of its joints carries the accessory, which for
  // RG_ACTOR_JNT_RIGHT_WEAPON ends at matrices[83].
  const s32 want[RG_ACTOR_JNT_MAX] = {24, 32, 25, 33, 26, 34, 27, 35, 0, 1, 2, 3, 4, 5, 6, 7, 17, 18, 15, 16, 23};
  for (s32 j = 0; j < RG_ACTOR_JNT_MAX; ++j) EXPECT_EQ(ZrgActorJntIDtoAccID(j), want[j]) << j;
  EXPECT_EQ(ZrgActorJntIDtoAccID(21), -1);
  // rfind with position 0 matches only at the start, so the rest of the message is left unchecked.
  EXPECT_EQ(std::string(rg_report_last()).rfind("_ActJntToAccID_sub joint=21 error(", 0), 0u);
  ZrgActor *a = robot(0);
  ZrgActor *w16 = weapon("data\\robo\\wp\\wp_16");
  ASSERT_NE(w16, nullptr);
  ZrgMatrix m;
  // Id 20 is valid and maps to accessory 23, but the joint it leads to lies beyond this small
  // model, so the call has to return 0 rather than read past the matrices. Only an id outside the
  // table, like 21 below, is reported by the range check.
  EXPECT_EQ(ZrgActorGetJointLocal(w16, 20, &m), 0) << "a 16-joint model";
  EXPECT_EQ(ZrgActorGetJointLocal(w16, 4, &m), 0) << "no accessory there";
  EXPECT_EQ(ZrgActorGetJointLocal(a, 21, &m), 0);
  EXPECT_STREQ(rg_report_last(), "RG_ACTOR_JNT_LEFT_HAND <= (eJntID) && (eJntID) < RG_ACTOR_JNT_MAX");
  ZrgActorSetMotion(a, 0);
  ZrgActorPassTime(a, 1.0f / 30);
  ASSERT_EQ(ZrgActorGetJointLocal(a, RG_ACTOR_JNT_RIGHT_WEAPON, &m), 1);
  // The result is the engine's matrix byte for byte, in the model space the engine keeps it in and
  // not in world space.
  EXPECT_EQ(memcmp(&m, &a->m_pZorvAct->matrices[83], sizeof m), 0);
  DisposeZrgActor(w16);
  DisposeZrgActor(a);
}

// A link is recorded twice: between the ZrgActors (m_pParent, m_pChildren and the joint id) and
// between the engine actors (parent and attach, with the model's joint number). Attaching,
// duplicating and detaching must keep both in step.
TEST_F(ZrgActorTest, ChildrenHangOnJointsAndDuplicatesOnTheSameJointOfTheirNewParent) {
  ZrgActor *a = robot(0), *b = robot(0);
  ZrgActor *w = weapon();
  ASSERT_TRUE(a && b && w);
  ZrgActorAttachChild(a, w, RG_ACTOR_JNT_RIGHT_WEAPON);
  EXPECT_EQ(ZrgActorGetAttachedJoint(w), RG_ACTOR_JNT_RIGHT_WEAPON);
  EXPECT_EQ(w->m_pParent, a);
  EXPECT_EQ(RgVectorSize(a->m_pChildren), 1u);
  EXPECT_EQ(w->m_pZorvAct->parent, a->m_pZorvAct);
  EXPECT_EQ(a->m_pZorvAct->attach[0].joint, 83);
  // No joint is passed: the copy takes the one its source hangs on. The source itself stays on a.
  ZrgActor *d = DuplicateZrgActor(w, b);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->m_pMdl, w->m_pMdl) << "its own copy of the model";
  EXPECT_EQ(d->m_pTex, w->m_pTex) << "the texture read again: the same record";
  EXPECT_EQ(d->m_nCharID, w->m_nCharID);
  EXPECT_EQ(ZrgActorGetAttachedJoint(d), RG_ACTOR_JNT_RIGHT_WEAPON);
  EXPECT_EQ(d->m_pParent, b);
  EXPECT_EQ(d->m_pZorvAct->parent, b->m_pZorvAct);
  EXPECT_EQ(b->m_pZorvAct->attach[0].joint, 83);
  // An actor without engine actor: only parent and joint are recorded.
  ZrgActor *ghost = robot(99);
  const int engine_children = a->m_pZorvAct->child_count;
  ZrgActorAttachChild(a, ghost, RG_ACTOR_JNT_LEFT_WEAPON);
  EXPECT_EQ(ghost->m_pParent, a);
  EXPECT_EQ(ZrgActorGetAttachedJoint(ghost), RG_ACTOR_JNT_LEFT_WEAPON);
  EXPECT_EQ(a->m_pZorvAct->child_count, engine_children);
  // Four children at most: the fifth is refused.
  ZrgActor *more[3];
  // w and ghost already hang on a, so the first two of these bring it to four and more[2] is the
  // one refused. The refusal leaves the child's own parent and joint as they were.
  for (ZrgActor *&m : more) {
    m = robot(99);
    ZrgActorAttachChild(a, m, 0);
  }
  EXPECT_EQ(RgVectorSize(a->m_pChildren), 4u);
  EXPECT_EQ(more[2]->m_pParent, nullptr);
  EXPECT_EQ(ZrgActorGetAttachedJoint(more[2]), -1);
  // Detaching unhooks the engine actors; a stranger is warned about.
  ZrgActorDettachChild(a, w);
  EXPECT_EQ(w->m_pParent, nullptr);
  EXPECT_EQ(ZrgActorGetAttachedJoint(w), -1);
  EXPECT_EQ(w->m_pZorvAct->parent, nullptr);
  char want[64];
  snprintf(want, sizeof want, "cannot delete %p from %p\n", (void *)w, (void *)a);
  // w left the list with the call before, so this second detach finds nothing to remove.
  ZrgActorDettachChild(a, w);
  EXPECT_STREQ(rg_report_last(), want);
  // Disposing a parent lets its children go free.
  DisposeZrgActor(b);
  EXPECT_EQ(d->m_pParent, nullptr);
  // ghost and two of these still hang on a when they are disposed, so both orders are covered: the
  // parent first, as with b and d, and the children first.
  for (ZrgActor *m : more) DisposeZrgActor(m);
  DisposeZrgActor(ghost);
  DisposeZrgActor(d);
  DisposeZrgActor(w);
  DisposeZrgActor(a);
}

// World positions as the manipulators see them: the joint in the model space
// of the topmost engine actor, times that actor's joint 0.
struct V3 {
  // Doubles keep the rounding of these helpers far below the 1e-4 that the tests allow the game's
  // f32 results.
  double x, y, z;
};
V3 world(const sActor *e, int joint) {
  const sActor *top = e;
  while (top->parent) top = top->parent;
  // A carried weapon's matrices are already in the space of the robot that carries it, so only the
  // topmost actor's joint 0 is applied, and just once.
  const ZglMatrix &m = e->matrices[joint], &j0 = top->matrices[0];
  const double p[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
  V3 r;
  double *o[3] = {&r.x, &r.y, &r.z};
  // Vectors are rows here: the translation is row 3 of a matrix, and component c of the result
  // comes from column c.
  for (int c = 0; c < 3; ++c)
    *o[c] = p[0] * j0.m[0][c] + p[1] * j0.m[1][c] + p[2] * j0.m[2][c] + j0.m[3][c];
  return r;
}
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double len(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// The vector must not have length 0. For the cross products below this means that the aim may not
// be vertical.
V3 unit(V3 a) {
  const double l = len(a);
  return {a.x / l, a.y / l, a.z / l};
}

TEST_F(ZrgActorTest, MotionAndAConstraintPoseTheRobotAndTheDrawJobEntersIt) {
  ASSERT_TRUE(zt::nml_rig_reset());
  common_motions();
  ZrgActor *a = robot(0);
  ZrgActor *w = weapon();
  ASSERT_TRUE(a && w);
  ZrgMatrix local;
  ZrgUnitMatrix(&local);
  ZrgRotMatrixY(&local, &local, 0.5f);
  local.m[3][0] = 10, local.m[3][1] = 1.5f, local.m[3][2] = 5;
  ZrgActorSetLocal(a, &local);
  ZrgActorAttachChild(a, w, RG_ACTOR_JNT_LEFT_WEAPON);
  RgMatricesEffector *eff = ZrgActorCreateEffConstraint(a, 0, w);
  ASSERT_NE(eff, nullptr);
  EXPECT_EQ(a->m_auEffsNum[0], 1u);
  EXPECT_EQ(eff->m_bActive, 0) << "created inactive";
  // The twelve arm joints are joined by eleven links of 0.25, which is the length 11 * 0.25 = 2.75
  // expected between matrices 53 and 80 below.
  EXPECT_EQ(RgVectorSize(eff->m_pManiList), 12u + 2u) << "the arm's joints and the weapon's 1 and 2";
  EXPECT_EQ(ZrgActorCreateEffConstraint(a, 1, w) != nullptr, true);
  EXPECT_EQ(ZrgActorCreateEffConstraint(a, 2, w), nullptr);
  ZrgActorSetMotion(a, 0);
  // Placed from the local matrix: 1.5 lower, turned to atan2(-z.x, -z.z).
  for (int i = 0; i < 16; ++i) ZrgActorPassTime(a, 1.0f / 30);
  sActor *e = a->m_pZorvAct;
  // The local matrix has height 1.5 and the engine actor is placed 1.5 lower, which leaves 0.
  EXPECT_FLOAT_EQ(e->position.y, 0.0f);
  EXPECT_NEAR(e->rotation[1], atan2f(-local.m[2][0], -local.m[2][2]), 1e-6f);
  // The motion at 15/30 s: the body half way along x; the arm follows it and
  // the weapon hangs on its end, all unbent while the effectors are off.
  EXPECT_NEAR(e->matrices[1].m[3][0], 1.0f, 1e-5f);
  EXPECT_NEAR(e->matrices[53].m[3][0], 1.5f, 1e-5f);
  EXPECT_NEAR(e->matrices[80].m[3][0], 1.5f + 11 * 0.25f, 1e-5f);
  sActor *we = w->m_pZorvAct;
  EXPECT_NEAR(we->matrices[2].m[3][2], 1.0f, 1e-5f) << "the muzzle 1 ahead of the grip";
  // Aim the left arm at a target a quarter turn off its aim.
  const V3 root = world(e, 53), aim = sub(world(we, 2), root);
  // u and v are both at right angles to the aim and to each other. Their sum is then a quarter
  // turn off the aim and lies between them, so a turn about u or v alone would not reach it.
  const V3 u = unit(cross(aim, {0, 1, 0})), v = unit(cross(u, aim));
  const V3 dir = unit({u.x + v.x, u.y + v.y, u.z + v.z});
  const ZrgVector target = {(f32)(root.x + 3 * dir.x), (f32)(root.y + 3 * dir.y), (f32)(root.z + 3 * dir.z), 1};
  RgMatEffConstraintSetTarget(eff, &target);
  RgMatricesEffectorSetActivity(eff, 1);
  for (int i = 0; i < 4; ++i) ZrgActorPassTime(a, 1.0f / 30);
  // The effector is blended in over several passes. The checks below hold only at full blend, so
  // the test stops here if it is not reached.
  ASSERT_FLOAT_EQ(((RgMatEffConstraint *)eff)->m_fBlend, 1.0f);
  // The shoulder is read again because the motion went on moving the body during the four passes;
  // the line to the target starts from where it is now.
  const V3 root2 = world(e, 53), got = unit(sub(world(we, 2), root2));
  const V3 want = unit(sub({target.x, target.y, target.z}, root2));
  EXPECT_LT(len(sub(got, want)), 1e-4) << "the muzzle lies on the line from the shoulder to the target";
  EXPECT_NEAR(len(sub(world(we, 2), root2)), len(aim), 1e-4) << "the arm keeps its length";
  EXPECT_NEAR(len(sub(world(e, 80), root2)), 11 * 0.25, 1e-4);
  // Drawn through the draw job, in front of the camera: the robot and the
  // weapon it carries.
  zt::nml_rig_camera(0, {0, 2, 20, 1});
  ZrgUnitMatrix(&local);
  // The turn is atan2(-z.x, -z.z), so a unit matrix would turn the actor by half a circle. With -1
  // in x and z the angle is 0.
  local.m[2][2] = -1, local.m[0][0] = -1;
  ZrgActorSetLocal(a, &local);
  ZrgActorPassTime(a, 1.0f / 30);
  const s32 before = nml::s_nModel;
  ZrgActorDraw(a);
  RgDrawJob(InstanceOfRgDraw());
  // The robot is entered first and its weapon next. The test must stop if the count is wrong, as
  // the next line reads both entries.
  ASSERT_EQ(nml::s_nModel, before + 2);
  const NmlLayout *body = nml::s_apModelLayout[before], *gun = nml::s_apModelLayout[before + 1];
  EXPECT_EQ(body->model, e->model);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(body->place.m[3][c], e->matrices[0].m[3][c], 1e-5f) << "placed at its root";
  EXPECT_EQ(gun->model, we->model);
  EXPECT_TRUE(body->flags & NML_F_LOCAL_FOG) << "the studio's fog, debug flag 2 being on";
  EXPECT_FALSE(body->render_level & 16u);
  EXPECT_TRUE(gun->render_level & 16u) << "a carried weapon draws at render level 16";
  ZrgActorSetDraw(a, 0);
  ZrgActorDraw(a);
  RgDrawJob(InstanceOfRgDraw());
  // The weapon has not been hidden itself, yet the count stays the same: a hidden robot's children
  // are not drawn either.
  EXPECT_EQ(nml::s_nModel, before + 2) << "hidden";
  ZrgActorDisposeEffector(a, eff);
  EXPECT_EQ(a->m_auEffsNum[0], 0u);
  ZrgActorDisposeEffector(a, nullptr);
  DisposeZrgActor(w);
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, ABackWeaponIsReBasedOntoTheShouldersFirstFramePlace) {
  ZrgActor *a = robot(0);
  ZrgActor *w = weapon();
  ASSERT_TRUE(a && w);
  ZrgActorCheckPakaPaka(w);
  EXPECT_EQ(w->m_bPakaPaka, 0) << "not attached";
  ZrgActorAttachChild(a, w, RG_ACTOR_JNT_LEFT_WEAPON);
  // The check looks at the current attachment, so it has to be called after ZrgActorAttachChild;
  // before that it left the flag at 0.
  ZrgActorCheckPakaPaka(w);
  EXPECT_EQ(w->m_bPakaPaka, 1);
  EXPECT_EQ(w->m_nPakaJnt, 53);
  ZrgActorSetMotion(a, 2);
  auto pass = [&] {
    // The robot must pass first. Its pass poses the weapon along with the hand, and the weapon's
    // own pass then moves it back to the shoulder; the other way round, the robot's pass would
    // undo this.
    ZrgActorPassTime(a, 1.0f / 30);
    ZrgActorPassTime(w, 1.0f / 30);
  };
  pass();
  sActor *e = a->m_pZorvAct, *we = w->m_pZorvAct;
  // The weapon's joint 1 in the shoulder's frame, its joint 2 in joint 1's.
  auto rel = [](const ZglMatrix &child, const ZglMatrix &frame) {
    ZrgMatrix c, f, inv, r;
    memcpy(&c, &child, sizeof c);
    memcpy(&f, &frame, sizeof f);
    // The fourth elements of the first three rows are no part of the placement, so they are
    // cleared to keep them out of the inverse and the comparison.
    for (ZrgMatrix *m : {&c, &f}) m->m[0][3] = m->m[1][3] = m->m[2][3] = 0;
    ZrgInvMatrix(&inv, &f);
    // The inverse of the frame times the child gives the child as seen from the frame. If the two
    // move together as one rigid piece, this matrix does not change.
    ZrgMulMatrix(&r, &inv, &c);
    return r;
  };
  auto diff = [](const ZrgMatrix &x, const ZrgMatrix &y) {
    // The measure is the largest difference between any two matching elements.
    f32 d = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) d = std::fmax(d, std::fabs(x.m[i][j] - y.m[i][j]));
    return d;
  };
  // Taken after a single pass, with the motion at its first frame. This is the placement the
  // weapon must hold against the shoulder for the rest of the motion.
  const ZrgMatrix grip0 = rel(we->matrices[1], e->matrices[53]), muzzle0 = rel(we->matrices[2], we->matrices[1]);
  // The hand rises on the arm; the weapon stays at the shoulder.
  const V3 hand0 = sub(world(e, 80), world(e, 53));
  for (int i = 0; i < 15; ++i) pass();
  const V3 hand = sub(world(e, 80), world(e, 53));
  // Measured from the shoulder, so the body's own movement does not count. Without this the two
  // checks below would also pass if the arm had stood still.
  EXPECT_GT(len(sub(hand, hand0)), 0.4) << "the hand did move";
  EXPECT_LT(diff(rel(we->matrices[1], e->matrices[53]), grip0), 1e-4f);
  EXPECT_LT(diff(rel(we->matrices[2], we->matrices[1]), muzzle0), 1e-4f);
  ZrgActorDettachChild(a, w);
  DisposeZrgActor(w);
  // More than 64 joints: told, not re-based.
  ZrgActor *big = weapon("data\\robo\\vx\\vx_01");
  ASSERT_NE(big, nullptr);
  ZrgActorAttachChild(a, big, RG_ACTOR_JNT_LEFT_WEAPON);
  ZrgActorCheckPakaPaka(big);
  ZrgActorPassTime(a, 1.0f / 30);
  // The copy is taken between the two passes, as the robot's pass poses the child and only the
  // child's own pass could re-base it.
  const ZglMatrix before = big->m_pZorvAct->matrices[10];
  ZrgActorPassTime(big, 1.0f / 30);
  EXPECT_STREQ(rg_report_last(), "over 32 joint actor");
  EXPECT_EQ(memcmp(&before, &big->m_pZorvAct->matrices[10], sizeof before), 0);
  DisposeZrgActor(big);
  DisposeZrgActor(a);
}

TEST_F(ZrgActorTest, EffectorsAreCountedPerTypeAndCombinesPairTheTwoRobots) {
  ZrgActor *a = robot(0), *b = robot(0);
  ZrgActor *wa = weapon(), *wb = weapon();
  ASSERT_TRUE(a && b && wa && wb);
  EXPECT_EQ(ZrgActorCreateEffArmCombine(a, nullptr, wa, wb, 0), nullptr);
  EXPECT_STREQ(rg_report_last(), "pSrcActor != NIL");
  EXPECT_EQ(ZrgActorCreateEffArmCombine(a, b, nullptr, wb, 0), nullptr);
  EXPECT_STREQ(rg_report_last(), "pWpn != NIL");
  RgMatricesEffector *c = ZrgActorCreateEffArmCombine(a, b, wa, wb, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_nKind, RG_MAT_EFF_DOUBLE);
  EXPECT_EQ(RgVectorSize(c->m_pManiList), 12u + 2u);
  // Without the other robot's weapon only the arm's twelve joints are driven; the two extra ones
  // belong to that weapon. A null there is allowed, unlike a null source actor or a null weapon of
  // its own.
  EXPECT_EQ(RgVectorSize(ZrgActorCreateEffArmCombine(a, b, wa, nullptr, 1)->m_pManiList), 12u);
  EXPECT_EQ(ZrgActorCreateEffConstraint(a, 2, wa), nullptr);
  EXPECT_STREQ(rg_report_last(), "0 <= eEffID && eEffID < RG_ACTOR_EFF_TYPE_NUM");
  ZrgActor *ghost = robot(99);
  EXPECT_EQ(ZrgActorCreateEffConstraint(ghost, 0, wa), nullptr) << "no joint row for the character";
  // The two combines above do not count for type 0, so four constraints fit and the fifth is
  // refused.
  for (int i = 0; i < 4; ++i) ZrgActorCreateEffConstraint(a, 0, wa);
  EXPECT_EQ(ZrgActorCreateEffConstraint(a, 0, wa), nullptr);
  EXPECT_STREQ(rg_report_last(), "pActor->m_auEffsNum[eEffID] < 4");
  EXPECT_EQ(a->m_auEffsNum[0], 4u);
  // An effector not listed disposes nothing; a list left with four is told.
  RgMatricesEffector *stranger = CreateRgMatEffConstraint();
  ZrgActorDisposeEffector(a, stranger);
  EXPECT_STREQ(rg_report_last(), "eff over (0)->4");
  // The actor did not take the stranger, so it is still the test's to dispose.
  DisposeRgMatricesEffector(stranger);
  // The entries behind the removed one move up, so the effectors in use always fill the front of
  // the list: indices 0 to 2 are taken and 3 is null.
  ZrgActorDisposeEffector(a, a->m_apEffs[0][1]);
  EXPECT_EQ(a->m_auEffsNum[0], 3u);
  EXPECT_NE(a->m_apEffs[0][2], nullptr);
  EXPECT_EQ(a->m_apEffs[0][3], nullptr);
  // Running them all with the motion: nothing is read past a joint.
  ZrgActorSetMotion(a, 0);
  ZrgActorPassTime(a, 1.0f / 30);
  DisposeZrgActor(ghost);
  DisposeZrgActor(wa);
  DisposeZrgActor(wb);
  DisposeZrgActor(b);
  DisposeZrgActor(a);  // its remaining effectors with it
}

TEST_F(ZrgActorTest, LightDrawAndTransparencySettingsReachTheEngineActor) {
  ZglVector light[7];
  for (int i = 0; i < 7; ++i) light[i] = {0.1f * i, 0.2f, 0.3f, 1.0f};
  // The seven vectors are the ambient colour (0), three directions (1 to 3) and three colours (4
  // to 6). Light 0 thus gets colour x 0.1 * 4 = 0.4 and the direction along x.
  light[1] = {1, 0, 0, 0}, light[2] = {0, 1, 0, 0}, light[3] = {0, 0, 1, 0};
  ZrgActorEssence ess;
  InitZrgActorEssence(&ess, 0);
  ess.m_pLight = (const RgLight *)light;
  ZrgActor *a = CreateZrgActor(&ess);
  ASSERT_NE(a, nullptr);
  sActor *e = a->m_pZorvAct;
  EXPECT_FLOAT_EQ(e->lights.ambient.x, 0.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(e->lights.parallel[i].colour.x, 0.1f * (4 + i)) << i;
    // Direction i points along axis i, so reading x, y and z as an array lets d[i] be the
    // component that must be 1.
    const f32 *d = &e->lights.parallel[i].direction.x;
    EXPECT_NEAR(d[i], 1.0f, 1e-6f) << i;
  }
  ZrgActorSetLight(a, nullptr);
  sLightSet def;
  // Zeroed first because memcmp also compares bytes that zglLightSetDefault may not write.
  memset(&def, 0, sizeof def);
  zglLightSetDefault(&def);
  EXPECT_EQ(memcmp(&e->lights.parallel, &def.parallel, sizeof def.parallel), 0);
  // Replaces the shadow settings from creation, which were type 7 and size 48.
  ZrgActorSetLightCost(a);
  EXPECT_EQ(e->shadow_type, 9);
  EXPECT_EQ(e->shadow_size, 112);
  EXPECT_EQ(e->render_level, 18u);
  ZrgActorSetDraw(a, 0);
  EXPECT_TRUE(e->flags & ACT_F_HIDDEN);
  EXPECT_TRUE(e->draw_flags & 0x100u);
  ZrgActorSetDraw(a, 1);
  EXPECT_FALSE(e->flags & ACT_F_HIDDEN);
  ZrgActorSetTransparent(a, 0.25f);
  EXPECT_FLOAT_EQ(e->filter[0], 0.25f);
  EXPECT_TRUE(e->flags & 0x800u);
  EXPECT_EQ(e->alpha[0], 68u);
  EXPECT_EQ(e->alpha[1], 0u);
  EXPECT_EQ(e->draw_flags & 0x3u, 0x3u);
  ZrgActorSetDropWeapon(a);
  EXPECT_TRUE(e->flags & 0x400u);
  EXPECT_FALSE(e->flags & ACT_F_HIDDEN) << "a dropped weapon stays in sight while it fades";
  ZrgActorDebugDisp(a);
  ZrgMatrix m, back;
  ZrgUnitMatrix(&m);
  m.m[3][2] = 7;
  ZrgActorSetLocal(a, &m);
  // What comes back is the matrix as it was set, without the lowering and turning used to place
  // the engine actor.
  ZrgActorGetLocal(a, &back);
  EXPECT_EQ(memcmp(&m, &back, sizeof m), 0);
  DisposeZrgActor(a);
  // The second call recognises the disposed actor and reports its address.
  DisposeZrgActor(a);
  char want[64];
  snprintf(want, sizeof want, "already disposed ZrgActor %p", (void *)a);
  EXPECT_STREQ(rg_report_last(), want);
}

// The model rig's picture: the robot's hand carries a red quad, which its
// arm's constraint carries away from the arm's end.
class ZrgActorPixels : public ZrgActorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    ZrgActorTest::SetUp();
    // Without the draw system's fog: the picture shows the model's own colour.
    InstanceOfRgDebugFlags()->m_anFlag[2] = 0;
  }
  bool red_at(const V3 &p) {
    const u32 rgb = zt::nml_pixel_at(cam, sRender.draw_page, (f32)p.x, (f32)p.y, (f32)p.z);
    // Red is the lowest byte and has to be at least 0x40, while any green or blue at all fails:
    // 0x000080 counts as red, 0x000180 does not.
    return (rgb & 0xFF) >= 0x40 && (rgb & 0xFFFF00) == 0;
  }
  // The actor is handed to the draw list, the draw job enters its models and the step produces the
  // picture, so red_at() is asked only after all three.
  void draw(ZrgActor *a) {
    ZrgActorDraw(a);
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
  }
  sCamera *cam = nullptr;
};

TEST_F(ZrgActorPixels, TheConstraintCarriesTheDrawnHandAway) {
  ZrgActor *a = robot(0);
  ZrgActor *w = weapon();
  ASSERT_TRUE(a && w);
  ZrgActorAttachChild(a, w, RG_ACTOR_JNT_LEFT_WEAPON);
  RgMatricesEffector *eff = ZrgActorCreateEffConstraint(a, 0, w);
  ZrgMatrix local;
  ZrgUnitMatrix(&local);
  local.m[0][0] = -1, local.m[2][2] = -1;  // no turn: model +x is world +x
  local.m[3][0] = -3;
  ZrgActorSetLocal(a, &local);
  ZrgActorSetMotion(a, 0);
  ZrgActorPassTime(a, 1.0f / 30);
  sActor *e = a->m_pZorvAct;
  const V3 root = world(e, 53), hand0 = world(e, 80);
  // At the motion's start the shoulder is 0.5 and the hand another 2.75 along x, so the hand
  // stands at -3 + 3.25 = 0.25.
  EXPECT_NEAR(hand0.x, 0.25, 1e-4);
  EXPECT_NEAR(hand0.y, 0.0, 1e-4);
  draw(a);
  EXPECT_TRUE(red_at(hand0)) << "the hand at the arm's end";
  // A spot away from the hand must not be red, or a picture filled with red would pass the check
  // before.
  EXPECT_FALSE(red_at({hand0.x + 2, hand0.y + 2, 0}));
  // Straight up from the shoulder.
  const ZrgVector target = {(f32)root.x, (f32)root.y + 5, (f32)root.z, 1};
  RgMatEffConstraintSetTarget(eff, &target);
  RgMatricesEffectorSetActivity(eff, 1);
  for (int i = 0; i < 4; ++i) ZrgActorPassTime(a, 1.0f / 30);
  const V3 hand = world(e, 80);
  // The muzzle, not the hand, is brought onto the line to the target. It sits 1 to the side of an
  // arm of 2.75, so the arm leans by about 20 degrees and the hand rises about 2.6 instead of
  // 2.75.
  EXPECT_GT(hand.y, hand0.y + 2.0) << "the arm turned up";
  draw(a);
  EXPECT_TRUE(red_at(hand)) << "drawn where the constraint put it";
  EXPECT_FALSE(red_at(hand0)) << "gone from the arm's end";
  DisposeZrgActor(w);
  DisposeZrgActor(a);
}

}  // namespace

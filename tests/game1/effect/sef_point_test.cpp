// Effect points: the point codes against the context, actor nulls and
// weapon points from the skeleton's accessory joints (missing ones and
// ones past the joint array fall back to y 20, logged at most 200 times),
// and the parent matrices of followers.
#include "game1/effect/sef_point.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/actors/jnt.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_math.h"
#include "support/actor_skeleton.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/env_scope.h"

namespace {

using namespace zt_effect;

using Skeleton = zt::ActorSkeleton;

// Shares one skeleton between the tests, which put nulls on joints whose positions give their
// numbers away.
class Points : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    reset_schedulers();
    // The globals outlive a test, so each one starts from zeroed actors and map units and identity
    // matrices. The memset zeroes the scales too, hence the unit scale set below: a scale of 0
    // would collapse a matrix built from it and leave it without an inverse.
    memset(actor, 0, sizeof actor);
    memset(MapUnit, 0, sizeof MapUnit);
    zglMatrixUnit(&_battleData.actorMatrix);
    zglMatrixUnit(&_battleData.targetMatrix);
    for (sActor *a : {&actor[0], &actor[1]}) {
      a->id = 1;
      a->scale = {1.0f, 1.0f, 1.0f, 1.0f};
    }
  }
  // Compares x, y and z within float rounding but w exactly: a resolved point has w 1 even where
  // the offset passed in had w 0.
  static void expect_point(const ZglVector &v, f32 x, f32 y, f32 z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_EQ(v.w, 1.0f);
  }
  // Joint j stands at (j, 100 + j, -j), so the expected coordinates tell which joint was read.
  Skeleton skeleton;
};

TEST_F(Points, TheDamageNullOfTheTargetFollowsTheActorKind) {
  skeleton.attach(actor[1]);
  skeleton.null_at(15, 15);
  skeleton.null_at(14, 14);
  _battleData.request.target = &actor[1];
  struct Case {
    s16 kind;
    int joint;
  };
  // Kinds 0 and 1 read null 15, kinds 2 and 3 null 14. Each null sits on the joint of its own
  // number, so null 14 gives (14, 114, -14).
  static const Case cases[] = {{0, 15}, {1, 15}, {2, 14}, {3, 14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    _battleData.request.actorKind = c.kind;
    ZglVector v;
    sefGetPoint(&v, nullptr, SEF_PT_DAMAGE);
    expect_point(v, (f32)c.joint, 100.0f + (f32)c.joint, -(f32)c.joint);
  }
}

TEST_F(Points, TheActorsCodeGivesItsPositionOrTheOrigin) {
  const ZglVector zero = {0.0f, 0.0f, 0.0f, 0.0f};
  ZglVector v;
  sefGetPoint(&v, &zero, SEF_PT_ACTOR);
  expect_point(v, 0.0f, 0.0f, 0.0f);
  actor[0].position = {3.0f, 4.0f, 5.0f, 1.0f};
  _battleData.request.actor = &actor[0];
  const ZglVector angles = {0.0f, 0.0f, 0.0f, 0.0f};
  // Setting the position leaves _battleData.actorMatrix as it was, so the matrix is built here by
  // hand.
  sefCalcRotTransSMatrix(&angles, &actor[0].position, &actor[0].scale, &_battleData.actorMatrix);
  sefGetPoint(&v, &zero, SEF_PT_ACTOR);
  expect_point(v, 3.0f, 4.0f, 5.0f);
  const ZglVector up = {0.0f, 1.0f, 0.0f, 0.0f};
  sefGetPosition(&v, &up, SEF_PT_ACTOR);
  expect_point(v, 3.0f, 5.0f, 5.0f);
}

TEST_F(Points, EachRangeOfCodesResolvesAgainstItsActor) {
  skeleton.attach(actor[0]);
  skeleton.null_at(2, 10);
  _battleData.request.actor = &actor[0];
  _battleData.request.target = &actor[0];
  _battleData.request.weapon = &actor[0];
  _battleActor.centre = {7.0f, 8.0f, 9.0f, 1.0f};
  // The actor matrix turns +X onto +Z (a quarter turn about Y) and moves by 1 in y.
  ZglMatrix turn = {{{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}}};
  _battleData.actorMatrix = turn;
  const ZglVector off = {1.0f, 0.0f, 0.0f, 0.0f};
  struct Case {
    s32 code;
    f32 x, y, z;
  };
  // The offset (1, 0, 0) goes through the matrix as (0, 0, -1). Code 256 also takes the
  // translation, which gives (0, 1, -1). The 257 and 0x400 rows add just the turned offset to the
  // joint, so (10, 110, -10) becomes (10, 110, -11). In the 0x801 row the null itself goes through
  // the matrix, to (-10, 111, -10), and the offset is added unturned. The first six codes return
  // the bare offset, and code 5 adds it to the centre.
  static const Case cases[] = {
      {0, 1.0f, 0.0f, 0.0f},         {3, 1.0f, 0.0f, 0.0f},    {2048, 1.0f, 0.0f, 0.0f},
      {0x1003, 1.0f, 0.0f, 0.0f},    {200, 1.0f, 0.0f, 0.0f},  {300, 1.0f, 0.0f, 0.0f},
      {5, 8.0f, 8.0f, 9.0f},         {256, 0.0f, 1.0f, -1.0f},  // the actor matrix applied
      {257 + 2, 10.0f, 110.0f, -11.0f},  // null 2 at joint 10, the offset turned
      {0x400 + 3, 4.0f, 104.0f, -5.0f},  // weapon point 3 at joint 4
      {0x801 + 2, -10.0f + 1.0f, 111.0f, -10.0f},  // null 2 through the actor matrix, plus the offset
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    ZglVector v;
    sefGetPoint(&v, &off, c.code);
    expect_point(v, c.x, c.y, c.z);
  }
}

TEST_F(Points, FollowersReadTheActorsNullsInTheParentsSpace) {
  skeleton.attach(actor[0]);
  skeleton.null_at(0, 5);
  _battleData.request.actor = &actor[0];
  // While follow is set, actorMatrix holds the inverse of the parent's matrix. Code 257 is null 0,
  // here at (5, 105, -5), and the inverse takes 5 off x.
  _battleData.follow = 1;
  ZglMatrix inverse;
  zglMatrixUnit(&inverse);
  inverse.m[3][0] = -5.0f;  // the parent stands at x 5
  _battleData.actorMatrix = inverse;
  ZglVector v;
  sefGetPoint(&v, nullptr, 257);
  expect_point(v, 0.0f, 105.0f, -5.0f);
}

TEST_F(Points, AMissingNullFallsBackToHeightTwentyAndIsLoggedAtMost200Times) {
  skeleton.attach(actor[0]);
  skeleton.null_at(3, 42);  // past the joint array
  zt::EnvScope env("ZORV_PC_LOG_CAM", "1");
  zt::StderrCapture err;
  for (int i = 0; i < 250; ++i) {
    // Refilled on every pass so that y 20 can come from this call alone, while x and z have to
    // keep the caller's 6 and 7.
    ZglVector v = {6.0f, 1.0f, 7.0f, 1.0f};
    sefGetNullPosition(&v, &actor[0], i % 2 ? 3 : 4);  // null 4: no accessory
    ASSERT_EQ(v.x, 6.0f);
    ASSERT_EQ(v.y, 20.0f);
    ASSERT_EQ(v.z, 7.0f);
  }
  const std::string log = err.take();
  EXPECT_EQ(zt::occurrences(log, "-> fallback y=20"), 200u) << log.substr(0, 400);
  char line[160];
  snprintf(line, sizeof line, "sefGetNullPosition: actor %p null 4: joint -1 matrices %p -> fallback y=20",
           (void *)&actor[0], (void *)skeleton.matrices);
  EXPECT_NE(log.find(line), std::string::npos) << log.substr(0, 400);
  snprintf(line, sizeof line, "null 3: joint 42 matrices %p", (void *)skeleton.matrices);
  EXPECT_NE(log.find(line), std::string::npos);

  // An actor without joint matrices, a null above 15 and no actor.
  ZglVector v = {1.0f, 2.0f, 3.0f, 1.0f};
  sefGetNullPosition(&v, &actor[1], 0);
  EXPECT_EQ(v.y, 20.0f);
  v = {1.0f, 2.0f, 3.0f, 1.0f};
  // Neither of these two calls writes the point, unlike a missing null, which sets y to 20. The
  // fallback for actor[1] above came after the limit was reached, so the count below still reads
  // 200.
  sefGetNullPosition(&v, &actor[0], 16);
  sefGetNullPosition(&v, nullptr, 0);
  EXPECT_EQ(v.y, 2.0f) << "left unchanged";
  EXPECT_EQ(sef_point_logged_for_tests(), 200);
}

TEST_F(Points, WithoutTheVariableNothingIsLogged) {
  unsetenv("ZORV_PC_LOG_CAM");
  zt::StderrCapture err;
  ZglVector v = {};
  sefGetNullPosition(&v, &actor[0], 0);
  EXPECT_EQ(v.y, 20.0f);
  EXPECT_EQ(err.take().find("sefGetNullPosition"), std::string::npos);
}

TEST_F(Points, WeaponPointsUseTheFirstEightAccessories) {
  skeleton.attach(actor[0]);
  ZglVector v = {};
  sefGetWeaponPosition(&v, &actor[0], 7);
  expect_point(v, 8.0f, 108.0f, -8.0f);
  v = {2.0f, 0.0f, 3.0f, 1.0f};
  sefGetWeaponPosition(&v, &actor[1], 0);
  EXPECT_EQ(v.y, 20.0f);
  EXPECT_EQ(v.x, 2.0f);
  sefGetWeaponPosition(&v, &actor[0], 8);
  EXPECT_EQ(v.y, 20.0f) << "point 8 is none of them";
}

TEST_F(Points, AMotionNullMatrixIsTheJointsOrTheActorsOwn) {
  ZglMatrix m;
  // Without an actor the result is the identity, with a placed null a byte-for-byte copy of the
  // joint's matrix, and with a missing null a matrix that carries the actor's position.
  sefGetMotionNullMatrix(&m, nullptr, 0);
  EXPECT_EQ(memcmp(&m, &McMathUnitMatrix, sizeof m), 0);
  skeleton.attach(actor[0]);
  skeleton.null_at(1, 6);
  sefGetMotionNullMatrix(&m, &actor[0], 1);
  EXPECT_EQ(memcmp(&m, &skeleton.matrices[6], sizeof m), 0);
  actor[0].position = {1.0f, 2.0f, 3.0f, 1.0f};
  sefGetMotionNullMatrix(&m, &actor[0], 5);  // missing: the actor's matrix
  EXPECT_EQ(m.m[3][0], 1.0f);
  EXPECT_EQ(m.m[3][2], 3.0f);
}

TEST_F(Points, AParentMatrixIsMadeOnlyForFollowers) {
  EffectScheduler &s = _scheduler[0];
  s.actor = &actor[0];
  actor[0].position = {4.0f, 0.0f, 0.0f, 1.0f};
  actor[0].scale = {2.0f, 2.0f, 2.0f, 1.0f};
  ZglMatrix out, before;
  // Filled with a pattern so that a write to out shows. The context is copied for the same reason,
  // since the function can change both.
  memset(&out, 0x5A, sizeof out);
  before = out;
  const EffectContext context = _battleData;
  sefGetParentMatrix(&s, 0, &out);
  EXPECT_EQ(memcmp(&out, &before, sizeof out), 0) << "no flag 0x2: nothing changes";
  EXPECT_EQ(memcmp(&context, &_battleData, sizeof context), 0);

  // With the flag set the scheduler's actor is the parent: scale 2, x 4. The context receives that
  // matrix, its scale and, in actorMatrix, its inverse: scale 0.5 and x -4 * 0.5 = -2.
  s.flags = SEF_F_FOLLOW;
  sefGetParentMatrix(&s, 0, &out);
  EXPECT_EQ(out.m[3][0], 4.0f);
  EXPECT_EQ(out.m[0][0], 2.0f);
  EXPECT_EQ(memcmp(&_battleData.parentMatrix, &out, sizeof out), 0);
  EXPECT_FLOAT_EQ(_battleData.parentScale, 2.0f);
  EXPECT_FLOAT_EQ(_battleData.actorMatrix.m[3][0], -2.0f) << "the inverse";
  EXPECT_FLOAT_EQ(_battleData.actorMatrix.m[0][0], 0.5f);

  // A caster object on joint 3 of an actor, the joint alone (bit 15).
  s.actor = nullptr;
  skeleton.attach(actor[1]);
  sMapUnit &u = MapUnit[0];
  u.scale = {1.0f, 1.0f, 1.0f, 1.0f};
  u.position = {0.0f, 0.0f, 1.0f, 1.0f};
  u.parent = &actor[1];
  // The low bits hold the joint number. Joint 3 stands at (3, 103, -3) and the unit's own position
  // adds 1 to z, so the parent ends up at z -2.
  u.parent_joint = 0x8000 | 3;
  s.casterObject = &u;
  sefGetParentMatrix(&s, 0, &out);
  EXPECT_FLOAT_EQ(out.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(out.m[3][1], 103.0f);
  EXPECT_FLOAT_EQ(out.m[3][2], -3.0f + 1.0f);

  // Neither: the identity, and the context's parent with it.
  s.casterObject = nullptr;
  sefGetParentMatrix(&s, 0, &out);
  EXPECT_EQ(memcmp(&out, &McMathUnitMatrix, sizeof out), 0);
  EXPECT_EQ(memcmp(&_battleData.parentMatrix, &McMathUnitMatrix, sizeof out), 0);
  EXPECT_EQ(_battleData.parentScale, 1.0f);
}

}  // namespace

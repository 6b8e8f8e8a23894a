// The enemies' frame step on records laid out by hand: the player at the
// origin, an enemy ahead of him on +z.
#include "game2/field/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "game2/field/enemy_sense.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/ladder.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/runtime_natives.h"
#include "support/capture.h"
#include "game2/field/enemy_fixture.h"

namespace {

// These index uwamonoRecords. ENEMY is deliberately not 0, because the battle fields are zeroed by
// the memset in SetUp and a 0 would look the same as a field that was never written.
constexpr s32 PLAYER = 0, ENEMY = 2;
// A bit of the record's own flags, not of the AI record's. With it set, contact reaches 0.3 beyond
// touching instead of 0.1.
constexpr u32 HELD = 0x00400000;

// Tests with a table of cases call SetUp again inside their loop, so it has to restore whatever a
// case may have changed: the game work, the current player index and both records.
class Enemy : public ::testing::Test {
 protected:
  void SetUp() override {
    uwamono_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    // For battleRequest the value 0 is already a request, so the zeroed structure alone would look
    // like a pending battle; -1 stands for none.
    gameWork.battleRequest = -1;
    gameWork.entryPoint = -1;
    gameWork.timeAttackState = 1;
    uwamonoLadderState = 0;
    place(PLAYER, 0.0f);
    uwamonoCurrentIndex = PLAYER;
    place(ENEMY, 0.0f);
    e().flags = ENEPC_ENEMY;
    e().algorithm = 8;
    e().state = 7;  // a state without behaviour: it stands
    // -1 marks an empty place in the group, whereas 0 would count as a set's number.
    for (s16 &id : e().battleGroup) id = -1;
  }
  void TearDown() override { uwamono_reset_for_tests(); }
  void place(s32 i, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.position = {0, 0, z, 1};
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    // The x value is the radius. Two characters of 0.25 touch when their centres are 0.5 apart,
    // the figure meets_at builds on.
    r.collisionSize = {0.25f, 1.7f, 0.25f, 1};
    // A record keeps the AI state it already has, so placing it a second time moves it without
    // taking another state.
    if (!r.aiState) r.aiState = uwamono_take_state(i);
  }
 public:
  // Public because the case lambdas reach it through an Enemy &, and a derived test class may not
  // use a protected member through its base.
  EnepcRecord &e() { return *uwamonoRecords[ENEMY].aiState; }
  // The frame at the enemy `gap` beyond touching distance: whether it met him.
  bool meets_at(f32 gap) {
    // Cleared before the frame, so the answer speaks for this call and not for a meeting left over
    // from an earlier one.
    gameWork.battleRequest = -1;
    // 0.5 is the sum of the two radii of 0.25. A gap of 0.09 puts the enemy at z 0.59, which still
    // meets; 0.11 puts it at 0.61, which does not.
    uwamonoRecords[ENEMY].position.z = 0.5f + gap;
    ACT_updateEnemy(&uwamonoRecords[ENEMY]);
    return gameWork.battleRequest != -1;
  }
};

// The gaps lie just either side of each limit, not on it, so float rounding cannot decide a case.
// The gap of 0.25 is tried with and without HELD, which shows that the flag alone makes the
// difference.
TEST_F(Enemy, ContactReachesTenthBeyondTouchingAndHeldOnesThreeTenths) {
  const struct {
    u32 flags;
    f32 gap;
    bool meets;
  } cases[] = {{0, 0.0f, true},    {0, 0.09f, true},    {0, 0.11f, false},  {0, 0.25f, false},
               {HELD, 0.25f, true}, {HELD, 0.29f, true}, {HELD, 0.31f, false}};
  for (const auto &c : cases) {
    uwamonoRecords[ENEMY].flags = c.flags;
    EXPECT_EQ(meets_at(c.gap), c.meets) << c.flags << " " << c.gap;
  }
  // meets_at does not clear battleObject, so after the last case, which misses, it still holds the
  // enemy from the meeting at 0.29.
  EXPECT_EQ(gameWork.battleObject, ENEMY);
}

// A gap of 0 meets when nothing interferes, so a miss here can only come from the one condition
// that the case sets.
TEST_F(Enemy, NoContactWhenSomethingStopsTheEnemysFrame) {
  const struct {
    const char *why;
    void (*set)(Enemy &);
  } cases[] = {
      {"algorithm 0", [](Enemy &t) { t.e().algorithm = 0; }},
      {"algorithm 0, held", [](Enemy &t) {
         t.e().algorithm = 0;
         uwamonoRecords[ENEMY].flags = HELD;
       }},
      {"the field is paused", [](Enemy &) { gameWork.flags |= GAME_FLAG_PAUSE; }},
      {"dormant", [](Enemy &) { uwamonoRecords[ENEMY].flags = UWAMONO_DORMANT; }},
      {"grace after a battle", [](Enemy &) { gameWork.battleGrace = 30; }},
      {"out of his height", [](Enemy &) { uwamonoRecords[ENEMY].position.y = 1.8f; }},
      {"it is the player's own record", [](Enemy &) { uwamonoCurrentIndex = ENEMY; }},
  };
  for (const auto &c : cases) {
    // Undoes the previous case. A pause flag or grace period left standing would make the
    // following cases pass for the wrong reason.
    SetUp();
    c.set(*this);
    EXPECT_FALSE(meets_at(0.0f)) << c.why;
  }
  // The counterpart to the 1.8 case: the characters are 1.7 high, so at y 1.6 their heights still
  // overlap and the same frame meets him.
  SetUp();
  uwamonoRecords[ENEMY].position.y = 1.6f;  // within his height
  EXPECT_TRUE(meets_at(0.0f));
}

TEST_F(Enemy, TheCooldownRunsDownEachFrame) {
  e().cooldown = 2;
  // The third frame finds the cooldown at 0 and leaves it there; it must not go on to -1.
  for (s16 want : {1, 0, 0}) {
    ACT_updateEnemy(&uwamonoRecords[ENEMY]);
    EXPECT_EQ(e().cooldown, want);
  }
}

// The counts are exact at both ends: a pause of 1 runs one frame, not none or two. The alerted
// state runs 15 frames although the stored counts are 0, so its length does not come from the
// record.
TEST_F(EnemyOnGround, StatesRunExactlyTheirFrames) {
  const struct {
    const char *what;
    u8 state;
    s16 frames;
    s32 runs;
    u8 next;
  } cases[] = {
      {"a pause of 5", ENEPC_PAUSE, 5, 5, ENEPC_ROUTE},
      {"a pause of 1", ENEPC_PAUSE, 1, 1, ENEPC_ROUTE},
      {"a threat of 7", ENEPC_THREAT, 7, 7, ENEPC_ROUTE},
      {"alerted", ENEPC_ALERTED, 0, 15, ENEPC_CHASE},
  };
  for (const auto &c : cases) {
    SetUp();
    e().algorithm = 8;
    // Both counts get the same number, so one table serves the pause and the threat alike.
    e().pauseFrames = e().threatFrames = c.frames;
    move(PLAYER, 7.5f, 7.5f);  // far off: no contact, and blind anyway
    Enemy_ActionReady(ENEMY, c.state);
    EXPECT_EQ(frames_in(c.state), c.runs) << c.what;
    EXPECT_EQ(e().state, c.next) << c.what;
  }
}

// pauseFrames is 20, yet a single frame leads from ENEPC_INIT through to the route. The initial
// pause has a duration of 0 and does not use the record's count.
TEST_F(EnemyOnGround, TheFirstStateInitialisesAndPausesOneFrame) {
  e().algorithm = 8;
  e().pauseFrames = 20;
  e().state = ENEPC_INIT;
  // A source inside the range that Enemy_Init marks as an enemy. The flags are cleared next, so
  // the bit tested at the end must have been set by the initialisation.
  enemy().source = 0x18000;
  e().flags = 0;
  frame();
  EXPECT_EQ(e().state, ENEPC_ROUTE) << "the first pause lasts one frame";
  EXPECT_TRUE(e().flags & ENEPC_ENEMY);
}

// Everything that could set the enemy going is supplied: wide sight, a route, a yaw to turn to and
// a player in contact. The values are compared exactly because not even a small change is allowed.
TEST_F(EnemyOnGround, AlgorithmZeroNeverMovesTurnsSeesOrTouches) {
  e().algorithm = 0;
  e().sightRange = 10.0f;
  e().sightAngle = 6.0f;
  e().authoredCount = 2;
  e().authoredRoute[0] = {3, 0, 5, 1};
  e().authoredRoute[1] = {5, 0, 5, 1};
  e().state = ENEPC_ROUTE;
  // The actor's rotation is still 0, so any turning towards this yaw would show in rotation[1].
  enemy().actor->targetYaw = 1.0f;
  move(PLAYER, 3, 3.5f);  // touching it, in front
  for (s32 i = 0; i < 50; ++i) frame();
  EXPECT_EQ(enemy().position.x, 3.0f);
  EXPECT_EQ(enemy().position.z, 3.0f);
  EXPECT_EQ(enemy().actor->rotation[1], 0.0f);
  EXPECT_EQ(e().state, ENEPC_ROUTE);
  EXPECT_EQ(gameWork.battleRequest, -1);
  // The same enemy with an algorithm notices him.
  e().algorithm = 8;
  // Two units ahead, he is in sight but well out of contact, so noticing him is the event being
  // tested.
  move(PLAYER, 3, 5.0f);
  e().state = ENEPC_PAUSE;
  // A long pause, so that it cannot run out in this frame. Running out would lead to the route,
  // not to ENEPC_ALERTED.
  e().stateDuration = 100;
  frame();
  EXPECT_EQ(e().state, ENEPC_ALERTED);
}

// The legs are 1, 2, 1 and 2 units long. At 0.05 a frame a lap takes about 120 frames, so 400
// frames go round several times and pass the wrap from point 3 back to 0.
TEST_F(EnemyOnGround, WalksItsLoopedRouteInOrder) {
  e().algorithm = 8;
  const ZglVector pts[4] = {{3, 0, 3, 1}, {2, 0, 3, 1}, {2, 0, 5, 1}, {3, 0, 5, 1}};
  for (s32 i = 0; i < 4; ++i) e().authoredRoute[i] = pts[i];
  e().authoredCount = 4;
  e().walkSpeed = 0.05f;
  move(PLAYER, 7.5f, 0.5f);
  Enemy_ActionReady(ENEMY, ENEPC_ROUTE);
  std::string seen;
  // No route point has this number, so the first one is recorded as well.
  s16 last = -1;
  for (s32 f = 0; f < 400; ++f) {
    frame();
    // A digit is added when the point changes, not on each frame. With four points every number is
    // a single digit, so the text can be compared by position.
    if (e().routePoint != last) seen += std::to_string(last = e().routePoint);
    ASSERT_EQ(e().state, ENEPC_ROUTE);
  }
  EXPECT_EQ(seen.substr(0, 5), "12301") << seen;
  EXPECT_EQ(e().routeCount, 4);
}

// Seen from the player at z 0.5 the points are 0.5, 4.5 and 2.5 away, so the enemy already stands
// on the farthest, point 1, and has nowhere better to go.
TEST_F(EnemyOnGround, EscapeAtTheFarthestPointStandsAndThinksAgain) {
  e().algorithm = 12;
  e().route[0] = {3, 0, 1, 1};
  e().route[1] = {3, 0, 5, 1};  // the farthest from him
  e().route[2] = {3, 0, 3, 1};
  e().routeCount = 3;
  e().routePoint = 1;
  move(ENEMY, 3, 5);
  move(PLAYER, 3, 0.5f);
  Enemy_ActionReady(ENEMY, ENEPC_ESCAPE);
  for (s32 i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(e().stateCounter, 0) << "the leg starts again each frame";
    EXPECT_EQ(e().routePoint, 1);
    EXPECT_EQ(enemy().position.z, 5.0f);
  }
  // The player comes round: the point ahead is farther now, it runs.
  move(PLAYER, 3, 7.5f);
  // From z 7.5 the distances are 6.5, 2.5 and 4.5, so point 0 wins. The enemy sets off towards z 1
  // in this same frame, which is why its z has already dropped below 5.
  frame();
  EXPECT_EQ(e().routePoint, 0) << "the point behind is the farthest now";
  EXPECT_EQ(e().previousPoint, 1);
  EXPECT_LT(enemy().position.z, 5.0f);
}

// With a count of 0 there is no entry to pick as a goal. Both states have to cope by staying where
// they are, without switching to another state.
TEST_F(EnemyOnGround, WithoutRoutePointsEscapeAndTheRouteChaseStandStill) {
  for (u8 state : {ENEPC_ESCAPE, ENEPC_ROUTE_CHASE}) {
    SetUp();
    e().algorithm = 12;
    e().routeCount = 0;
    Enemy_ActionReady(ENEMY, state);
    for (s32 i = 0; i < 3; ++i) frame();
    EXPECT_EQ(enemy().position.x, 3.0f) << (int)state;
    EXPECT_EQ(enemy().position.z, 3.0f) << (int)state;
    EXPECT_EQ(e().state, state);
  }
}

// A goal 2.5 away is far and triples the step; one 0.8 away is near and does not. On a trail the
// step is repeated within the frame: 8 times 3 gives 24 when far, 16 times 1 gives 16 when near.
TEST_F(EnemyOnGround, ChaseStepsTripleFarAndTrailsRunEightOrSixteenTimes) {
  const struct {
    const char *what;
    bool trail;
    f32 goal_z;  // the player / the trail entry, from the enemy at z 3
    f32 times;
  } cases[] = {
      {"direct, far", false, 5.5f, 3.0f},
      {"direct, near", false, 3.8f, 1.0f},
      {"trail, far", true, 5.5f, 24.0f},
      {"trail, near", true, 3.8f, 16.0f},
  };
  for (const auto &c : cases) {
    SetUp();
    e().algorithm = 8;
    constexpr s32 LEADER = 5;
    place(LEADER, 7.5f, 7.5f);
    if (c.trail) {
      enemy().parent = LEADER;
      e().trail[0] = {3, 0, c.goal_z, 1};
      e().trail[1] = {3, 0, c.goal_z + 1, 1};
      // A second entry beyond the first, so reaching the first does not empty the trail.
      e().trailRead = 0;
      e().trailWrite = 2;
      // The player is moved out of the way, so the distance that counts is the one to the trail
      // entry.
      move(PLAYER, 0.5f, 7.5f);
    } else {
      move(PLAYER, 3, c.goal_z);
    }
    e().chaseGoal = {3, 0, c.goal_z, 1};
    Enemy_ActionReady(ENEMY, ENEPC_CHASE);
    enemy().actor->targetYaw = 0.0f;  // looking along +z for the trail's check
    EXPECT_NEAR(moved_by_a_frame(), c.times * e().chaseSpeed, 1e-4f) << c.what;
    EXPECT_EQ(e().state, ENEPC_CHASE) << c.what;
  }
}

// Equal read and write indexes mean an empty ring, so a full one must stop short of letting them
// meet again.
TEST_F(EnemyOnGround, TheTrailRingKeepsAtMost127Positions) {
  constexpr s32 LEADER = 5;
  place(LEADER, 7.5f, 7.5f);
  e().algorithm = 8;
  e().chaseSpeed = 0.0f;  // it stands while he runs on
  enemy().parent = LEADER;
  e().trail[0] = {3, 0, 4, 1};
  e().trailRead = e().trailWrite = 0;
  e().trailWrite = 1;
  e().chaseGoal = e().trail[0];
  Enemy_ActionReady(ENEMY, ENEPC_CHASE);
  enemy().actor->targetYaw = 0.0f;
  for (s32 i = 0; i < 300; ++i) {
    // The leader jumps one unit every frame, giving a new position to record each time. 300 of
    // them are far more than the ring may hold.
    move(LEADER, 7.5f, i % 2 ? 7.5f : 6.5f);
    frame();
    ASSERT_EQ(e().state, ENEPC_CHASE);
  }
  // Adding ENEPC_TRAIL before the remainder keeps the count positive when the write index has
  // wrapped round below the read index.
  EXPECT_EQ((e().trailWrite - e().trailRead + ENEPC_TRAIL) % ENEPC_TRAIL, 127);
}

// The player is 4.5 away and the give-up distance is 2, so the first frame already ends the chase.
// With no homing nodes to lead it back, the algorithm changes from 8 to 1.
TEST_F(EnemyOnGround, ALostChaseWithoutHomingNodesRoams) {
  e().algorithm = 8;
  e().threatFrames = 10;
  e().giveUpDistance = 2.0f;
  move(PLAYER, 3, 7.5f);  // beyond the give-up distance
  e().chaseGoal = uwamonoRecords[PLAYER].position;
  Enemy_ActionReady(ENEMY, ENEPC_CHASE);
  frame();
  EXPECT_EQ(e().state, ENEPC_THREAT);
  EXPECT_EQ(e().algorithm, 1) << "roaming";
  // The full 60 is still there at the end of the frame that sets it; the countdown begins with the
  // next one.
  EXPECT_EQ(e().cooldown, 60) << "sight rests 60 frames";
  EXPECT_FALSE(e().actorBits & ENEPC_ACT_HOMING);
}

// The sources bracket the enemy range: 0x18000 and 0x1901E are inside, 0x17FFF and 0x1901F just
// outside. A pause count of 1 is raised to 2 and counts above 7 are lowered to 7, but 0 stays 0
// and switches the cycle off.
TEST_F(EnemyOnGround, InitClampsTheCyclesAndMarksOneSlotEach) {
  const struct {
    s32 source;
    s16 pause, threat;
    s16 want_pause, want_threat;
    bool enemy;
  } cases[] = {
      {0x18000, 1, 0, 2, 0, true},  {0x1901E, 9, 7, 7, 7, true}, {0x17FFF, 4, 3, 4, 3, false},
      {0x1901F, 0, 12, 0, 7, false},
  };
  for (const auto &c : cases) {
    SetUp();
    enemy().source = c.source;
    e().pauseCount = c.pause;
    e().threatCount = c.threat;
    e().pauseFrames = 20;
    // Stale values, so that the zeros expected below prove a reset.
    e().routePoint = 9;
    e().recoilFrames = 5;
    Enemy_Init(ENEMY);
    EXPECT_EQ(e().pauseCount, c.want_pause) << c.source;
    EXPECT_EQ(e().threatCount, c.want_threat) << c.source;
    EXPECT_EQ((e().flags & ENEPC_ENEMY) != 0, c.enemy) << c.source;
    // k 0 is the pause row, k 1 the threat row. The marked slot lies between 1 and the clamped
    // count, so slot 0 stays unmarked; a count of 0 marks nothing.
    for (s32 k = 0; k < 2; ++k) {
      const u8 *slots = k ? e().threatSlots : e().pauseSlots;
      const s32 n = k ? c.want_threat : c.want_pause;
      s32 marked = 0;
      for (s32 i = 0; i < ENEPC_CYCLE_SLOTS; ++i) {
        if (!slots[i]) continue;
        ++marked;
        EXPECT_GE(i, 1);
        EXPECT_LE(i, n);
      }
      EXPECT_EQ(marked, n > 0 ? 1 : 0) << c.source << " cycle " << k;
    }
    EXPECT_EQ(e().state, ENEPC_PAUSE);
    // pauseFrames is 20, but the pause after initialisation does not take its length from it.
    EXPECT_EQ(e().stateDuration, 0);
    EXPECT_EQ(e().routePoint, 0);
    EXPECT_EQ(e().recoilFrames, 0);
  }
}

// Enemy_Init is not there to lower the 12, so the draw itself must limit it to 7. A mark beyond
// the pause row would show up in the threat row, which has to stay zero throughout.
TEST_F(EnemyOnGround, CycleCountsStoredWithoutInitDrawWithinTheirSlots) {
  e().algorithm = 8;
  e().pauseCount = 12;  // a script's value, no Enemy_Init after it
  e().pauseFrames = 1;
  e().authoredRoute[0] = {3, 0, 3, 1};
  e().authoredCount = 1;
  move(PLAYER, 7.5f, 0.5f);
  s32 pauses = 0;
  for (s32 i = 0; i < 400; ++i) {
    // A pause interrupts the walk, so the route is started again and the pause counted. Without
    // the check that some occurred, the loop could pass without having drawn anything.
    if (e().state != ENEPC_ROUTE) Enemy_ActionReady(ENEMY, ENEPC_ROUTE), ++pauses;
    e().stateCounter = 0;  // a new leg every frame
    frame();
    for (u8 slot : e().threatSlots) ASSERT_EQ(slot, 0) << "a pause slot drawn past the row";
    // The cursor counts from 0, so seven slots give 0 to 6.
    ASSERT_LT(e().cycleCursors[0], 7);
  }
  EXPECT_GT(pauses, 0);
  // Here 0 becomes 2, unlike in Enemy_Init, where a pause count of 0 is kept as it is.
  for (s32 c : {-3, 0, 1, 2, 5, 7, 8, 300}) EXPECT_EQ(enemy_cycle_count((s16)c), c < 2 ? 2 : c > 7 ? 7 : c);
}

TEST_F(EnemyOnGround, TheStopRangeClampPutsItOnTheEdgeFacingHome) {
  e().home = {3, 0, 3, 1};
  // The edge lies 0.35 inside stopRadius. From z 6, three units from home, the enemy is therefore
  // put back to z 5.
  e().stopRadius = 2.35f;  // the edge 2.0 from home
  move(ENEMY, 3, 6);
  uwamonoClampToStopRange(ENEMY);
  EXPECT_NEAR(enemy().position.z, 5.0f, 1e-5f);
  EXPECT_NEAR(enemy().position.x, 3.0f, 1e-5f);
  // Facing home means looking along -z, which is either pi or -pi; the sign does not matter.
  EXPECT_NEAR(std::fabs(enemy().actor->targetYaw), 3.14159265f, 1e-4f);
  move(ENEMY, 3, 4);  // inside: stays
  uwamonoClampToStopRange(ENEMY);
  EXPECT_EQ(enemy().position.z, 4.0f);
}

TEST_F(EnemyOnGround, AStepIsStoppedByWallsAndOthers) {
  e().algorithm = 8;
  // Free.
  const ZglVector ahead = {3, 0, 5, 1};
  EXPECT_EQ(uwamonoMoveAlongHeading(ENEMY, &ahead, 0.1f), 1);
  EXPECT_NEAR(enemy().position.z, 3.1f, 1e-4f);
  // Another character where the step ends: back where it was.
  place(6, 3, 3.5f);
  // 0 reports a blocked step. The step is taken back whole, so z is still the 3.1 reached by the
  // free one.
  EXPECT_EQ(uwamonoMoveAlongHeading(ENEMY, &ahead, 0.1f), 0);
  EXPECT_NEAR(enemy().position.z, 3.1f, 1e-4f);
  // The wall cells at x 6.
  move(ENEMY, 5.7f, 1.5f);
  enemy().actor->ground.wallGroup = 1;
  const ZglVector wall = {7.5f, 0, 1.5f, 1};
  // Unhindered, the step would end at x 6.2, past the wall. The check that follows asks just for x
  // below 6, not for a return to 5.7.
  EXPECT_EQ(uwamonoMoveAlongHeading(ENEMY, &wall, 0.5f), 0);
  EXPECT_LT(enemy().position.x, 6.0f);
}

TEST_F(EnemyOnGround, ANewCharacterStartsWithTheCreationsDefaults) {
  zt::StderrCapture err;  // no disc: made without its model
  const s32 i = uwamonoCreateRecord(77, UWAMONO_CHARACTER, 0x10001, -1, -1);
  ASSERT_GE(i, 0);
  const EnepcRecord *e = uwamonoRecords[i].aiState;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->recordIndex, i);
  // The home is a fixed default rather than the place where the character stands; the Algorithm
  // native is what moves it there.
  EXPECT_EQ(e->home.x, -2.5f);
  EXPECT_EQ(e->home.z, 10.0f);
  EXPECT_EQ(e->stopRadius, 3.0f);
  EXPECT_EQ(e->walkSpeed, 0.02f);
  EXPECT_EQ(e->chaseSpeed, 0.04f);
  EXPECT_FLOAT_EQ(e->sightAngle, 3.1415927f / 3);
  EXPECT_EQ(e->sightRange, 5.0f);
  EXPECT_EQ(e->hearingRange, 0.0f);
  EXPECT_EQ(e->pauseFrames, 20);
  EXPECT_EQ(e->threatCount, 4);
  EXPECT_EQ(e->algorithm, 0) << "inactive until a script says otherwise";
  EXPECT_EQ(e->uniqueMotions[255][3], -1);
  EXPECT_EQ(e->lookAtTarget, -1);
  for (s32 k = 0; k < ENEPC_DEFAULT_MOTIONS; ++k) EXPECT_EQ(e->defaultMotions[k], k);
  EXPECT_EQ(e->defeatIndex, -1) << "no key row: no defeated flag";
  // A persistent character's record is the script's to fill.
  const s32 j = uwamonoCreateRecord(78, UWAMONO_PERSISTENT, 0x10001, -1, -1);
  ASSERT_GE(j, 0);
  EXPECT_EQ(uwamonoRecords[j].aiState->stopRadius, 0.0f);
  // Made from a key row: that row's defeated flag.
  UwamonoKeyRow rows[3] = {};
  // The keys are 30, 31 and 32, so asking for key 32 finds row 2, and that row index becomes the
  // defeat index.
  for (s32 k = 0; k < 3; ++k) rows[k].key = (s16)(30 + k), rows[k].model = 0x10001;
  mapObjectResources[UWAMONO_KEY_ROW_RESOURCE] = rows;
  mapObjectResourceBytes[UWAMONO_KEY_ROW_RESOURCE] = sizeof rows;
  const s32 m = uwamonoCreateRecord(79, UWAMONO_CHARACTER, -1, 32, -1);
  // rows is a local array, so the table must let go of it. This happens before the assertion,
  // because a failed one leaves the test at once and would keep a dangling pointer.
  mapObjectResources[UWAMONO_KEY_ROW_RESOURCE] = nullptr;
  mapObjectResourceBytes[UWAMONO_KEY_ROW_RESOURCE] = 0;
  ASSERT_GE(m, 0);
  EXPECT_EQ(uwamonoRecords[m].aiState->defeatIndex, 2);
}

// The enemy beaten in battle: without a "together" list it goes itself,
// with one every listed object goes instead; each is marked in the row
// flags its game flags name, when its defeat index lies among them.
TEST_F(EnemyOnGround, TheBeatenEnemyOrItsTogetherListIsMarkedDefeatedAndReleased) {
  constexpr s32 A = 5, B = 6;
  const struct {
    const char *what;
    s32 together[ENEPC_TOGETHER];
    // 512 lies past the flag rows: the enemy is still released, but nothing may be written for it.
    s32 defeat;  // of the enemy and of A and B
    bool second;  // the second row-flag set
    bool enemy_gone, a_gone;
    s32 flag;  // marked, -1 none
  } cases[] = {
      {"alone", {-1, -1, -1, -1}, 7, false, true, false, 7},
      {"alone, the second flag set", {-1, -1, -1, -1}, 7, true, true, false, 7},
      {"no key row", {-1, -1, -1, -1}, -1, false, true, false, -1},
      {"a defeat index beyond the rows", {-1, -1, -1, -1}, 512, false, true, false, -1},
      {"a list without it", {-1, A, -1, 300}, 9, false, false, true, 9},
      {"a list with it", {ENEMY, -1, A, -1}, 9, false, true, true, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    place(A, 5, 5);
    place(B, 5, 6);
    for (s32 i : {(s32)ENEMY, A, B}) {
      uwamonoRecords[i].aiState->defeatIndex = c.defeat;
      // The enemy, A and B carry the same list and defeat index, so one flag is expected however
      // many of them go. Entries of -1, and 300 past the record table, are skipped.
      memcpy(uwamonoRecords[i].aiState->together, c.together, sizeof c.together);
    }
    if (c.second) gameWork.flags |= GAME_FLAG_ROW_FLAGS_2;
    uwamonoReleaseChildren(ENEMY);
    EXPECT_EQ(uwamonoRecords[ENEMY].state == UWAMONO_FREE, c.enemy_gone);
    EXPECT_EQ(uwamonoRecords[A].state == UWAMONO_FREE, c.a_gone);
    EXPECT_EQ(uwamonoRecords[B].state, UWAMONO_CHARACTER) << "not listed";
    EXPECT_EQ(uwamonoRecords[PLAYER].state, UWAMONO_CHARACTER);
    // Both sets are checked in full, so a mark in the wrong row or the wrong set is caught. A flag
    // of -1 matches no row.
    for (s32 k = 0; k < (s32)GAME_WORK_FLAG_ROWS; ++k) {
      EXPECT_EQ(gameWork.rowFlags[k], !c.second && k == c.flag) << k;
      EXPECT_EQ(gameWork.rowFlags2[k], c.second && k == c.flag) << k;
    }
  }
  // No enemy (a battle of the script's own), or an index past the table.
  SetUp();
  // 9 is a valid index, but nothing has been placed there.
  for (s32 object : {-1, 256, 9}) uwamonoReleaseChildren(object);
  EXPECT_EQ(uwamonoRecords[ENEMY].state, UWAMONO_CHARACTER);
  EXPECT_EQ(uwamonoRecords[PLAYER].state, UWAMONO_CHARACTER);
}

}  // namespace

// Encounters, homing nodes and the enemies in the way, on records laid out
// by hand: the player at the origin facing +z.
#include "game2/field/enemy_sense.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/uwamono.h"
#include "game2/field/enemy_fixture.h"
#include "support/capture.h"

namespace {

// Checks how enemies notice, touch and look at the player, and how they find the way home.
// EnemySense lays records out by hand without actors and calls the sensing functions directly;
// SenseOnGround adds a floor and actors, so its tests can also run whole frames. Results are read
// back from gameWork and from the enemy's EnepcRecord, which the functions under test share.
// Several loops call SetUp again for each case, since one case's flags and state would otherwise
// decide the next.
constexpr s32 PLAYER = 0, ENEMY = 3;
constexpr f32 PI = 3.14159265f;

class EnemySense : public ::testing::Test {
 protected:
  void SetUp() override {
    uwamono_reset_for_tests();
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    // An arbitrary value that is no index used here, so an untouched battleObject can be told from
    // a written one.
    gameWork.battleObject = 77;
    gameWork.entryPoint = -1;
    gameWork.timeAttackState = 1;
    uwamonoLadderState = 0;
    place(PLAYER, {0, 0, 0, 1}, 0.0f);
    uwamonoCurrentIndex = PLAYER;
    place(ENEMY, {0, 0, 0.5f, 1}, 0.0f);  // in front of him, facing away: he is behind it
    e().flags = ENEPC_ENEMY;
    // -1 marks an empty battle entry; the one real entry, 12, makes the draw certain.
    for (s16 &id : e().battleGroup) id = -1;
    e().battleGroup[0] = 12;
  }
  void TearDown() override {
    uwamonoLadderState = 0;
    uwamono_reset_for_tests();
  }
  void place(s32 i, ZglVector at, f32 yaw) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.flags = 0;
    r.position = at;
    r.rotation.y = yaw;
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    r.collisionSize = {0.3f, 1.7f, 0.3f, 1};
    if (!r.aiState) r.aiState = uwamono_take_state(i);
  }
 public:
  EnepcRecord &e() { return *uwamonoRecords[ENEMY].aiState; }
};

TEST_F(EnemySense, TouchingFromBehindRequestsSideFourWithTheEnemyAndSaysSo) {
  zt::StderrCapture err;
  Check_Encount(ENEMY, 0, 0);
  const std::string log = err.take();
  EXPECT_EQ(gameWork.battleRequest, 4);
  EXPECT_EQ(e().encounterSide, 4);
  EXPECT_EQ(gameWork.battleObject, ENEMY);
  EXPECT_EQ(gameWork.monsterSet, 12);
  EXPECT_EQ(gameWork.battleSeen & 1u, 1u);
  EXPECT_EQ(gameWork.battleFlags, 0u);
  EXPECT_NE(log.find("field: enemy 3 touches the player: battle 12"), std::string::npos) << log;
}

// Yaw 0 faces +z and PI / 2 faces +x. When the enemy faces the player the code tells where it
// stands: 0 ahead of him, 1 at his side, 2 behind him. When it faces elsewhere the code tells
// where he is to it: 3 at its side, 4 behind it.
TEST_F(EnemySense, TheSideCodeFollowsWhereEachFaces) {
  const struct {
    ZglVector enemy;
    f32 yaw;
    s16 side;
  } cases[] = {{{0, 0, 0.5f, 1}, PI, 0}, {{0.5f, 0, 0, 1}, -PI / 2, 1}, {{0, 0, -0.5f, 1}, 0, 2},
               {{0, 0, 0.5f, 1}, PI / 2, 3}, {{0, 0, -0.5f, 1}, PI, 4}};
  for (const auto &c : cases) {
    gameWork.battleRequest = -1;
    place(ENEMY, c.enemy, c.yaw);
    Check_Encount(ENEMY, 0, 0);
    EXPECT_EQ(gameWork.battleRequest, c.side) << c.enemy.x << "," << c.enemy.z;
  }
}

// Two entries are not -1, so the draw is over the first two places, 5 and -1; the 7 in the third
// is out of reach. Two hundred draws make missing either result practically impossible.
TEST_F(EnemySense, BattlesAreDrawnFromTheFirstEntriesThatCountAndMinusOneStartsNone) {
  e().battleGroup[0] = 5;
  e().battleGroup[1] = -1;
  e().battleGroup[2] = 7;
  std::set<s32> seen;
  for (s32 i = 0; i < 200; ++i) {
    gameWork.battleRequest = -1;
    gameWork.monsterSet = 99;
    Check_Encount(ENEMY, 0, 0);
    if (gameWork.battleRequest == -1) {
      EXPECT_EQ(gameWork.monsterSet, 99);  // -1 was drawn: nothing requested
      seen.insert(-1);
    } else {
      seen.insert(gameWork.monsterSet);
    }
  }
  EXPECT_EQ(seen, (std::set<s32>{-1, 5}));
}

// With no entry at all the battle is still requested, as number 0, unlike a drawn -1.
TEST_F(EnemySense, AGroupWithoutEntriesGivesBattleZero) {
  e().battleGroup[0] = -1;
  Check_Encount(ENEMY, 0, 0);
  EXPECT_EQ(gameWork.battleRequest, 4);
  EXPECT_EQ(gameWork.monsterSet, 0);
}

TEST_F(EnemySense, NoEncounterWhenTheRulesSayNot) {
  const struct {
    const char *why;
    void (*set)(EnemySense &);
  } cases[] = {
      {"not an enemy", [](EnemySense &t) { t.e().flags = 0; }},
      {"a message is on screen", [](EnemySense &) { gameWork.flags |= GAME_FLAG_MESSAGE; }},
      {"resuming", [](EnemySense &) { gameWork.resume = 1; }},
      {"being placed at an entry", [](EnemySense &) {
         // The flag alone does not forbid the encounter; the entry point must be set too, as the
         // last check of this test shows.
         gameWork.flags |= GAME_FLAG_MAP_PLACING;
         gameWork.entryPoint = 2;
       }},
      {"on a ladder", [](EnemySense &) { uwamonoLadderState = 1; }},
  };
  for (const auto &c : cases) {
    SetUp();
    c.set(*this);
    Check_Encount(ENEMY, 0, 0);
    EXPECT_EQ(gameWork.battleRequest, -1) << c.why;
    EXPECT_EQ(gameWork.battleObject, 77) << c.why;
  }
  SetUp();
  gameWork.flags |= GAME_FLAG_MAP_PLACING;  // placing, but at no entry: the touch counts
  Check_Encount(ENEMY, 0, 0);
  EXPECT_EQ(gameWork.battleRequest, 4);
}

TEST_F(EnemySense, TheRequestsFlagsGatherSizeHitTimeAttackAndTheRecordsLowHalf) {
  uwamonoRecords[PLAYER].sizeClass = UWAMONO_ROBOT_SIZE;
  e().hitFlags = ENEPC_HIT_EXPLOSION;
  gameWork.timeAttackState = 0;
  e().battleFlags = 0x18000;  // low half 0x8000, taken with its sign
  Check_Encount(ENEMY, 0, 0);
  // 0x18000 keeps its low half 0x8000, which sign extends to 0xFFFF8000; with the other bits the
  // word is 0xFFFF8822.
  EXPECT_EQ(gameWork.battleFlags, 0x0800u | 0x0002u | 0x0020u | 0xFFFF8000u);
}

TEST_F(EnemySense, AScriptedEncounterWithAnEnemyTakesTheSideFromTheValueAndNeedsNoEnemyFlag) {
  e().flags = 0;
  zt::StderrCapture err;
  // A scripted call skips the enemy flag check and the touch message; its side is 2, the low half
  // of 0x50002.
  Check_Encount(ENEMY, 1, 0x50002);
  EXPECT_EQ(gameWork.battleRequest, 2);
  EXPECT_EQ(gameWork.battleObject, ENEMY);
  EXPECT_EQ(err.take().find("touches the player"), std::string::npos);
}

TEST_F(EnemySense, AnObjectWithoutAnAiSlotOrOutsideTheTableStartsNothing) {
  // Record 9 is a character but was never given an aiState; the other numbers are no valid
  // indexes. Touch and scripted calls must both refuse them.
  uwamonoRecords[9].state = UWAMONO_CHARACTER;
  for (s32 object : {9, 256, 100000, -2}) {
    Check_Encount(object, 0, 0);
    Check_Encount(object, 1, 0);
    EXPECT_EQ(gameWork.battleRequest, -1) << object;
  }
}

TEST_F(EnemySense, HomingNodesLinkBothWaysAndStopAtSixtyFour) {
  // The second argument is the parent's index, -1 for none. Linking nodes 1 and 2 to 0 gives node
  // 0 two links and each of them one back to 0.
  Homing_Add(ENEMY, -1, 1, 0, 2);
  Homing_Add(ENEMY, 0, 3, 0, 4);
  Homing_Add(ENEMY, 0, 5, 0, 6);
  EXPECT_EQ(e().nodeCount, 3);
  EXPECT_EQ(e().homingNodes[2].x, 5.0f);
  EXPECT_EQ(e().homingNodes[2].w, 1.0f);
  EXPECT_EQ(e().linkCounts[0], 2);
  EXPECT_EQ(e().homingLinks[0][0], 1);
  EXPECT_EQ(e().homingLinks[0][1], 2);
  EXPECT_EQ(e().linkCounts[2], 1);
  EXPECT_EQ(e().homingLinks[2][0], 0);
  EXPECT_EQ(e().homingParents[1], 0);
  // These 67 adds would make 70 nodes. Node 0 runs out of links long before that, yet nodes go on
  // being added until the table is full.
  for (s32 i = 3; i < 70; ++i) Homing_Add(ENEMY, 0, (f32)i, 0, 0);
  EXPECT_EQ(e().nodeCount, ENEPC_HOMING_NODES);
  EXPECT_EQ(e().linkCounts[0], ENEPC_HOMING_LINKS);  // links past four are dropped
}

TEST_F(EnemySense, AnEnemyIsFoundWhileAlertedOrChasing) {
  for (u8 state : {0, 1, 3, 6}) {
    e().state = state;
    EXPECT_EQ(Check_EnemyFound(), 0) << (int)state;
  }
  for (u8 state : {4, 5}) {
    e().state = state;
    EXPECT_EQ(Check_EnemyFound(), 1) << (int)state;
  }
  e().flags = 0;  // a character that is no enemy does not count
  EXPECT_EQ(Check_EnemyFound(), 0);
}

TEST_F(EnemySense, ThePlayerAndAnEnemyAreNotInEachOthersWay) {
  const ZglVector at{0, 0, 0.5f, 1};
  EXPECT_EQ(Check_Actor(&at, PLAYER), -1);  // the enemy is there, but he walks into it for a battle
  place(5, {0, 0, 0.6f, 1}, 0.0f);          // a character that is no enemy
  EXPECT_EQ(Check_Actor(&at, PLAYER), 5);
  // A point 1.5 up is too high for this check, although the bodies are 1.7 tall.
  const ZglVector high{0, 1.5f, 0.5f, 1};
  EXPECT_EQ(Check_Actor(&high, PLAYER), -1);
  const ZglVector home{0, 0, 0.0f, 1};
  EXPECT_EQ(Check_Actor(&home, ENEMY), 5);  // the character, not the player under the enemy's point
}

// A wish or a release needs at least the current priority. While the script's holds, a set at 0
// and a release at the ladder's are refused and leave it standing; once the script releases, 0 is
// enough again. The stored point's w becomes 1 although 0 was passed.
TEST_F(EnemySense, LookAtWishesBelowTheCurrentPriorityAreRefused) {
  Actor_LookAt_Init(ENEMY);
  const ZglVector p{1, 2, 3, 0};
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, ENEPC_LOOK_SCRIPT, -1, &p), 1);
  EXPECT_EQ(e().lookAtPoint.y, 2.0f);
  EXPECT_EQ(e().lookAtPoint.w, 1.0f);
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, 0, PLAYER, nullptr), 0);
  EXPECT_EQ(Actor_LookAt_Release(ENEMY, ENEPC_LOOK_LADDER), 0);
  EXPECT_EQ(e().lookAtPriority, ENEPC_LOOK_SCRIPT);
  EXPECT_EQ(Actor_LookAt_Release(ENEMY, ENEPC_LOOK_SCRIPT), 1);
  EXPECT_EQ(e().lookAtPriority, ENEPC_LOOK_NONE);
  EXPECT_EQ(Actor_LookAt_Set(ENEMY, 0, PLAYER, nullptr), 1);
  EXPECT_EQ(e().lookAtTarget, PLAYER);
}

// ---- On the floor, with actors.
struct SenseOnGround : EnemyOnGround {
  void SetUp() override {
    EnemyOnGround::SetUp();
    e().algorithm = 8;
    e().pauseFrames = 50;
    e().threatFrames = 10;
    Enemy_ActionReady(ENEMY, ENEPC_PAUSE);
  }
};

TEST_F(SenseOnGround, DiscoveryIsRefusedWhileSomethingForbidsIt) {
  const struct {
    const char *why;
    void (*set)(SenseOnGround &);
  } cases[] = {
      {"guarded", [](SenseOnGround &t) { t.e().flags |= ENEPC_GUARDED, t.e().discoveryGuard = -1; }},
      {"dormant", [](SenseOnGround &t) { t.enemy().flags |= UWAMONO_DORMANT; }},
      {"grace", [](SenseOnGround &) { gameWork.battleGrace = 3; }},
      {"ladder", [](SenseOnGround &) { uwamonoLadderState = 1; }},
      {"resume", [](SenseOnGround &) { gameWork.resume = 1; }},
      {"placing at an entry", [](SenseOnGround &) {
         gameWork.flags |= GAME_FLAG_MAP_PLACING;
         gameWork.entryPoint = 4;
       }},
      {"chasing already", [](SenseOnGround &t) { t.e().state = ENEPC_CHASE; }},
      {"escaping", [](SenseOnGround &t) { t.e().state = ENEPC_ESCAPE; }},
      {"recoiling", [](SenseOnGround &t) { t.e().state = ENEPC_RECOIL; }},
  };
  for (const auto &c : cases) {
    SetUp();
    c.set(*this);
    // The state is compared with the one the case itself set, since chasing, escaping and
    // recoiling do not start from the pause.
    const u8 before = e().state;
    Check_Discovery(ENEMY);
    EXPECT_EQ(e().state, before) << c.why;
    EXPECT_FALSE(e().actorBits & ENEPC_ACT_ALERTED) << c.why;
    uwamonoLadderState = 0;
  }
  SetUp();
  e().flags |= ENEPC_GUARDED;  // a guard of 0 lets it see
  Check_Discovery(ENEMY);
  EXPECT_EQ(e().state, ENEPC_ALERTED);
  EXPECT_EQ(e().target, PLAYER);
  EXPECT_EQ(e().chaseGoal.x, 1.0f);
  // Algorithms 6 and 13 are only marked alerted.
  for (u8 alg : {6, 13}) {
    SetUp();
    e().algorithm = alg;
    Check_Discovery(ENEMY);
    EXPECT_EQ(e().state, ENEPC_PAUSE) << (int)alg;
    EXPECT_TRUE(e().actorBits & ENEPC_ACT_ALERTED) << (int)alg;
  }
}

// 1.0471976 is 60 degrees for the whole fan, 30 to each side, so 29 is seen and 31 is not.
// Straight ahead, a range of 4 sees 3.9 and misses 4.1.
TEST_F(SenseOnGround, TheSightFanIsItsAngleWideAndItsRangeLong) {
  const struct {
    f32 degrees;  // off the enemy's facing (+z)
    f32 range;
    bool sees;
  } cases[] = {{0, 2, true}, {29, 2, true}, {-29, 2, true}, {31, 2, false}, {0, 3.9f, true}, {0, 4.1f, false}};
  for (const auto &c : cases) {
    SetUp();
    e().sightRange = 4.0f;
    e().sightAngle = 1.0471976f;
    const f32 a = c.degrees * PI / 180;
    move(ENEMY, 2, 2);  // clear of the keep-off area on its right
    move(PLAYER, 2 + c.range * sinf(a), 2 + c.range * cosf(a));
    frame();
    EXPECT_EQ(e().state == ENEPC_ALERTED, c.sees) << c.degrees << " " << c.range;
  }
  // Blind, or resting after a homing search.
  for (s32 blind = 0; blind < 2; ++blind) {
    SetUp();
    e().sightRange = blind ? 0.0f : 5.0f;
    e().sightAngle = 1.0471976f;
    e().cooldown = blind ? 0 : 5;
    // The player is 2 straight ahead, within a range of 5, so only the zero range or the cooldown
    // can prevent the alert.
    move(PLAYER, 3, 5);
    frame();
    EXPECT_EQ(e().state, ENEPC_PAUSE) << blind;
  }
}

// The sound is at the player's place, sqrt(8) = 2.83 from the enemy at (3, 3): a range of 3
// reaches it and 2 does not. A range of 0, the flag 0x00800000 or a running cooldown each keep it
// unheard.
TEST_F(SenseOnGround, HearingReachesOnlyWithinItsRange) {
  const struct {
    const char *what;
    f32 range;
    u32 flags;
    s16 cooldown;
    bool hears;
  } cases[] = {
      {"within", 3.0f, 0, 0, true},
      {"beyond", 2.0f, 0, 0, false},
      {"deaf", 0.0f, 0, 0, false},
      {"held still", 3.0f, 0x00800000, 0, false},
      {"resting", 3.0f, 0, 10, false},
  };
  for (const auto &c : cases) {
    SetUp();
    e().hearingRange = c.range;
    enemy().flags = c.flags;
    e().cooldown = c.cooldown;
    const ZglVector at = {1, 0, 1, 1};  // 2.83 away
    Enemy_FindByEar(PLAYER, &at);
    EXPECT_EQ(e().state == ENEPC_ALERTED, c.hears) << c.what;
  }
}

// From (3, 3) node 2 lies 1.41 away, nearer than nodes 1 and 0. From there each step takes a link
// to a lower number, 2 to 1 to 0. The enemy's own position comes first, so three nodes make a
// route of four points.
TEST_F(SenseOnGround, HomingWalksDownTheLinksToNodeZero) {
  Homing_Add(ENEMY, -1, 1, 0, 1);  // 0: home
  Homing_Add(ENEMY, 0, 1, 0, 4);   // 1
  Homing_Add(ENEMY, 1, 4, 0, 4);   // 2, the nearest
  Homing_Search(ENEMY);
  ASSERT_EQ(e().routeCount, 4);
  const f32 want_x[4] = {3, 4, 1, 1}, want_z[4] = {3, 4, 4, 1};  // where it stands, then 2, 1, 0
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(e().route[i].x, want_x[i]) << i;
    EXPECT_EQ(e().route[i].z, want_z[i]) << i;
  }
  EXPECT_TRUE(e().actorBits & ENEPC_ACT_HOMING);
  EXPECT_EQ(e().state, ENEPC_THREAT);
  // While the cooldown runs the enemy neither sees nor hears, as the two tests above show.
  EXPECT_EQ(e().cooldown, 60);
  EXPECT_EQ(e().algorithm, 8);
}

TEST_F(SenseOnGround, AGraphThatNeverReachesNodeZeroEndsInRoaming) {
  zt::StderrCapture err;
  // 1 and 2 link only to each other: node 2 leads to 1, 1 leads nowhere lower.
  Homing_Add(ENEMY, -1, 7, 0, 7);
  Homing_Add(ENEMY, -1, 3, 0, 5);
  Homing_Add(ENEMY, 1, 3, 0, 4);
  // The walk begins at node 2, which is 1 away, and not at node 0, although that exists; with no
  // way down it is given up and the homing bit stays clear.
  Homing_Search(ENEMY);
  EXPECT_EQ(e().algorithm, 1);
  EXPECT_FALSE(e().actorBits & ENEPC_ACT_HOMING);
  EXPECT_NE(err.take().find("no node 0"), std::string::npos);
}

TEST_F(SenseOnGround, AfterABattleChasersGoHomeAndRecoilsEnd) {
  constexpr s32 OTHER = 4;
  place(OTHER, 5, 5);
  uwamonoRecords[OTHER].aiState->algorithm = 8;
  uwamonoRecords[OTHER].aiState->state = ENEPC_RECOIL;
  uwamonoRecords[OTHER].aiState->recoilFrames = 200;
  Enemy_ActionReady(ENEMY, ENEPC_CHASE);
  // The chaser leaves the chase and, having no nodes to walk, gets algorithm 1. The other's recoil
  // is shortened from 200 frames to 1, not ended within the call.
  Enemy_After_Battle(-1);
  EXPECT_EQ(e().state, ENEPC_THREAT);
  EXPECT_EQ(e().algorithm, 1) << "no homing nodes: it roams";
  EXPECT_EQ(uwamonoRecords[OTHER].aiState->recoilFrames, 1);
}

TEST_F(SenseOnGround, TheRouteIsCopiedOnlyForRouteAlgorithms) {
  e().authoredCount = 3;
  for (s32 i = 0; i < 3; ++i) e().authoredRoute[i] = {(f32)i, 0, 1, 7};
  for (u8 alg : {8, 12, 1}) {
    e().algorithm = alg;
    e().routeCount = 0;
    Set_Spline_By_Route(ENEMY, 1);
    if (alg == 1) {
      EXPECT_EQ(e().routeCount, 0);
      continue;
    }
    EXPECT_EQ(e().routeCount, 3);
    EXPECT_EQ(e().route[2].x, 2.0f);
    EXPECT_EQ(e().route[2].w, 1.0f);
    // Works out to 514: the 2 sits in the low seven bits, below the part that is a multiple of
    // 128.
    EXPECT_EQ(e().routeCursor, (1 + 3) * 128 | 2);
  }
  e().authoredCount = 300;  // beyond the table: no further than it
  e().algorithm = 8;
  Set_Spline_By_Route(ENEMY, 0);
  EXPECT_EQ(e().routeCount, ENEPC_ROUTE_POINTS);
}

// Flag 0x01000000 marks a target. Record 5 at distance 1 beats the enemy at 2.83; moved behind the
// player it is nearer still, at 0.5, yet it is passed over. With the enemy unmarked nothing is
// left, hence -1.
TEST_F(SenseOnGround, TargetingPicksTheNearestMarkedCharacterInFront) {
  UwamonoRecord &p = uwamonoRecords[PLAYER];
  p.rotation.y = 0.0f;  // facing +z
  enemy().flags = 0x01000000;
  EXPECT_EQ(Get_MostNear_Actor(PLAYER), ENEMY);
  place(5, 1, 2);
  uwamonoRecords[5].flags = 0x01000000;
  EXPECT_EQ(Get_MostNear_Actor(PLAYER), 5);
  move(5, 1, 0.5f);  // behind him
  EXPECT_EQ(Get_MostNear_Actor(PLAYER), ENEMY);
  enemy().flags = 0;
  EXPECT_EQ(Get_MostNear_Actor(PLAYER), -1);
}

}  // namespace

// The head turns toward a character's head (its height above where it
// stands), another object's marker (half its height up), or the point.
TEST_F(SenseOnGround, TheLookAtPointIsTheTargetsHeadItsMarkerOrTheStoredPoint) {
  constexpr s32 BOX = 9;
  UwamonoRecord &box = uwamonoRecords[BOX];
  box.state = UWAMONO_MAP_OBJECT;
  box.position = {4, 0.5f, 2, 1};
  // The box's expected point is x 4 + 0.25 = 4.25, y 0.5 + 2 / 2 + 0.5 = 2.0 and z 2 - 0.5 = 1.5.
  box.collisionSize = {1, 2, 1, 1};
  box.markerOffset = {0.25f, 0.5f, -0.5f, 0};
  const ZglVector stored{7, 8, 9, 0};
  const struct {
    const char *what;
    s32 target;
    float x, y, z;
  } cases[] = {
      {"a character: 1.7 up", PLAYER, 1, 1.7f, 1},
      {"another object: half its height and its marker", BOX, 4.25f, 2.0f, 1.5f},
      {"a point", -1, 7, 8, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Actor_LookAt_Init(ENEMY);
    ASSERT_EQ(Actor_LookAt_Set(ENEMY, ENEPC_LOOK_SCRIPT, c.target, &stored), 1);
    // Cleared so that the aim flag and target read below can only come from this frame.
    memset(&enemy().actor->motionPack.stateA, 0, sizeof enemy().actor->motionPack.stateA);
    frame();  // a script's look-at is followed each frame
    const TiMRState &aim = enemy().actor->motionPack.stateA;
    EXPECT_TRUE(aim.flags & ZORV_STATE_AIM);
    EXPECT_FLOAT_EQ(aim.aimTarget[0], c.x);
    EXPECT_FLOAT_EQ(aim.aimTarget[1], c.y);
    EXPECT_FLOAT_EQ(aim.aimTarget[2], c.z);
    EXPECT_FLOAT_EQ(aim.aimTarget[3], 1.0f);
  }
  // Without a script's wish the head is left alone.
  Actor_LookAt_Init(ENEMY);
  memset(&enemy().actor->motionPack.stateA, 0, sizeof enemy().actor->motionPack.stateA);
  frame();
  EXPECT_FALSE(enemy().actor->motionPack.stateA.flags & ZORV_STATE_AIM);
}

// Field enemies noticing the player, encounters and their sectors, the
// way home along homing points, the enemies after a battle, the script
// commands and the talk set-up, and the map's locators.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/devtools/evt_tools.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/field/actor_look.h"
#include "game1/field/enepc.h"
#include "game1/field/field_actor.h"
#include "game1/field/geometry.h"
#include "game1/field/locator.h"
#include "game1/field/perception.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr u16 KIND = 0x4001;
constexpr f32 PI = 3.14159265358979f;
constexpr f32 DEG = PI / 180.0f;

ZglVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

zt::CollisionData floor_block(const zt::ColMesh &m) { return ur::enemy_block(m); }

// The fixture clears the global state that tests share before each one: the actor table, the enemy
// records, the loop state and the pad words. The leader goes into slot 0 at (100, 1, 100), far off
// the 20 x 20 floor, so an enemy near the origin has nobody close by until a test moves him.
class Perception : public ::testing::Test {
 protected:
  void SetUp() override {
    ACT_init();
    // Enemy records are a global array indexed by actor slot, so values an earlier test left in
    // slot 2 would reach the next test's enemy without this.
    for (sEnepc &e : enepc) e = sEnepc{};
    GameLoopState.flags = 0;
    GameLoopState.battleRequest = 0;
    GameLoopState.encounterEnemy = nullptr;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    UnduParamInit(&UnduTemp);
    player = ACT_create(0, 1);
    player->radius = 0.3f;
    player->position = v(100, 1, 100);
    GameLoopState.player = player;
    use(floor_block(ur::flat(0, 0, 1, 20, 20, 1)));
  }
  void TearDown() override {
    map.reset();
    ACT_init();
    GameLoopState.player = nullptr;
    GameLoopState.encounterEnemy = nullptr;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  void use(const zt::CollisionData &d) {
    // The old map is destroyed before the new one is built. A plain assignment would build the new
    // one first and then run the old destructor, which could undo state the new map had just set
    // up.
    map.reset();
    map = std::make_unique<ur::Current>(d);
    // A fatal failure here leaves this helper only. Raised during SetUp it keeps the test body
    // from running; raised from a test body, the body goes on.
    ASSERT_TRUE(map->ok);
  }
  // A fighting enemy (it reacts to the player, battle 12) at a point.
  sActor *enemy(s32 slot, ZglVector at, u8 type = 1) {
    sActor *a = ACT_createEnemy(slot, KIND);
    EXPECT_NE(a, nullptr);
    if (!a) return nullptr;
    a->position = at;
    // The type is written twice, to the actor's parameters and to the slot's record, which are
    // separate copies. A test that needs another type should pass it in here so that both agree.
    enemy_params(a).behaviour = type;
    enemy_params(a).battle_ids[0] = 12;
    enepc[slot].behaviour = type;
    enepc[slot].reaction |= ENE_REACT_PLAYER;
    // Pause is the calm starting state: later checks read ENE_PAUSE as "nothing happened to this
    // enemy".
    enepc[slot].state = ENE_PAUSE;
    return a;
  }
  sActor *player = nullptr;
  std::unique_ptr<ur::Current> map;
};

// ---- Encounters.
TEST_F(Perception, EncounterKindsFromTheTwoSectorsOverBothFacings) {
  // The enemy 2 ahead of the player along +z; the angles are how far each
  // facing is turned off the other.
  struct Case {
    // Both offsets are in degrees. Up to 70 counts as facing the other, up to 150 as the side and
    // beyond that as the back. The enemy's sector decides first: for {100, 160} the player's 100
    // alone would give 1, but the enemy's 160 gives 4. The player's sector picks between 0, 1 and
    // 2 when the enemy faces him.
    f32 player_off, enemy_off;
    s16 kind;
  } cases[] = {
      {0, 0, 0},     {70, 0, 0},    {-70, 0, 0},  {70.5f, 0, 1}, {150, 0, 1},   {151, 0, 2},  {-151, 0, 2},
      {0, 70, 0},    {0, 70.5f, 3}, {0, -150, 3}, {0, 151, 4},   {151, 100, 3}, {100, 160, 4}, {-30, -179, 4},
  };
  // With the enemy at z 2 and the player at z 0, a player rotation of 0 and an enemy rotation of
  // PI look straight at each other, so the table's offsets are measured from those two angles.
  sActor *a = enemy(2, v(0, 1, 2));
  player->position = v(0, 1, 0);
  for (const Case &c : cases) {
    // Cleared for each case, so the check for 1 below proves that this very call made the request.
    GameLoopState.battleRequest = 0;
    player->rotation[1] = -c.player_off * DEG;
    a->rotation[1] = PI - c.enemy_off * DEG;
    // The second argument 0 leaves the kind to the sectors. The 9 is a kind that no case expects,
    // so using it by mistake would fail the whole table.
    Check_Encount(a, 0, 9);
    EXPECT_EQ(GameLoopState.encounterApproach, c.kind) << c.player_off << " / " << c.enemy_off;
    EXPECT_EQ(enepc[2].encounter_kind, c.kind);
    EXPECT_EQ(GameLoopState.battleRequest, 1);
  }
}

TEST_F(Perception, AnEncounterTellsTheBattleWhichEnemyFormationAndStatuses) {
  sActor *a = enemy(3, v(5, 1, 5));
  // Two bytes long, so that the check for 0x34 shows that the low byte alone reaches the battle
  // flags.
  enemy_params(a).battle_option = 0x1234;
  // Read as a signed byte, 0xFE is 254 - 256 = -2, the value expected in encounterParam.
  enepc[3].encounter_bits = 0xFE;
  enepc[3].status = ENE_ELECTRIC | ENE_SEALED;
  GameLoopState.formationNo = 0;
  // The second argument 1 forces the encounter, and the third is then taken as the kind without
  // looking at the facings. The returned 5 is the same value that is left in encounterFlags.
  EXPECT_EQ(Check_Encount(a, 1, 2), 5);
  const sGameLoopState &g = GameLoopState;
  EXPECT_EQ(g.encounterApproach, 2) << "forced: the given kind";
  EXPECT_EQ(g.formationNo, 12);
  EXPECT_EQ(g.encounterParam, -2) << "sign-extended";
  EXPECT_EQ(g.eventBattleFlags, 0x34);
  EXPECT_EQ(g.encounterEnemy, a);
  EXPECT_EQ(g.encounterFlags, 5);
  EXPECT_EQ(g.battleRequest & 1, 1);
  // The field log's part: the encounter's fields, then the leader's blink.
  field_area(player).blink = 40;
  char line[160] = "field:";
  // The text is appended to what the buffer already holds, and the size given is that of the whole
  // buffer, not of the room left.
  perception_describe(line, sizeof line);
  EXPECT_STREQ(line, "field:, encounter with enemy 3: formation 12, approach 2, flags 5, blink 40");
  // 24 bytes hold 23 characters and the terminator, fewer than the full text needs, so the line is
  // cut but still ends properly.
  char tiny[24] = "field:";
  perception_describe(tiny, sizeof tiny);
  EXPECT_EQ(strlen(tiny), sizeof tiny - 1) << "cut to its room";
}

// The control file's "fight": the first live enemy that can fight starts
// an encounter; an enemy without battle ids cannot; none left: said so.
TEST_F(Perception, TheTestFightTakesTheFirstEnemyThatCanFight) {
  // The enemy that cannot fight sits in the lower slot, so a search going up the table meets it
  // first and has to pass over it to reach slot 4.
  sActor *calm = enemy(2, v(5, 1, 5));
  enemy_params(calm).battle_ids[0] = -1;
  sActor *a = enemy(4, v(8, 1, 8));
  zt::StderrCapture err;
  pc_test_fight();
  EXPECT_NE(err.take().find("fight: encounter with actor 4"), std::string::npos);
  EXPECT_EQ(GameLoopState.encounterEnemy, a);
  EXPECT_EQ(GameLoopState.battleRequest & 1, 1);
  // The request of the first call is cleared, so the final check shows that the second call made
  // none.
  GameLoopState.battleRequest = 0;
  // An id of 0 frees the slot. The calm enemy in slot 2 is still live, so "none can fight" is
  // tested with an enemy present.
  a->id = 0;
  zt::StderrCapture none;
  pc_test_fight();
  EXPECT_NE(none.take().find("fight: no field enemy can start a battle here"), std::string::npos);
  EXPECT_EQ(GameLoopState.battleRequest, 0);
}

TEST_F(Perception, ContactStartsNoBattleWithoutReactionUnderPlayerLockOrWithoutBattleIds) {
  sActor *a = enemy(2, v(5, 1, 5));
  zt::StderrCapture err;
  enepc[2].reaction = 0;
  Check_Encount(a, 0, 0);
  EXPECT_EQ(GameLoopState.battleRequest, 0);
  enepc[2].reaction = ENE_REACT_PLAYER;
  // Either flag alone must block the contact, so each is set without the other while the reaction
  // bit is back in place.
  for (u32 f : {(u32)GAME_FLAG_PLAYER_LOCK, (u32)GAME_FLAG_ENTER_RUN}) {
    GameLoopState.flags = f;
    Check_Encount(a, 0, 0);
    EXPECT_EQ(GameLoopState.battleRequest, 0);
  }
  GameLoopState.flags = 0;
  enemy_params(a).battle_ids[0] = -1;
  // Forcing skips the facing test but not the need for a battle id: the call returns 0, leaves the
  // request alone and reports the enemy by its slot.
  EXPECT_EQ(Check_Encount(a, 1, 0), 0);
  EXPECT_EQ(GameLoopState.battleRequest, 0) << "no battle id to draw";
  EXPECT_NE(err.take().find("enemy 2 has no battle to start"), std::string::npos);
}

TEST_F(Perception, TwoBattleIdsEachStartAboutHalfTheBattles) {
  sActor *a = enemy(2, v(5, 1, 5));
  enemy_params(a).battle_ids[1] = 15;
  int twelve = 0, fifteen = 0;
  // With even odds each id is expected 1000 times with a standard deviation of about 22 (the root
  // of 2000 x 0.25). The bound of 850 is more than six deviations away, so chance hardly ever
  // fails the test, while clearly uneven odds do.
  for (int i = 0; i < 2000; ++i) {
    Check_Encount(a, 1, 0);
    if (GameLoopState.formationNo == 12) ++twelve;
    else if (GameLoopState.formationNo == 15) ++fifteen;
  }
  // A sum of exactly 2000 also shows that no third number was drawn from the remaining battle id
  // fields.
  EXPECT_EQ(twelve + fifteen, 2000);
  EXPECT_GT(twelve, 850);
  EXPECT_GT(fifteen, 850);
}

// ---- Noticing the player.
TEST_F(Perception, DiscoveryByBehaviourTypeAndWhatPreventsIt) {
  player->position = v(5, 1, 8);
  struct Case {
    // The type chooses the answer to seeing the player: 0 and 1 go to found, 3 and 7 to the
    // tentacle state, 6 and 13 stay in pause.
    u8 type, state;
  } cases[] = {{1, ENE_FOUND}, {0, ENE_FOUND}, {3, ENE_TENTACLE}, {7, ENE_TENTACLE}, {6, ENE_PAUSE}, {13, ENE_PAUSE}};
  for (const Case &c : cases) {
    sActor *a = enemy(2, v(5, 1, 5), c.type);
    Check_Discovery(a);
    EXPECT_EQ(enepc[2].state, c.state) << (int)c.type;
    // The flag is set even for the types that stay in pause, so being seen and reacting to it are
    // two separate results.
    EXPECT_TRUE(a->flags & ENE_F_SEEN) << (int)c.type;
  }
  // Type 1, first in the loop, stores the player's z of 8 in this same record, as the check below
  // confirms. The 0 shows that nothing of it is left after type 13's turn.
  EXPECT_EQ(enepc[2].discovery.z, 0.0f) << "type 13 keeps no discovery point";
  sActor *a = enemy(2, v(5, 1, 5));
  Check_Discovery(a);
  EXPECT_EQ(enepc[2].discovery.z, 8.0f);
  // A chasing enemy, a hidden one, and any while the player blinks.
  Enemy_ActionReady(a, ENE_CHASE);
  // Cleared by hand, because the earlier discovery set it. The last check of the test then proves
  // that neither the chasing enemy nor the blinking player brought it back.
  a->flags &= ~ENE_F_SEEN;
  Check_Discovery(a);
  EXPECT_EQ(enepc[2].state, ENE_CHASE);
  // Back in pause the enemy would notice the player again, so the blink is now the one thing that
  // prevents it.
  Enemy_ActionReady(a, ENE_PAUSE);
  field_area(player).blink = 10;
  Check_Discovery(a);
  EXPECT_EQ(enepc[2].state, ENE_PAUSE);
  EXPECT_FALSE(a->flags & ENE_F_SEEN);
}

TEST_F(Perception, TheRunningPlayerIsHeardWithinTheHearingDistance) {
  player->position = v(5, 1, 5);
  // The near enemy is 4.9 away with a hearing distance of 5. The ones in slots 4 to 6 stand about
  // 1.4 away, well in range, so a cooldown, a script control mode and a hearing distance of 0 must
  // each be what keeps them in pause.
  sActor *near = enemy(2, v(5, 1, 9.9f));
  sActor *far = enemy(3, v(5, 1, 15.5f));
  sActor *cooling = enemy(4, v(6, 1, 6));
  sActor *scripted = enemy(5, v(6, 1, 6));
  sActor *deaf = enemy(6, v(6, 1, 6));
  enemy_params(near).hearing_distance = 5.0f;
  enepc[4].cooldown = 3;
  enepc[5].control = 2;
  enemy_params(deaf).hearing_distance = 0.0f;
  // The silent pass comes first, while the enemies are still in pause. After the second pass the
  // near one has left that state and could no longer show that L3 silences the player.
  PadData[0].word1.held = ZGL_PAD_L3;
  Enemy_FindByEar(player);
  EXPECT_EQ(enepc[2].state, ENE_PAUSE) << "nothing is heard while L3 is held";
  PadData[0].word1.held = 0;
  Enemy_FindByEar(player);
  EXPECT_EQ(enepc[2].state, ENE_FOUND);
  EXPECT_EQ(enepc[3].state, ENE_PAUSE) << "10.5 away, beyond 10";
  EXPECT_EQ(enepc[4].state, ENE_PAUSE);
  EXPECT_EQ(enepc[5].state, ENE_PAUSE);
  EXPECT_EQ(enepc[6].state, ENE_PAUSE);
  (void)far, (void)cooling, (void)scripted;
}

TEST_F(Perception, FoundBurnAndElectricAnswerFromTheLiveEnemies) {
  sActor *a = enemy(2, v(5, 1, 5));
  EXPECT_EQ(Check_EnemyFound(), 0);
  enepc[2].state = ENE_CHASE;
  EXPECT_EQ(Check_EnemyFound(), 1);
  enepc[2].reaction = 0;
  EXPECT_EQ(Check_EnemyFound(), 0) << "it does not react to the player";
  // The reaction bits are still 0 from the check above, so burning, and electricity further down,
  // count without them. Being found is the answer that needs the reaction to the player.
  enepc[2].state = ENE_DAMAGE_EXPLOSION;
  EXPECT_EQ(Check_EnemyBurn(), 1);
  enepc[2].off = 1;
  EXPECT_EQ(Check_EnemyBurn(), 0) << "left out of the checks";
  enepc[2].off = 0;
  enepc[2].state = ENE_PAUSE;
  enepc[2].status = ENE_ELECTRIC;
  EXPECT_EQ(Check_EnemyElec(), 1);
  // The record keeps its electric status after the actor is gone, so the answer has to come from
  // the actor table first and from the record second.
  a->id = 0;
  EXPECT_EQ(Check_EnemyElec(), 0);
}

// ---- After the battle.
TEST_F(Perception, AWonBattleFreesTheEnemyAndItsCompanionsAndCalmsTheRest) {
  sActor *a = enemy(2, v(5, 1, 5));
  sActor *mate = enemy(3, v(6, 1, 5));
  sActor *other = enemy(4, v(9, 1, 9));
  // Companions are tied by script object number, not by slot. The mate carries 77 in its
  // parameters and its record, and the winner's enemy names 77 in its second companion field, so a
  // search that stopped at the first field would miss it.
  enemy_params(mate).script_object = 77;
  enepc[3].script_object = 77;
  enemy_params(a).companions[1] = 77;
  enepc[4].state = ENE_CHASE;
  enepc[4].electric_count = 200;
  // The arguments are the slot, the point and the parent point, with -1 for none. This gives enemy
  // 4 a home 6 units up +z from where it stands, which decides between going home and merely
  // threatening.
  Homing_Add(4, 9, 1, 15, -1);
  GameLoopState.encounterEnemy = a;
  // Result 1 is a won battle; the next test uses 3 for an escape.
  Enemy_After_Battle(1);
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(mate->id, 0) << "the companion goes with it";
  EXPECT_NE(other->id, 0);
  EXPECT_EQ(enepc[4].electric_count, 1);
  EXPECT_EQ(enepc[4].state, ENE_ROUTE) << "the chaser goes home";
  EXPECT_TRUE(other->flags & ENE_F_HOMING);
}

TEST_F(Perception, ACompanionFieldOfMinus2KeepsTheEnemyAndEscapingSetsTheCountdown) {
  sActor *a = enemy(2, v(5, 1, 5));
  // The same won battle removed the enemy in the test before; the -2 in a companion field is the
  // difference that keeps it here.
  enemy_params(a).companions[0] = -2;
  GameLoopState.encounterEnemy = a;
  Enemy_After_Battle(1);
  EXPECT_NE(a->id, 0);
  Enemy_After_Battle(3);
  EXPECT_EQ(a->flag_delay, 16);
  // The first escape found the enemy in pause. A chasing one is sent to look for its way home,
  // finds no homing points, and ends in threat with the cooldown of 60.
  enepc[2].state = ENE_CHASE;
  Enemy_After_Battle(3);
  EXPECT_EQ(enepc[2].state, ENE_THREAT) << "no homing points: threat";
  EXPECT_EQ(enepc[2].cooldown, 60);
}

// ---- The way home.
TEST_F(Perception, NoHomingPointsKeepTheStateAndSetTheCooldown) {
  sActor *a = enemy(2, v(5, 1, 5));
  Homing_Search(a);
  EXPECT_EQ(enepc[2].state, ENE_PAUSE);
  EXPECT_EQ(enepc[2].cooldown, 60);
  EXPECT_FALSE(a->flags & ENE_F_HOMING);
}

TEST_F(Perception, ALegOf12Point5GivesThreeSplinePointsAndTheEndTwice) {
  sActor *a = enemy(2, v(2.5f, 1, 2.5f));
  Homing_Add(2, 2.5f, 1, 15, -1);
  Homing_Search(a);
  const sEnepc &e = enepc[2];
  // Three leading entries, three along the leg and two closing ones. The leg of 12.5 is cut into
  // three equal steps of about 4.17, at z 6.67, 10.83 and 15.
  ASSERT_EQ(e.spline_count, 3 + 3 + 2);
  EXPECT_EQ(e.spline_position, 16);
  EXPECT_EQ(e.spline[0].z, 2.5f) << "the spline starts where the enemy stands";
  EXPECT_NEAR(e.spline[3].z, 2.5f + 12.5f / 3, 1e-4);
  EXPECT_NEAR(e.spline[4].z, 2.5f + 25.0f / 3, 1e-4);
  EXPECT_EQ(e.spline[5].z, 15.0f);
  EXPECT_EQ(e.spline[6].z, 15.0f);
  // The last entry lies 0.005 beyond the end in the direction of travel, so the final stretch of
  // the spline has a length and not two equal points.
  EXPECT_NEAR(e.spline[7].z, 15.005f, 1e-5);
  EXPECT_EQ(e.state, ENE_ROUTE);
  EXPECT_TRUE(a->flags & ENE_F_HOMING);
  EXPECT_NEAR(field_area(a).target_angle, 0.0f, 1e-6) << "toward +z";
}

// A leg of 1,400 would add 280 spline points: the way stops at the
// route spline's room, ending on the leg.
TEST_F(Perception, AHomingLegLongerThanTheSplinesRoomStopsAtItsEnd) {
  // The cells are 100 wide, so the floor reaches 1500 and carries the whole leg to z 1402.5. On
  // the fixture's floor of 20 the straight line to the point would run off the ground.
  use(floor_block(ur::flat(0, 0, 100, 15, 15, 1)));
  sActor *a = enemy(2, v(2.5f, 1, 2.5f));
  Homing_Add(2, 2.5f, 1, 1402.5f, -1);
  Homing_Search(a);
  const sEnepc &e = enepc[2];
  ASSERT_EQ(e.state, ENE_ROUTE);
  EXPECT_EQ(e.spline_count, ENEPC_SPLINE_MAX);
  for (s32 i = 1; i < e.spline_count; ++i) {
    // Equal neighbours are allowed because the spline repeats points at its ends. A step backwards
    // would mean that a slot was left unfilled or that the cut bent the way back.
    EXPECT_GE(e.spline[i].z, e.spline[i - 1].z) << i;
    EXPECT_LE(e.spline[i].z, 1402.5f + 0.01f) << i;
  }
}

// The developers' L2 in the 60-frame debug mode sends an enemy home from
// where it stands; a held L2 or the normal mode do nothing.
TEST_F(Perception, L2InTheSixtyFrameDebugModeSendsTheEnemyHome) {
  struct Case {
    s32 frame60;
    u16 pressed, held;
    bool home;
  };
  // The first case is the one that works, and each other case changes one condition: the normal
  // mode, L2 held without a new press, and another button.
  const Case cases[] = {{1, ZGL_PAD_L2, ZGL_PAD_L2, true}, {0, ZGL_PAD_L2, ZGL_PAD_L2, false}, {1, 0, ZGL_PAD_L2, false},
                        {1, ZGL_PAD_R2, ZGL_PAD_R2, false}};
  for (const Case &c : cases) {
    // The enemy is set up anew for each case, since the first case leaves the homing flag set and
    // the later ones expect it clear.
    sActor *a = enemy(2, v(2.5f, 1, 2.5f));
    Homing_Add(2, 2.5f, 1, 15, -1);
    FLAG_FRAME_60 = c.frame60;
    PadData[0].word1.pressed = c.pressed;
    PadData[0].word1.held = c.held;
    ACT_updateEnemy(a);
    // This global is not part of the fixture's reset, so it is put back here before other tests
    // run.
    FLAG_FRAME_60 = 0;
    PadData[0].word1.pressed = PadData[0].word1.held = 0;
    EXPECT_EQ((a->flags & ENE_F_HOMING) != 0, c.home) << c.frame60 << " " << c.pressed;
    if (c.home) {
      EXPECT_EQ(enepc[2].state, ENE_ROUTE);
      EXPECT_EQ(enepc[2].spline[0].z, 2.5f) << "the way starts where it stood";
    }
  }
}

TEST_F(Perception, TheFirstPointReachableInAStraightLineIsChosen) {
  // A hole (z 4-5 beyond x 2) between the enemy and the nearest point.
  zt::ColMesh m;
  // The three pieces leave x 2 to 10, z 4 to 5 without ground. The straight line from (5, 2) to
  // (5, 6) crosses that gap, while the line from (0.5, 2) to home at (0.5, 8) passes over the
  // strip at x 0 to 2.
  zt::add_flat(m, 0, 0, 1, 10, 4, 1);
  zt::add_flat(m, 0, 4, 1, 2, 1, 1);
  zt::add_flat(m, 0, 5, 1, 10, 5, 1);
  use(floor_block(m));
  sActor *a = enemy(2, v(5, 1, 2));
  Homing_Add(2, 0.5f, 1, 8, -1);  // home
  Homing_Add(2, 5, 1, 6, 0);      // 4 away, behind the hole
  Homing_Add(2, 0.5f, 1, 2, 0);   // 4.5 away, in the open
  Homing_Search(a);
  const sEnepc &e = enepc[2];
  ASSERT_GE(e.spline_count, 4);
  // Entry 3 is the first one after the three leading entries. The leg to point 2 is 4.5 long and
  // adds a single spline point, its end, so this entry is already point 2 itself.
  EXPECT_EQ(e.spline[3].x, 0.5f);
  EXPECT_EQ(e.spline[3].z, 2.0f) << "point 2, then home";
  EXPECT_EQ(e.spline[e.spline_count - 2].z, 8.0f);
}

TEST_F(Perception, ACycleAwayFromHomeAndAPointWithoutNeighboursEndTheWay) {
  zt::StderrCapture err;
  sActor *a = enemy(2, v(5, 1, 5));
  Homing_Add(2, 18, 1, 18, -1);  // home, linked to nothing
  // Points 1 and 2 are linked to each other and to nothing else, so following links from the
  // nearest point goes back and forth between them. The limit of 64 steps is what ends it.
  Homing_Add(2, 5, 1, 6, -1);
  Homing_Add(2, 6, 1, 6, 1);     // 1 and 2: each other's smallest neighbour
  Homing_Search(a);
  EXPECT_EQ(enepc[2].state, ENE_ROUTE);
  EXPECT_LE(enepc[2].spline_count, ENEPC_SPLINE_MAX);
  // Each step between the two points is 1 long and adds one spline point, so the count shows that
  // the path was really followed up to the limit and not given up early.
  EXPECT_GT(enepc[2].spline_count, 60) << "64 path points";
  EXPECT_NE(err.take().find("do not lead to point 0 within 64 steps"), std::string::npos);
  // A lone point: the way ends on it.
  sActor *b = enemy(3, v(5, 1, 5));
  Homing_Add(3, 18, 1, 18, -1);
  Homing_Add(3, 5, 1, 7, -1);
  zt::StderrCapture err2;
  Homing_Search(b);
  EXPECT_NE(err2.take().find("homing point 1 of enemy 3 has no neighbour"), std::string::npos);
  // Three leading entries, one for the leg of 2 to the lone point, and two closing ones: home is
  // never reached.
  EXPECT_EQ(enepc[3].spline_count, 3 + 1 + 2);
}

TEST_F(Perception, RefreshRebuildsTheLinksFromTheParents) {
  sActor *a = enemy(2, v(5, 1, 5));
  Homing_Add(2, 1, 1, 1, -1);
  Homing_Add(2, 2, 1, 1, 0);
  Homing_Add(2, 3, 1, 1, 1);
  // The parent is changed directly, leaving the links as Homing_Add made them. The parents are the
  // source and the links are derived from them in both directions: with 1 and 2 both under 0,
  // point 0 has two links and point 1 has one.
  enepc[2].homing_parent[2] = 0;
  Refresh_Homing(a);
  EXPECT_EQ(enepc[2].homing_link_count[0], 2);
  EXPECT_EQ(enepc[2].homing_link_count[1], 1);
  EXPECT_EQ(enepc[2].homing_links[2][0], 0);
  EXPECT_EQ(enepc[2].homing_count, 3);
}

TEST_F(Perception, TheHomingEditorSelectsLinksInsertsAndDeletes) {
  enemy(2, v(5, 1, 5));
  // The points lie at x 2, 6 and 10 with z 2 and no parents, so a link found later was made by the
  // editor.
  for (int i = 0; i < 3; ++i) Homing_Add(2, (f32)(2 + 4 * i), 1, 2, -1);
  DebugActor = 2;
  // The button counts as pressed for exactly one call of the editor and is released after it, so
  // one press makes one edit.
  auto press = [](u16 b) {
    PadData[0].word1.pressed = b;
    Disp_Homing();
    PadData[0].word1.pressed = 0;
  };
  player->position = v(2.2f, 1, 2);
  press(ZGL_PAD_SQUARE);
  EXPECT_EQ(SelNum, 0);
  // The first square picked the point nearest the player. With a point selected, the next square
  // links it to the point now nearest, number 2 at x 10.
  player->position = v(10, 1, 2);
  press(ZGL_PAD_SQUARE);
  EXPECT_EQ(enepc[2].homing_parent[0], 2) << "linked to the candidate";
  EXPECT_EQ(enepc[2].homing_links[2][0], 0);
  player->position = v(4, 1, 9);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(enepc[2].homing_count, 4);
  // The new point takes index 0 and the old ones move up by one. Old point 0 becomes 1, its parent
  // 2 becomes 3, and the selection follows the old point to index 1.
  EXPECT_EQ(enepc[2].homing[0].z, 9.0f) << "inserted before the selected point";
  EXPECT_EQ(enepc[2].homing_parent[1], 3) << "renumbered";
  EXPECT_EQ(SelNum, 1);
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(enepc[2].homing_count, 3);
  EXPECT_EQ(enepc[2].homing[1].x, 6.0f) << "the later points moved down";
  EXPECT_EQ(enepc[2].homing_link_count[2], 0) << "the deleted point's link went with it";
  EXPECT_EQ(SelNum, -1);
  // A 65th point is refused.
  zt::StderrCapture err;
  // The x values start at 0.3 for point 3, which is where the player stands next, so that point
  // gets selected before the insert is tried on a full list.
  for (int i = 3; i < ENEPC_HOMING_MAX; ++i) Homing_Add(2, 0.1f * (f32)i, 1, 10, -1);
  player->position = v(0.3f, 1, 10);
  press(ZGL_PAD_SQUARE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(enepc[2].homing_count, ENEPC_HOMING_MAX);
  EXPECT_NE(err.take().find("no point inserted"), std::string::npos);
  // The editor's two globals are not cleared by the fixture and would keep it pointed at slot 2 in
  // later tests.
  DebugActor = -1;
  SelNum = -1;
}

// ---- Script commands.
class Commands : public Perception {
 protected:
  void SetUp() override {
    // The base set-up empties the actor table, so the enemy can be made only after it.
    Perception::SetUp();
    a = enemy(2, v(5, 1, 5));
  }
  void queue(std::initializer_list<std::vector<s32>> cmds) {
    EnemyCommands &q = enemy_commands(a);
    q.count = 0;
    for (const std::vector<s32> &c : cmds) {
      q.code[q.count] = c[0];
      // Arguments are stored by argument first and queue entry second. Those a command leaves out
      // are filled with 0, so values from an earlier queue do not leak into it.
      for (int k = 0; k < 5; ++k) q.arg[k][q.count] = k + 1 < (int)c.size() ? c[k + 1] : 0;
      ++q.count;
    }
  }
  sActor *a = nullptr;
};

TEST_F(Commands, TheQueueRunsAtMost16AndIsEmptied) {
  EnemyCommands &q = enemy_commands(a);
  // Light on 15 times, then off: the 16th runs, the count says 20.
  for (int i = 0; i < ENEPC_COMMANDS; ++i) {
    q.code[i] = 12;
    // For code 12 an argument of 0 turns the light on, 1 turns it off and 2 toggles it. If the run
    // stopped one short, at 15, the light would still be on.
    q.arg[0][i] = i == 15 ? 1 : 0;
  }
  q.count = 20;
  zt::StderrCapture err;
  Start_Enemy_Command(a);
  EXPECT_EQ(enepc[2].light_flag, 0);
  EXPECT_EQ(q.count, 0);
  EXPECT_NE(err.take().find("20 commands queued; the first 16 run"), std::string::npos);
  // The sixteen entries are still in place, so a run that stopped anywhere before the last one
  // would leave the light on and be noticed.
  q.count = -3;
  Start_Enemy_Command(a);
  EXPECT_EQ(enepc[2].light_flag, 0) << "a negative count runs nothing";
  EXPECT_EQ(q.count, 0);
  // The light goes from 0 to 1 by the toggle. For code 5 the argument 0 sets the lock and the two
  // toggles flip it away and back, so it ends at 1.
  queue({{12, 2}, {5, 0}, {5, 2}, {5, 2}, {13, 0}, {20, 1}});
  Start_Enemy_Command(a);
  EXPECT_EQ(enepc[2].light_flag, 1) << "toggled";
  EXPECT_EQ(enepc[2].turn_lock, 1);
  EXPECT_EQ(a->flags & 0xC0000000u, 0xC0000000u);
}

TEST_F(Commands, FreezeModesRefuseAChangeBetweenScriptModesAndRestoreTheRate) {
  // Half the usual rate of 1/30, so a restored rate can be told from the default that mode 3 puts
  // in.
  a->anim.step = 0.5f / 30;
  queue({{4, 2}});
  Start_Enemy_Command(a);
  EXPECT_EQ(enepc[2].control, 2);
  EXPECT_EQ(a->anim.step, 0.0f);
  // The enemy is already in mode 2. A switch from one script mode straight to another would save
  // the stopped rate of 0 over the real one, so the way leads through mode 0.
  Enemy_Command_Freeze(a, 3);
  EXPECT_EQ(enepc[2].control, 2) << "refused";
  EXPECT_EQ(a->anim.step, 0.0f);
  Enemy_Command_Freeze(a, 0);
  EXPECT_EQ(enepc[2].control, 0);
  EXPECT_EQ(a->anim.step, 0.5f / 30);
  Enemy_Command_Freeze(a, 3);
  EXPECT_EQ(a->anim.step, 1.0f / 30);
  Enemy_Command_Freeze(a, 0);
  EXPECT_EQ(a->anim.step, 0.5f / 30);
  Enemy_Command_Freeze(a, 1);
  // Changed during mode 1: a rate restored on leaving would overwrite this 0.25 with an older
  // value.
  a->anim.step = 0.25f;
  Enemy_Command_Freeze(a, 0);
  EXPECT_EQ(a->anim.step, 0.25f) << "mode 1 saved nothing";
  Enemy_Command_Freeze(a, 7);
  EXPECT_EQ(enepc[2].control, 0);
}

TEST_F(Commands, ScriptedTurnsRunTheirWayRoundAndMovesEndOnTheirPoint) {
  // From 350 degrees to 10 going upward, the target is stored as 370, so the 20 degrees take ten
  // steps of 2. The facing is not wrapped and ends at 370 too.
  a->rotation[1] = 350.0f * DEG;
  queue({{17, 10, 1, 10}});
  Start_Enemy_Command(a);
  EXPECT_NEAR(enepc[2].turn_to, 370.0f * DEG, 1e-5) << "upward through 360";
  f32 last = a->rotation[1];
  for (int f = 0; f < 10; ++f) {
    Script_Action(a);
    EXPECT_GT(a->rotation[1], last);
    last = a->rotation[1];
  }
  EXPECT_NEAR(a->rotation[1], 370.0f * DEG, 1e-5);
  EXPECT_EQ(enepc[2].turn_step, -1);
  // No Script_Action runs between this call and the checks, so the facing and the target angle
  // must both be set by the command itself.
  Enemy_Command_Sac_Turn(a, 0, 90, 0, 1);
  EXPECT_NEAR(a->rotation[1], 90.0f * DEG, 1e-5) << "below the facing already: at once";
  EXPECT_EQ(field_area(a).target_angle, a->rotation[1]);

  // The way from (5, 5) to (9, 3) in four frames is 1 in x and -0.5 in z a frame, so x is 8 after
  // three.
  queue({{15, 9, 3, 4}});
  Start_Enemy_Command(a);
  for (int f = 0; f < 3; ++f) Script_Action(a);
  EXPECT_NEAR(a->position.x, 5.0f + 4.0f * 3 / 4, 1e-5);
  Script_Action(a);
  // Compared exactly, unlike the point on the way: the last frame has to land on the given point
  // without a rounding rest.
  EXPECT_EQ(a->position.x, 9.0f);
  EXPECT_EQ(a->position.z, 3.0f);
  EXPECT_EQ(a->position.y, 1.0f);
  EXPECT_EQ(enepc[2].move_step, -1);
  EXPECT_EQ(enepc[2].spline[0].x, 9.0f) << "the route spline starts there";
  // A move over 0 frames takes place within the call and needs no Script_Action.
  Enemy_Command_Sac_Move(a, 0, 2, 7);
  EXPECT_EQ(a->position.x, 2.0f);
  EXPECT_EQ(a->position.z, 7.0f);
}

TEST_F(Commands, RouteActionsTakeFourSlotsAPointOfTheRoute) {
  // Three route points make 0 to 2 the valid numbers. The calls with 3 and -1 below lie just
  // outside on either side.
  enepc[2].route_count = 3;
  // Codes 40 to 43 fill the four slots of point 1. The fifth, 44, must neither overwrite one of
  // them nor spill into the next point.
  for (int k = 0; k < 5; ++k) Enemy_Command_Action(a, 1, 40 + k, 10 + k);
  EXPECT_EQ(enepc[2].action_code[1][3], 43);
  EXPECT_EQ(enepc[2].action_param[1][0], 10);
  for (int k = 0; k < 4; ++k) EXPECT_NE(enepc[2].action_code[1][k], 44) << "the fifth is dropped";
  EXPECT_EQ(enemy_params(a).pause_period, 0);
  EXPECT_EQ(enemy_params(a).threat_period, 0);
  Enemy_Command_Action(a, 3, 1, 1);
  Enemy_Command_Action(a, -1, 1, 1);
  EXPECT_EQ(enepc[2].action_code[3][0], -1) << "outside the route";
}

TEST_F(Commands, TargetsAndLookAtsByScriptIdAndUnknownIdsDoNothing) {
  sActor *b = enemy(4, v(8, 1, 8));
  enepc[4].script_object = 31;
  // No actor here has slot 9, so finding it unchanged proves that the unknown script id wrote
  // nothing.
  enepc[2].target_slot = 9;
  Enemy_Command_Target(a, 55);
  EXPECT_EQ(enepc[2].target_slot, 9) << "no such script id";
  Enemy_Command_Target(a, 31);
  EXPECT_EQ(enepc[2].target_slot, 4);
  // The id 100 stands for the player and is turned into his slot, as 31 is turned into slot 4.
  // What gets stored is a slot, never the script id.
  Enemy_Command_Target(a, 100);
  EXPECT_EQ(enepc[2].target_slot, player->slot);
  Enemy_Command_LookAt(a, 55);
  EXPECT_EQ(actor_look_mode(a), 0);
  Enemy_Command_LookAt(a, 31);
  EXPECT_EQ(actor_look_mode(a), 2);
  EXPECT_EQ(actor_look_target(a), 4);
  Enemy_Command_LookAt(a, -1);
  EXPECT_EQ(actor_look_mode(a), 0);
  (void)b;
}

TEST_F(Commands, TalkSetUpAndUndoByTheScriptFlagBits) {
  // Each bit drives its own half of the set-up: freeze gives control mode 1, look turns the head
  // to the player. The bits must still be set when the talk ends, since the undo reads them as
  // well.
  field_words(a).script_flags = FIELD_SCRIPT_LOOK | FIELD_SCRIPT_FREEZE;
  Before_Talk(a);
  EXPECT_EQ(enepc[2].control, 1);
  EXPECT_EQ(actor_look_mode(a), 2);
  EXPECT_EQ(actor_look_target(a), player->slot);
  After_Talk(a);
  EXPECT_EQ(enepc[2].control, 0);
  EXPECT_EQ(actor_look_mode(a), 0);
  field_words(a).script_flags = 0;
  Before_Talk(a);
  EXPECT_EQ(enepc[2].control, 0) << "no bits, nothing done";
  EXPECT_EQ(actor_look_mode(a), 0);
}

// ---- Locators.
class Locators : public Perception {
 protected:
  // Locators from pairs of (x, z, type angle) and (x, z).
  void map_with(const std::vector<std::array<float, 4>> &points) {
    zt::CollisionData d = floor_block(ur::flat(-10, -10, 2, 10, 10, 0));
    d.groups.resize(8);
    // Locators come from point group 7, two points each. The fourth number of the first point is
    // the type angle, and the second point gives the size or the other end.
    d.groups[7].points = points;
    use(d);
    field_words(player).script_flags = FIELD_SCRIPT_DEFAULT;
    // The record of slot 0 remembers the locator last kicked, which would otherwise hold back the
    // first kick on a new map.
    enepc[0].locator = 0;
  }
  // One frame's step of the player; true when it kicked an event.
  bool step(f32 x, f32 z) {
    // A crossing is judged from the previous to the current position, so the old position has to
    // be saved before the new one is set.
    player->previous_position = player->position;
    player->position = v(x, 0, z);
    FlagExEvent = 0;
    Check_Locater(player);
    return FlagExEvent == 1;
  }
};

TEST_F(Locators, TypesFromOpenAngleRanges) {
  struct Case {
    // The ranges lie around 0.75 to 0.8 apart with gaps between them that belong to no type: 0.0
    // is type 4, 0.1 is none and 0.7 is type 5.
    f32 angle;
    s32 type;
  } cases[] = {{-3.1f, 0}, {-3.0f, -1}, {-3.2f, -1}, {-2.3f, 1}, {-1.5f, 2}, {-0.7f, 3}, {0.0f, 4},
               {0.1f, -1}, {0.7f, 5},   {1.5f, 6},   {2.25f, 7}, {2.3f, -1}, {3.0f, -1}};
  for (const Case &c : cases) EXPECT_EQ(Get_LocaterType_Angle(c.angle), c.type) << c.angle;
}

TEST_F(Locators, ACircleHoldsItsRadiusAndNoMore) {
  // The centre is (0, 0) and the second point at x 2 sets the radius to 2. The edge itself is
  // inside: 2.0 counts, 2.01 does not.
  map_with({{{0, 0, 0, -0.7f}}, {{2, 0, 0, 0}}});
  ZglVector a, b;
  a = v(0, 0, 0);
  a.w = -0.7f;
  b = v(2, 0, 0);
  player->position = v(0, 0, 2.0f);
  EXPECT_EQ(Check_InsideID(player, &a, &b), 1);
  player->position = v(0, 0, 2.01f);
  EXPECT_EQ(Check_InsideID(player, &a, &b), 0);
  // The action button kicks it from inside.
  player->position = v(1, 0, 1);
  // Standing inside is not enough for this type. The same step with the button pressed kicks event
  // 0, the number of the pair.
  EXPECT_FALSE(step(1, 1));
  PadData[0].word1.pressed = ZGL_PAD_CIRCLE;
  EXPECT_TRUE(step(1, 1));
  EXPECT_EQ(EventID, 0);
}

TEST_F(Locators, ATouchLineKicksAtEachCrossingOnly) {
  // A line along z at x 0. Changing the sign of x crosses it, and moving in z alone does not.
  map_with({{{0, 0, -5, -1.5f}}, {{0, 0, 5, 0}}});
  player->position = v(0.5f, 0, -3);
  for (f32 z = -3; z <= 3; z += 0.5f) EXPECT_FALSE(step(0.5f, z)) << "along the line at z " << z;
  EXPECT_TRUE(step(-0.5f, 3));
  EXPECT_FALSE(step(-0.6f, 2));
  // The crossing back kicks although the same locator was the last one kicked, so a line is not
  // held back the way a square is while the player stands in it.
  EXPECT_TRUE(step(0.5f, 2)) << "crossing back";
  EXPECT_FALSE(step(0.6f, 2));
  EXPECT_TRUE(step(-0.5f, 2)) << "and again";
}

TEST_F(Locators, ATouchSquareKicksOncePerEntry) {
  // Centre x 4 and second point x 5 make a half side of 1, so the square begins at x 3: 2.9 is
  // outside and 3.1 inside.
  map_with({{{4, 0, 4, 1.5f}}, {{5, 0, 4, 0}}});
  player->position = v(0, 0, 4);
  EXPECT_FALSE(step(2.9f, 4));
  EXPECT_TRUE(step(3.1f, 4));
  EXPECT_FALSE(step(4, 4)) << "standing in it";
  EXPECT_FALSE(step(4.5f, 4.5f));
  // Leaving the square arms it again. The later steps to (6, 4) do the same, so that a missing
  // kick is due to the talk or the script flags and not to having stayed inside.
  EXPECT_FALSE(step(6, 4));
  EXPECT_TRUE(step(4, 4)) << "entered again";
  GameLoopState.flags = GAME_FLAG_TALK_FLAG;
  step(6, 4);
  EXPECT_FALSE(step(4, 4)) << "not during a talk";
  GameLoopState.flags = 0;
  field_words(player).script_flags = 0;
  step(6, 4);
  EXPECT_FALSE(step(4, 4)) << "an actor that does not react to locators";
}

TEST_F(Locators, ASquareWithTheCentreInViewAndAMissingPairEndsTheList) {
  // Pair 0: a square whose centre must be in view; pair 1 has one point.
  map_with({{{4, 0, 4, 0.0f}}, {{5, 0, 4, 0}}, {{-4, 0, -4, 1.5f}}});
  EXPECT_EQ(Get_LocaterType(0), 4);
  EXPECT_EQ(Get_LocaterType(1), -1);
  EXPECT_EQ(Get_LocaterType(50), -1);
  PadData[0].word1.pressed = ZGL_PAD_CIRCLE;
  player->rotation[1] = 0.0f;  // toward +z
  // The player stands 0.5 short of the centre along z. Facing +z he has it ahead, and with a
  // rotation of PI it is behind him at the same spot.
  player->position = v(4, 0, 3.5f);
  EXPECT_TRUE(step(4, 3.5f)) << "the centre ahead";
  player->rotation[1] = PI;
  EXPECT_FALSE(step(4, 3.5f)) << "the centre behind";
  PadData[0].word1.pressed = 0;
  player->position = v(-6, 0, -4);
  EXPECT_FALSE(step(-4, -4)) << "no pair";
}

// The last locator is kept in the enemy records: an actor past their
// sixteen slots kicks nothing, though it reacts to locators.
TEST_F(Locators, ActorsPastTheSixteenEnemySlotsKickNothing) {
  map_with({{{4, 0, 4, 1.5f}}, {{5, 0, 4, 0}}});
  // Slot 20 is a valid actor slot but lies beyond the sixteen enemy records, so indexing them with
  // it would write outside the array.
  sActor *o = ACT_create(20, 0x3001);
  ASSERT_NE(o, nullptr);
  field_words(o).script_flags = FIELD_SCRIPT_DEFAULT;
  for (sEnepc &e : enepc) e.locator = 0;
  // Starts at x 2.9, just outside, and then moves to the centre: an entry that would kick if the
  // slot were allowed one.
  o->previous_position = o->position = v(2.9f, 0, 4);
  FlagExEvent = 0;
  o->position = v(4, 0, 4);
  Check_Locater(o);
  EXPECT_EQ(FlagExEvent, 0);
  for (const sEnepc &e : enepc) EXPECT_EQ(e.locator, 0) << "no record written";
  EXPECT_TRUE(step(4, 4)) << "the player in slot 0 kicks it";
}

}  // namespace

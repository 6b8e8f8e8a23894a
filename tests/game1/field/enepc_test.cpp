// The field's enemies: creation and its slot rules, routes and presets from
// the enemy files, the behaviour states on fixture meshes with a placed
// player, moving and its results, and the enemies' sounds.
#include "game1/field/enepc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/effect/scheduler.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/engine/thread.h"
#include "game1/field/field_actor.h"
#include "game1/field/geometry.h"
#include "game1/field/scene.h"
#include "game1/field/uwamono.h"
#include "game1/flow/game_loop.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/enemy_files.h"
#include "support/fake_tsd.h"
#include "support/spline_file.h"
#include "tests/game1/effect/effect_fixture.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Lies in the enemy range 0x4000-0x4805, unlike 0x2001, which the creation tests use for an NPC.
// The sound tests enter their sound row under this same number.
constexpr u16 KIND = 0x4001;
constexpr f32 PI = 3.1415927f;

ZglVector v(f32 x, f32 y, f32 z) { return {x, y, z, 1.0f}; }

// The default ground, mesh group 0 and the enemy areas: one floor (at 1:
// a height of exactly 0 reads as a wall to the free-direction probe).
zt::CollisionData floor_block(const zt::ColMesh &m) { return ur::enemy_block(m); }

// The actors, enemy records and enemy file pointers are globals, so set-up clears what an earlier
// test left. Tests then either call one step directly, such as Enemy_Init or TM_Enemy_Move_Step,
// or run whole frames through ACT_updateEnemy.
class Enemies : public ::testing::Test {
 protected:
  void SetUp() override {
    ACT_init();
    for (sEnepc &e : enepc) e = sEnepc{};
    memset(EnemySeBank, 0, sizeof EnemySeBank);
    GameLoopState.flags = 0;
    GameLoopState.battleRequest = 0;
    GameLoopState.discoveryMark = 0;
    UnduParamInit(&UnduTemp);
    geom_set_spline_file(nullptr, 0);
    // With no preset or spline data, an enemy runs on its script values and straight legs until a
    // test calls Enemy_SystemInit.
    AdrsEnemyPreset = AdrsEnemy = nullptr;
    AdrsEnemySpline = nullptr;
    player = ACT_create(0, 1);
    player->radius = 0.3f;
    // Far beyond the default view distance of 4 and hearing distance of 10 from enemies placed
    // near the origin, so they notice the player only where a test moves him.
    player->position = v(100, 1, 100);
    GameLoopState.player = player;
  }
  void TearDown() override {
    ACT_init();
    GameLoopState.player = nullptr;
    UnduInit(nullptr);
    geom_set_spline_file(nullptr, 0);
  }
  // An enemy of a behaviour type standing at a point, its route given as
  // the script gives it.
  sActor *enemy(s32 slot, u8 type, ZglVector at, const std::vector<ZglVector> &route = {}) {
    // The slot must be a real index, 0 to 15, and not -1, because it also picks the route storage
    // below. A taken slot is created anew, which lets the case loops call this again and start
    // from the defaults.
    sActor *a = ACT_createEnemy(slot, KIND);
    EXPECT_NE(a, nullptr);
    if (!a) return nullptr;
    a->position = at;
    EnemyParams &p = enemy_params(a);
    p.behaviour = type;
    // The parameters keep a bare pointer to these floats, so they live in the fixture and not on
    // the stack. A new enemy in the same slot overwrites the route of the old one.
    std::vector<f32> &floats = routes[slot];
    floats.clear();
    for (const ZglVector &r : route) floats.insert(floats.end(), {r.x, r.y, r.z});
    p.route = floats.empty() ? nullptr : floats.data();
    p.route_floats = (s32)floats.size();
    return a;
  }
  sActor *player = nullptr;
  std::vector<f32> routes[ENEPC_COUNT];
};

// ---- Creation.
TEST_F(Enemies, CreationTakesTheFirstFreeOfTheSixteenEnemySlotsOnly) {
  zt::StderrCapture err;
  EXPECT_EQ(ACT_createEnemy(ENEPC_COUNT, KIND), nullptr);
  EXPECT_NE(err.take().find("actor slot 16 is refused"), std::string::npos);
  EXPECT_EQ(ACT_createEnemy(-5, KIND), nullptr);
  // -1 asks for the first free slot. The player holds slot 0, so the search begins to give at 1
  // and the fifteen calls fill 1 to 15.
  for (s32 i = 1; i < ENEPC_COUNT; ++i) ASSERT_EQ(ACT_createEnemy(-1, KIND), &actor[i]);
  EXPECT_EQ(actor[ENEPC_COUNT].id, 0);
  EXPECT_EQ(ACT_createEnemy(-1, KIND), nullptr) << "slots 16-63 are free but have no enemy records";
  EXPECT_EQ(ACT_createEnemy(3, 0x2001), &actor[3]) << "a given slot below 16 is taken again";
}

TEST_F(Enemies, CreationSetsTheDefaults) {
  sActor *a = ACT_createEnemy(5, KIND);
  ASSERT_EQ(a, &actor[5]);
  const EnemyParams &p = enemy_params(a);
  EXPECT_EQ(p.wander_distance, 15.0f);
  EXPECT_EQ(p.giveup_distance, 10.0f);
  EXPECT_EQ(p.walk_speed, 0.15f);
  EXPECT_EQ(p.chase_speed, 0.07f);
  EXPECT_EQ(p.view_angle, 90.0f);
  EXPECT_EQ(p.view_distance, 4.0f);
  EXPECT_EQ(p.pause_duration, 30);
  EXPECT_EQ(p.threat_period, 4);
  EXPECT_EQ(p.behaviour, 1);
  EXPECT_EQ(p.preset, -1);
  EXPECT_EQ(p.radius, 0.35f);
  EXPECT_EQ(p.hearing_distance, 10.0f);
  EXPECT_EQ(p.alpha, 1000);
  for (s16 b : p.battle_ids) EXPECT_EQ(b, -1);
  for (s16 c : p.companions) EXPECT_EQ(c, -1);
  EXPECT_EQ(Get_DefaultMotion(a, 2), 3);
  EXPECT_EQ(Get_DefaultMotion(a, 3), 9);
  EXPECT_EQ(Get_DefaultMotion(a, 7), 0) << "past the seven";
  // The three flag groups are tested as a mask, so other bits may be set without failing the test.
  EXPECT_EQ(a->flags & 0x40030020u, 0x40030020u);
  EXPECT_EQ(a->update, ACT_updateEnemy);
  EXPECT_EQ(field_words(a).script_flags, 0u) << "kinds 0x4000-0x4805";
  EXPECT_EQ(field_area(a).foot_counter, -1);
  const sEnepc &e = enepc[5];
  EXPECT_EQ(e.flags & 1, 1);
  EXPECT_EQ(e.tentacle_duration, 30);
  EXPECT_EQ(e.tentacle_start, 5);
  EXPECT_EQ(e.tentacle_end, 25);
  EXPECT_EQ(e.scale, 1.0f);
  EXPECT_EQ(e.scale_step, -1);
  // The last neighbour of the last of the 64 homing points: the fill with -1 must reach the end of
  // the table, not just its first row.
  EXPECT_EQ(e.homing_links[63][3], -1);
  EXPECT_EQ(e.action_code[255][3], -1);
  EXPECT_EQ(e.last_alpha, 1000);
  EXPECT_EQ(e.state, ENE_INIT);
  sActor *npc = ACT_createEnemy(6, 0x2001);
  EXPECT_EQ(field_words(npc).script_flags, 0x1001Bu);
  EXPECT_EQ(enepc[6].flags & 1, 0) << "an NPC";
  EXPECT_EQ(Get_ActorNumber(-1), 5) << "the first record of that script object";
}

// ---- Routes.
TEST_F(Enemies, RoutesOfTypes4And9RunForthAndBack) {
  // Route lists the expected points by x. There and back from n points gives 2n - 2 entries, as
  // neither end is repeated: 5 points give 8, 2 give 2 and 1 gives none. The type then turns into
  // its plain looping partner, 4 into 3 and 9 into 8.
  struct Case {
    u8 type;
    s32 points;
    std::vector<s32> route;  // by x
    u8 becomes;
  };
  const Case cases[] = {
      {4, 5, {0, 1, 2, 3, 4, 3, 2, 1}, 3}, {4, 2, {0, 1}, 3}, {4, 1, {}, 3},
      {9, 3, {0, 1, 2, 1}, 8},             {3, 5, {0, 1, 2, 3, 4}, 3}, {8, 0, {}, 8},
  };
  // The floor runs 300 cells from x = -1, so the route points at x 0 to 4 and z 0 all stand on
  // ground.
  ur::Current map(floor_block(ur::flat(-1, -1, 1, 300, 2, 1)));
  ASSERT_TRUE(map.ok);
  for (const Case &c : cases) {
    std::vector<ZglVector> route;
    for (s32 i = 0; i < c.points; ++i) route.push_back(v((f32)i, 1, 0));
    sActor *a = enemy(2, c.type, v(0, 1, 0), route);
    Enemy_Init(a);
    const sEnepc &e = enepc[2];
    EXPECT_EQ(e.behaviour, c.becomes) << (int)c.type << "/" << c.points;
    ASSERT_EQ(e.route_count, (s16)c.route.size()) << (int)c.type << "/" << c.points;
    EXPECT_EQ(e.spline_count, e.route_count) << "the script route is the spline";
    for (size_t i = 0; i < c.route.size(); ++i) EXPECT_EQ(e.route[i].x, (f32)c.route[i]) << i;
  }
}

TEST_F(Enemies, LongRoutesAreCutToTheRecordsRoom) {
  ur::Current map(floor_block(ur::flat(-1, -1, 1, 400, 2, 1)));
  struct Case {
    u8 type;
    s32 points;
  };
  // Type 3 is too long as given, at 300 points. Type 4 is too long only once the way back is
  // added: 200 points would need 398 entries.
  for (const Case c : {Case{3, 300}, Case{4, 200}}) {
    std::vector<ZglVector> route;
    for (s32 i = 0; i < c.points; ++i) route.push_back(v((f32)i, 1, 0));
    sActor *a = enemy(2, c.type, v(0, 1, 0), route);
    zt::StderrCapture err;
    Enemy_Init(a);
    EXPECT_EQ(enepc[2].route_count, ENEPC_SPLINE_MAX) << c.points;
    EXPECT_NE(err.take().find("cut"), std::string::npos);
  }
  // The record still holds the loop's second case: entries 0-199 are the way out to x = 199, and
  // entry 200 is the first of the way back.
  EXPECT_EQ(enepc[2].route[200].x, 198.0f) << "the way back begins at the second-to-last point";
  const s32 last = ENEPC_SPLINE_MAX - 1;
  // On the way back x falls by one per entry, so the last entry that fits tells where the route
  // was cut.
  EXPECT_EQ(enepc[2].route[last].x, (f32)(198 - (last - 200)));
}

TEST_F(Enemies, SplineByRouteAndByRandom) {
  sActor *a = enemy(4, 3, v(2, 1, 3), {v(1, 1, 1), v(2, 1, 1), v(3, 1, 1)});
  sEnepc &e = enepc[4];
  e.route_count = 0;
  Enemy_Init(a);
  Set_Spline_By_Route(a, 1);
  // One point is 128 steps of the spline position: (1 + 3) % 3 is point 1, and 1 * 128 is 128.
  EXPECT_EQ(e.spline_position, 128) << "(1 + 3) points wrap to point 1";
  EXPECT_EQ(e.spline_mode, 2);
  Set_Spline_By_Random(a);
  EXPECT_EQ(e.spline_count, 4);
  EXPECT_EQ(e.spline_mode, 1);
  EXPECT_EQ(e.spline_position, 0);
  // This test loads no collision data, and the four drawn points keep the enemy's own z of 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e.spline[i].z, 3.0f);
  // Appended behind the four random points, so it becomes entry 4; the w of 1 is filled in by the
  // call.
  TM_Script_Spline_Add(4, 7, 8, 9);
  EXPECT_EQ(e.spline_count, 5);
  EXPECT_EQ(e.spline[4].y, 8.0f);
  EXPECT_EQ(e.spline[4].w, 1.0f);
}

// ---- The enemy files.
class EnemyFiles : public Enemies {
 protected:
  void TearDown() override {
    Enemies::TearDown();
  }
};

TEST_F(EnemyFiles, PresetsOverrideTheScriptsValuesOnlyWhenNamed) {
  // Row 0 keeps the defaults and row 1 gets values that differ from those of creation, so a field
  // that was not copied, or was read from the wrong row, shows up.
  zt::EnemyPresetRow r0, r1;
  r1.wander = 3.0f;
  r1.giveup = 6.0f;
  r1.walk = 0.2f;
  r1.chase = 0.3f;
  r1.view_angle = -45.0f;
  r1.view_distance = 7.0f;
  r1.hearing = 2.0f;
  r1.radius = 0.8f;
  r1.eye = 1.7f;
  r1.pause = 11;
  r1.pause_period = 12;  // more than the eight marks
  r1.threat = 13;
  r1.threat_period = 3;
  r1.turn = 9;
  r1.behaviour = 7;
  r1.chase_limit = 90;
  r1.tentacle = 40;
  r1.tentacle_reach = 2.5f;
  r1.tentacle_start = 6;
  r1.tentacle_end = 20;
  r1.reaction = 0x115;
  r1.motion_rate = 0.5f;
  zt_cd::disc(zt::enemy_folder({r0, r1}));
  // The files are laid into the work area from here upwards, the preset file first, and WorkEnd
  // moves behind them.
  const ps2addr start = WorkEnd;
  Enemy_SystemInit();
  ASSERT_NE(AdrsEnemyPreset, nullptr);
  EXPECT_EQ((uintptr_t)AdrsEnemyPreset, (uintptr_t)start);
  EXPECT_EQ((WorkEnd - start) % 2048, 0u);
  // WorkEnd must have moved by at least six sectors of 2048 bytes, 12288 in all.
  EXPECT_GT(WorkEnd, start + 2048 * 6 - 1) << "each file in whole sectors";
  EXPECT_EQ(enepc_preset_count(), 2u);
  EXPECT_NE(DataSpline, nullptr);
  EXPECT_NE(AdrsEnemySquare, nullptr);

  sActor *a = enemy(3, 2, v(0, 1, 0));
  EnemyParams &p = enemy_params(a);
  p.wander_distance = 21.0f;
  p.radius = 0.5f;
  // Set by hand so that the cap to eight marks is later seen to come from the preset's 12.
  p.pause_period = 2;
  Enemy_Init(a);
  EXPECT_EQ(p.wander_distance, 21.0f) << "preset -1: the script's values";
  EXPECT_EQ(a->radius, 0.5f);
  EXPECT_EQ(enepc[3].behaviour, 2);
  EXPECT_EQ(enepc[3].tentacle_duration, 30);

  // Initialising the same enemy again is allowed: the preset row now writes over the parameters as
  // well as the record.
  p.preset = 1;
  Enemy_Init(a);
  const sEnepc &e = enepc[3];
  EXPECT_EQ(p.wander_distance, 3.0f);
  EXPECT_EQ(p.giveup_distance, 6.0f);
  EXPECT_EQ(p.walk_speed, 0.2f);
  EXPECT_EQ(p.chase_speed, 0.3f);
  EXPECT_EQ(p.view_angle, -45.0f);
  EXPECT_EQ(p.view_distance, 7.0f);
  EXPECT_EQ(p.hearing_distance, 2.0f);
  EXPECT_EQ(a->radius, 0.8f);
  EXPECT_EQ(e.eye_height, 1.7f);
  EXPECT_EQ(p.pause_duration, 11);
  EXPECT_EQ(p.pause_period, 8) << "capped at the eight marks";
  EXPECT_EQ(p.threat_duration, 13);
  EXPECT_EQ(p.threat_period, 3);
  EXPECT_EQ(e.turn_duration, 9);
  EXPECT_EQ(e.behaviour, 7);
  EXPECT_EQ(e.chase_limit, 90);
  EXPECT_EQ(e.tentacle_duration, 40);
  EXPECT_EQ(e.tentacle_reach, 2.5f);
  EXPECT_EQ(e.tentacle_start, 6);
  EXPECT_EQ(e.tentacle_end, 20);
  EXPECT_EQ(Get_JAVAReaction(a), 0x115u);
  EXPECT_EQ(e.motion_rate, 0.5f);

  p.preset = 2;
  // The pass with preset 1 left 3.0 in the parameters, so a fresh value is needed to tell whether
  // the script's own survives. Rows 0 and 1 exist, which makes 2 the first number past the file.
  p.wander_distance = 44.0f;
  zt::StderrCapture err;
  Enemy_Init(a);
  EXPECT_EQ(p.wander_distance, 44.0f) << "past the file: the script's values";
  EXPECT_NE(err.take().find("enemy preset 2 is past the 2"), std::string::npos);
}

TEST_F(EnemyFiles, MissingFilesLeaveTheirPointersNullAndTheWorkAreaWhereItWas) {
  // One file of 100 bytes, which still takes a whole sector of 2048.
  zt_cd::disc({{"brenquil/maru.lex", std::string(100, 'm')}});
  const ps2addr start = WorkEnd;
  zt::StderrCapture err;
  Enemy_SystemInit();
  const std::string log = err.take();
  EXPECT_EQ(AdrsEnemyPreset, nullptr);
  EXPECT_EQ(AdrsEnemySpline, nullptr);
  EXPECT_EQ(DataSpline, nullptr) << "straight legs";
  EXPECT_EQ(AdrsEnemyExclamation, nullptr);
  EXPECT_EQ((uintptr_t)AdrsEnemySphere, (uintptr_t)start);
  EXPECT_EQ(WorkEnd, start + 2048) << "only what was read";
  EXPECT_NE(log.find("data\\brenquil\\enemy.dat was not read"), std::string::npos) << log;
  EXPECT_NE(log.find("data\\brenquil\\spline.dat was not read"), std::string::npos) << log;
  EXPECT_EQ(enepc_preset_room(), 0u);
  // Loading into a null area must do nothing, since a scene may ask for its presets after the
  // common file failed to load.
  Enemy_LoadPreset(AdrsEnemyPreset, "scene1");
  EXPECT_EQ(AdrsEnemyPreset, nullptr) << "no preset area: nothing to read into";
  sActor *a = enemy(2, 1, v(0, 1, 0));
  // Preset 0 would be a good row if the file were there; with no rows at all the script's 5.0 has
  // to stay.
  enemy_params(a).preset = 0;
  enemy_params(a).wander_distance = 5.0f;
  Enemy_Init(a);
  EXPECT_EQ(enemy_params(a).wander_distance, 5.0f);
}

TEST_F(EnemyFiles, AScenePresetLargerThanTheAreaIsRefused) {
  std::vector<zt::ArcFile> files = zt::enemy_folder({zt::EnemyPresetRow{}});
  zt::EnemyPresetRow small;
  small.wander = 2.0f;
  files.push_back({"brenquil/scene1.dat", zt::enemy_preset_file({small})});
  // The area was sized for the one-row file read at start-up. As it comes first in the work area,
  // 40 rows would run over the files behind it, so the load must be refused before anything is
  // written.
  files.push_back({"brenquil/huge.dat", zt::enemy_preset_file(std::vector<zt::EnemyPresetRow>(40))});
  zt_cd::disc(files);
  Enemy_SystemInit();
  void *area = AdrsEnemyPreset;
  ASSERT_NE(area, nullptr);
  zt::StderrCapture err;
  Enemy_LoadPreset(area, "huge");
  EXPECT_NE(err.take().find("huge.dat is not loaded"), std::string::npos);
  EXPECT_EQ(enepc_preset_count(), 1u);
  // A file that fits replaces the rows in place, after the refusal as well.
  Enemy_LoadPreset(area, "scene1");
  sActor *a = enemy(2, 1, v(0, 1, 0));
  enemy_params(a).preset = 0;
  Enemy_Init(a);
  EXPECT_EQ(enemy_params(a).wander_distance, 2.0f) << "the scene's preset";
}

// Live effects of one number.
int live_count(s32 eftNo) {
  int n = 0;
  // An entry counts as live while its table is set; the number alone may be left from an ended
  // effect.
  for (const EffectScheduler &e : _scheduler) n += e.table && e.request.eftNo == eftNo;
  return n;
}

// ---- Behaviour on fixture meshes.
class EnemyField : public Enemies {
 protected:
  void SetUp() override {
    Enemies::SetUp();
    use(floor_block(ur::flat(0, 0, 1, 8, 8, 1)));
  }
  // The old block goes first: its end leaves the field without collision.
  void use(const zt::CollisionData &d) {
    // Assigning the new block straight away would build it first and destroy the old one after,
    // and that late end would take the new collision away.
    map.reset();
    map = std::make_unique<ur::Current>(d);
    ASSERT_TRUE(map->ok);
  }
  void TearDown() override {
    map.reset();
    Enemies::TearDown();
  }
  std::unique_ptr<ur::Current> map;
};

TEST_F(EnemyField, AMapObjectInTheWayBlocksAndABreakableOneIsSmashed) {
  ASSERT_TRUE(zt::console_windows());
  MAP_initUnit();
  sActor *a = enemy(2, 1, v(2, 1, 2));
  // Enemy_Init would choose this mesh, but the test calls the move step directly and so sets it
  // itself.
  enepc[2].mesh = 0x304;
  sMapUnit &box = MapUnit[5];
  box.id = 0x7001;
  box.flags = UNIT_F_OBJECT;
  box.uwa.shape = UWA_SHAPE_BOX;
  box.uwa.aimable = 0;
  box.half_size = {0.5f, 1, 0.5f, 0};
  box.position = v(3, 1, 2);
  // The matrix is made from the position, so it comes after it; collision then points at the
  // unit's own matrix.
  map_unit_matrix(&box, &box.world, false);
  box.collision = &box.world;
  const ZglVector east = v(5, 1, 2);
  // The box covers x 2.5 to 3.5, so a step of 0.5 from x = 2 brings the enemy's centre to its
  // face.
  EXPECT_EQ(TM_Enemy_Move_Step(2, &east, 0.5f), 0);
  EXPECT_EQ(enepc[2].move_result, ENE_BLOCKED_UNIT);
  EXPECT_EQ(a->position.x, 2.0f) << "taken back";
  EXPECT_EQ(box.uwa.signal, 0) << "not breakable";
  box.uwa.aimable = 1;
  // The smashing step itself is still blocked and returns 0; the way is not open until the object
  // has dealt with the signal.
  EXPECT_EQ(TM_Enemy_Move_Step(2, &east, 0.5f), 0);
  EXPECT_EQ(box.uwa.signal, 2) << "smashed";
  // The fixture's tear-down does not clear the map units, so the box is removed here.
  MAP_initUnit();
}

TEST_F(EnemyField, TheFirstPauseEndsInItsOwnFrame) {
  sActor *a = enemy(2, 3, v(1, 1, 1), {v(1, 1, 1), v(5, 1, 1), v(5, 1, 5)});
  // A single update passes through three states: the initial one, a first pause with no length,
  // and the route.
  ACT_updateEnemy(a);
  EXPECT_EQ(enepc[2].state, ENE_ROUTE) << "init, then the pause of no frames, then the route";
  EXPECT_EQ(enepc[2].mesh, 0x304);
  // A later pause of its full length.
  enemy_params(a).pause_duration = 3;
  Enemy_ActionReady(a, ENE_PAUSE);
  for (int i = 0; i < 2; ++i) Enemy_Pause(a);
  EXPECT_EQ(enepc[2].state, ENE_PAUSE);
  Enemy_Pause(a);
  EXPECT_EQ(enepc[2].state, ENE_ROUTE) << "the third frame of three";
}

TEST_F(EnemyField, NoGroundPutsTheEnemyBackWhereItLastStood) {
  sActor *a = enemy(2, 6, v(2, 1, 2));
  // A pause this long keeps the behaviour from changing state or walking off during the few
  // updates of the test.
  enemy_params(a).pause_duration = 1000;
  ACT_updateEnemy(a);
  ACT_updateEnemy(a);
  // Outside the floor, which ends at 8. The updates before this one gave the enemy a last good
  // place to return to.
  a->position = v(20, 1, 20);
  ACT_updateEnemy(a);
  EXPECT_EQ(a->position.x, 2.0f);
  EXPECT_EQ(a->position.z, 2.0f);
  EXPECT_EQ(a->position.y, 1.0f);
}

TEST_F(EnemyField, ExplosionAndSealHitsInOneFrameEndInTheSealState) {
  sActor *a = enemy(2, 6, v(2, 1, 2));
  enemy_params(a).pause_duration = 1000;
  ACT_updateEnemy(a);
  // Both hits arrive before a single update. The states are entered one after the other, so the
  // seal taken last decides the final state while the status bits keep both.
  a->flags |= ENE_F_HIT | ENE_F_HIT_EXPLOSION | ENE_F_HIT_SEAL;
  ACT_updateEnemy(a);
  const sEnepc &e = enepc[2];
  EXPECT_EQ(e.state, ENE_DAMAGE_SEAL);
  EXPECT_EQ(e.status & (ENE_BURNING | ENE_SEALED), ENE_BURNING | ENE_SEALED) << "both were taken";
  EXPECT_EQ(a->flags & (ENE_F_HIT_EXPLOSION | ENE_F_HIT_SEAL), 0u) << "each hit is cleared as it is taken";
  EXPECT_EQ(e.seal_count, 299);
  ACT_updateEnemy(a);
  EXPECT_EQ(e.state_timer, 1) << "the seal state runs on, not entered again";
}

TEST_F(EnemyField, ABackwardViewSeesOnlyBehind) {
  struct Case {
    ZglVector player;
    bool seen;
  };
  // The enemy stands at (4, 4) and faces +z. A negative view angle turns the view round, so the
  // same distance of 2 is seen at z = 2 and missed at z = 6.
  const Case cases[] = {
      {v(4, 1, 6), false},    // ahead (+z)
      {v(4, 1, 2), true},     // behind
      {v(6.5f, 1, 4), false}, // to the side
      {v(4, 1, 0.5f), true},  // behind, within four
  };
  for (const Case &c : cases) {
    sActor *a = enemy(2, 1, v(4, 1, 4));
    enemy_params(a).view_angle = -45.0f;
    a->rotation[1] = 0.0f;
    player->position = c.player;
    ACT_updateEnemy(a);
    EXPECT_EQ(enepc[2].state == ENE_FOUND, c.seen) << c.player.x << ", " << c.player.z;
    EXPECT_EQ((a->flags & ENE_F_SEEN) != 0, c.seen);
  }
}

TEST_F(EnemyField, AStepStopsOnAPointAheadInPlusXOrZOnly) {
  struct Case {
    ZglVector to;
    f32 x, z;
  };
  // The step is 0.25. Towards 4.1 it would end at 4.25 and is cut to the point; towards 3.9 it is
  // not cut and ends at 3.75, which is 0.15 past the point.
  const Case cases[] = {
      {v(4.1f, 1, 4), 4.1f, 4.0f},   // +x: on the point
      {v(3.9f, 1, 4), 3.75f, 4.0f},  // -x: past it by less than a step
      {v(4, 1, 4.2f), 4.0f, 4.2f},
      {v(4, 1, 3.8f), 4.0f, 3.75f},
  };
  for (const Case &c : cases) {
    sActor *a = enemy(2, 1, v(4, 1, 4));
    enepc[2].mesh = 0x304;
    EXPECT_EQ(TM_Enemy_Move_Step(2, &c.to, 0.25f), 1);
    EXPECT_NEAR(a->position.x, c.x, 1e-5) << c.to.x << ", " << c.to.z;
    EXPECT_NEAR(a->position.z, c.z, 1e-5) << c.to.x << ", " << c.to.z;
    // Whichever way the step went, it ends less than one step from the point, so a walker can take
    // that distance as having arrived.
    EXPECT_LT(fabsf(a->position.x - c.to.x) + fabsf(a->position.z - c.to.z), 0.25f);
  }
}

TEST_F(EnemyField, MoveResults) {
  sActor *a = enemy(2, 1, v(7.8f, 1, 4));
  enepc[2].mesh = 0x304;
  const ZglVector east = v(9, 1, 4), north = v(7.8f, 1, 6);
  // The floor ends at x = 8 and the step would end at 8.3.
  EXPECT_EQ(TM_Enemy_Move_Step(2, &east, 0.5f), 0);
  EXPECT_EQ(enepc[2].move_result, ENE_OFF_GROUND);
  EXPECT_EQ(a->position.x, 7.8f) << "taken back";
  sActor *b = ACT_create(9, 0x4002);
  // The step north would end at z = 4.5, which is 0.1 from this actor's centre and well inside its
  // radius of 0.3.
  b->position = v(7.8f, 1, 4.6f);
  b->radius = 0.3f;
  EXPECT_EQ(TM_Enemy_Move_Step(2, &north, 0.5f), 0);
  // The result shares its range with the ENE_ codes: a slot number stands for the actor that was
  // hit.
  EXPECT_EQ(enepc[2].move_result, 9) << "the slot in the way";
  // An id of 0 marks the slot as free, so the same step now goes through.
  b->id = 0;
  EXPECT_EQ(TM_Enemy_Move_Step(2, &north, 0.5f), 1);
  EXPECT_EQ(enepc[2].move_result, ENE_MOVED);
  EXPECT_NEAR(a->position.z, 4.5f, 1e-5);
  a->rotation[1] = PI / 2;
  // Turned by a quarter, the enemy looks along +x: 0.1 ahead is x = 7.9 on the floor, 1.0 ahead is
  // 8.8 and off it. The check looks ahead without moving the enemy.
  EXPECT_EQ(TM_Check_Before_Eyes(a, 0.1f), ENE_MOVED);
  EXPECT_EQ(TM_Check_Before_Eyes(a, 1.0f), ENE_OFF_GROUND);
  b->id = 0x4002;
  b->position = v(7.8f, 1, 5.5f);
  a->rotation[1] = 0;
  EXPECT_EQ(TM_Check_Before_Eyes(a, 1.0f), 9);
}

// The route of a square, walked with and without the B-spline.
TEST_F(EnemyField, RoutesWalkOnTheBSplineOrOnStraightLegs) {
  // The weights come with the enemy files.
  zt_cd::disc(zt::enemy_folder({}));
  Enemy_SystemInit();
  ASSERT_NE(AdrsEnemySpline, nullptr);
  const std::vector<ZglVector> square = {v(1, 1, 1), v(6, 1, 1), v(6, 1, 6), v(1, 1, 6)};
  for (bool bspline : {false, true}) {
    sActor *a = enemy(2, 3, v(1, 1, 1), square);
    EnemyParams &p = enemy_params(a);
    // With no pauses or threats drawn on the way, the enemy stays in the route state for all 200
    // frames, as asserted below.
    p.pause_period = p.threat_period = 0;
    p.walk_speed = 0.25f;
    ACT_updateEnemy(a);
    sEnepc &e = enepc[2];
    // Set after the first update because that one runs the initialisation of the record.
    if (bspline) e.reaction |= ENE_REACT_BSPLINE;
    int inside = 0;
    for (int f = 0; f < 200; ++f) {
      // Read before the update: the enemy is placed at the old position and the position moves on
      // afterwards.
      const s16 at = e.spline_position;
      ACT_updateEnemy(a);
      ASSERT_EQ(e.state, ENE_ROUTE);
      const f32 x = a->position.x, z = a->position.z;
      // Distance to the nearest of the lines x = 1, x = 6, z = 1 and z = 6. On straight legs it is
      // 0; the curve cuts the corners and keeps more than 0.05 away.
      const f32 edge = fminf(fminf(fabsf(x - 1), fabsf(x - 6)), fminf(fabsf(z - 1), fabsf(z - 6)));
      if (bspline) {
        ZglVector q;
        GetBSplineLoop(at, 4, 128, e.spline, &q);
        EXPECT_NEAR(x, q.x, 1e-4) << f;
        EXPECT_NEAR(z, q.z, 1e-4) << f;
        if (edge > 0.05f) ++inside;
      } else {
        EXPECT_LT(edge, 1e-4) << "on a leg of the square: " << x << ", " << z;
      }
    }
    if (bspline) {
      EXPECT_EQ(inside, 200) << "the curve stays inside the square";
    }
  }
  zt_cd::leave_cd();
}

// A floor at 1 with a wall (ground at exactly 0) along x 7-8.
TEST_F(EnemyField, FreeDirectionsTurnAwayFromAWall) {
  zt::ColMesh m = ur::flat(0, 0, 1, 7, 8, 1);
  // The strip at height 0 adjoins the floor along x = 7. Its height makes it read as a wall to the
  // probe, though it is flat ground in the mesh.
  zt::add_flat(m, 7, 0, 1, 1, 8, 0.0f);
  use(floor_block(m));
  sActor *a = enemy(2, 1, v(6.6f, 1, 4));
  ACT_updateEnemy(a);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    Enemy_ActionReady(a, ENE_TURN);
    const f32 t = field_area(a).target_angle;
    // The sine of the angle is the x part of the direction, as 0 faces +z and a quarter turn +x.
    // Below 0.4 it may still lean slightly towards the wall.
    EXPECT_LT(sinf(t), 0.4f) << "not toward the wall from x = 7: " << t;
    // Sorts the angles into steps of an eighth of PI, so tiny differences do not count as
    // different directions.
    seen.insert((int)lroundf(t * 8 / PI));
  }
  EXPECT_GT(seen.size(), 3u) << "chosen at random";
}

// An L of floor: an arm along z at x 0-2 and one along x at z 6-8.
zt::ColMesh l_floor() {
  // The straight line from (1, 1) to (7, 7) leaves this floor, so reaching the player takes a path
  // by way of the corner near (1, 7).
  zt::ColMesh m;
  zt::add_flat(m, 0, 0, 1, 2, 6, 1.0f);
  zt::add_flat(m, 0, 6, 1, 8, 2, 1.0f);
  return m;
}

TEST_F(EnemyField, AChaseGoesRoundTheCornerAndEndsInThreatBeyondTheGiveUpDistance) {
  use(floor_block(l_floor()));
  sActor *a = enemy(2, 1, v(1, 1, 1));
  EnemyParams &p = enemy_params(a);
  p.chase_speed = 0.1f;
  // Start and player are about 8.5 apart, so a distance of 20 keeps the chase from being given up
  // on the way.
  p.giveup_distance = 20.0f;
  p.view_distance = 0.0f;
  player->position = v(7, 1, 7);
  ACT_updateEnemy(a);
  Enemy_ActionReady(a, ENE_CHASE);
  f32 nearest = 100.0f;
  // 400 frames at 0.1 cover 40 units against a way round of about 12, which leaves room for
  // detours. The loop also ends as soon as the chase does.
  for (int f = 0; f < 400 && enepc[2].state == ENE_CHASE; ++f) {
    ACT_updateEnemy(a);
    ASSERT_NE(Get_Height(&a->position, 0x304, 0x10), UNDU_NO_GROUND) << "on the floor: " << f;
    nearest = fminf(nearest, Get_Distance(&a->position, &player->position));
  }
  EXPECT_LT(nearest, 1.0f) << "round the corner to the player";
  ASSERT_EQ(enepc[2].state, ENE_CHASE);
  // The same chase, now 8.5 from the player with a limit of 3, must be given up within one update.
  p.giveup_distance = 3.0f;
  a->position = v(1, 1, 1);
  ACT_updateEnemy(a);
  EXPECT_EQ(enepc[2].state, ENE_THREAT);
  EXPECT_EQ(enepc[2].spline_position, 0);
}

// Territory 1 is the west half's ground (attribute 0x40), the east half has
// 0x80: a step east leaves it. The release's rows are not known; these are
// the test's own.
TEST_F(EnemyField, LeavingTheTerritoryTakesTheStepBackUnlessItMayLeaveAndChases) {
  zt::ColMesh floor;
  // The last argument of add_flat picks the entry: the west half uses 0 and the east half 1.
  floor.attributes = {{{0x40u, 0}}, {{0x80u, 0}}};
  zt::add_flat(floor, 0, 0, 1, 4, 8, 1, 0);
  zt::add_flat(floor, 4, 0, 1, 4, 8, 1, 1);
  use(floor_block(floor));
  // Row 1 belongs to territory 1 and names the attribute 0x40. The array is static so that it
  // outlasts the table's use of it; the rows are taken out again at the end for the tests that
  // follow.
  static const u32 kRows[2][2] = {{0, 0}, {0x40, 0}};
  field_territory_rows_for_tests(kRows, 2);
  struct Case {
    u32 reaction, flags;
    u8 state;
    s32 moved;
    u8 result;
  };
  // The step from x = 3.8 to 4.3 crosses the border at 4. The reaction flag lets a chasing enemy
  // out, while one on its route gets the calm result and is held. The homing flag and state 8 pass
  // without it.
  const Case cases[] = {
      {0, 0, ENE_ROUTE, 0, ENE_LEFT_TERRITORY},
      {0, 0, ENE_CHASE, 0, ENE_LEFT_TERRITORY},
      {ENE_REACT_LEAVE_TERRITORY, 0, ENE_ROUTE, 0, ENE_LEFT_TERRITORY_CALM},
      {ENE_REACT_LEAVE_TERRITORY, 0, ENE_CHASE, 1, ENE_MOVED},
      {0, ENE_F_HOMING, ENE_ROUTE, 1, ENE_MOVED},
      {0, 0, 8, 1, ENE_MOVED},
  };
  const ZglVector east = v(5, 1, 4);
  for (const Case &c : cases) {
    sActor *a = enemy(2, 1, v(3.8f, 1, 4));
    enepc[2].mesh = 0x304;
    enepc[2].territory = 1;
    enepc[2].reaction = c.reaction;
    enepc[2].state = c.state;
    a->flags |= c.flags;
    EXPECT_EQ(TM_Enemy_Move_Step(2, &east, 0.5f), c.moved) << (int)c.result << " state " << (int)c.state;
    EXPECT_EQ(enepc[2].move_result, c.result) << "state " << (int)c.state;
    EXPECT_NEAR(a->position.x, c.moved ? 4.3f : 3.8f, 1e-5) << "state " << (int)c.state;
  }
  // Inside its own ground the territory holds the step.
  enemy(2, 1, v(2, 1, 4));
  enepc[2].mesh = 0x304;
  enepc[2].territory = 1;
  const ZglVector west = v(1, 1, 4);
  EXPECT_EQ(TM_Enemy_Move_Step(2, &west, 0.5f), 1);
  EXPECT_EQ(enepc[2].move_result, ENE_MOVED);
  field_territory_rows_for_tests(nullptr, 0);
}

TEST_F(EnemyField, OnlySlot8RidesTheConveyor) {
  zt::ColMesh belt = ur::flat(0, 0, 1, 8, 8, 1, 0);
  belt.attributes = {{{0x01000000u, 0}}};  // +z at the normal speed
  use(floor_block(belt));
  for (s32 slot : {3, 8}) {
    // Both enemies stand on the same belt at the same point, so the slot is all that tells them
    // apart; one call carries slot 8 by 0.1024 along z.
    sActor *a = enemy(slot, 1, v(4, 1, 4));
    Move_BeltConveyer(a);
    EXPECT_NEAR(a->position.z, slot == 8 ? 4.1024f : 4.0f, 1e-5) << slot;
    EXPECT_EQ(a->position.x, 4.0f);
  }
}

// Ground effects under an enemy walking its route: owned by it and sized
// by its radius (code 2: eight times, every 13 frames); none while it
// pauses; ground without an effect ends the ring's effects.
TEST_F(EnemyField, GroundEffectsFollowTheWalkOwnedAndSizedByTheRadius) {
  // The effect entries are global, so they are emptied before and after the test to keep others
  // out of the count.
  zt_effect::reset_schedulers();
  zt_effect::load_field_lamps({{1494, "cf_splash"}});
  zt::ColMesh wet = ur::flat(0, 0, 1, 8, 8, 1, 0);
  wet.attributes = {{{0x8300u, 0}}};
  use(floor_block(wet));
  sActor *a = enemy(2, 3, v(1, 1, 1), {v(1, 1, 1), v(7, 1, 1), v(7, 1, 7), v(1, 1, 7)});
  // Eight times 0.25 gives the scale of 2.0 that live() checks in x, y and z.
  enemy_params(a).radius = 0.25f;
  enemy_params(a).pause_period = enemy_params(a).threat_period = 0;  // no pause drawn on the way
  auto live = [&] {
    int n = 0;
    for (const EffectScheduler &e : _scheduler) {
      if (!e.table) continue;
      EXPECT_EQ(e.actor, a);
      EXPECT_EQ(e.request.eftNo, 1494);
      EXPECT_EQ(e.scale.x, 2.0f);
      EXPECT_EQ(e.scale.y, 2.0f);
      EXPECT_EQ(e.scale.z, 2.0f);
      ++n;
    }
    return n;
  };
  for (int f = 0; f < 40; ++f) ACT_updateEnemy(a);
  ASSERT_EQ(enepc[2].state, ENE_ROUTE);
  const int walked = live();
  // 40 frames at one effect every 13 make about three; one more or less is allowed for where the
  // count begins.
  EXPECT_GE(walked, 2);
  EXPECT_LE(walked, 4);
  enemy_params(a).pause_duration = 100;
  Enemy_ActionReady(a, ENE_PAUSE);
  for (int f = 0; f < 30; ++f) ACT_updateEnemy(a);
  ASSERT_EQ(enepc[2].state, ENE_PAUSE);
  // 30 frames of pause would be time for two more effects, so an unchanged count shows that none
  // was started; the earlier ones live on.
  EXPECT_EQ(live(), walked) << "a pause makes none";
  Enemy_ActionReady(a, ENE_ROUTE);
  use(floor_block(ur::flat(0, 0, 1, 8, 8, 1)));
  // The ring's effects end in the enemy's own update, when it finds the new ground, and not with
  // the change of map.
  ACT_updateEnemy(a);
  EXPECT_EQ(live(), 0) << "plain ground ends them";
  zt_effect::reset_schedulers();
}

// The state effect (the tentacle's) is the enemy's own and follows it; a
// new state effect replaces it.
TEST_F(EnemyField, TheStateEffectIsTheEnemysOwnAndFollowsIt) {
  zt_effect::reset_schedulers();
  zt_effect::load_field_lamps({{1681, "cf_tentacle"}});
  sActor *a = enemy(2, 6, v(4, 1, 4));
  enemy_params(a).pause_duration = 1000;
  ACT_updateEnemy(a);
  // The second round enters the state while the first effect is still live, which is the case
  // where it must be replaced.
  for (int twice = 0; twice < 2; ++twice) {
    Enemy_ActionReady(a, ENE_TENTACLE);
    const EffectScheduler *fx = (const EffectScheduler *)enepc[2].effect;
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->request.eftNo, 1681);
    EXPECT_EQ(fx->actor, a);
    EXPECT_FALSE(fx->flags & SEF_F_NO_ATTACH) << "it follows the enemy";
    EXPECT_EQ(live_count(1681), 1) << "replaced, not added";
  }
  zt_effect::reset_schedulers();
}

// The next map's collision data read to the old one's address: the
// player's place on the enemy areas is found again though he stands where
// he stood.
TEST_F(EnemyField, ANewMapAtTheOldAddressFindsThePlayersPlaceAgain) {
  map.reset();
  const std::string here = zt::collision_block(floor_block(ur::flat(0, 0, 1, 8, 8, 1)));
  const std::string there = zt::collision_block(floor_block(ur::flat(1, 0, 1, 8, 8, 1)));
  // The second block is copied over the first in one buffer, so the sizes must agree.
  ASSERT_EQ(here.size(), there.size());
  zt::ColBuffer buf(here);
  ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
  sActor *a = enemy(2, 6, v(4, 1, 4));
  enemy_params(a).pause_duration = 1000;
  // x = 8.5 is off the first floor, which covers 0 to 8, and on the second, which covers 1 to 9.
  player->position = v(8.5f, 1, 4);
  ACT_updateEnemy(a);
  EXPECT_LT(enepc[2].target.x, 8.1f) << "off the first map's enemy area: its edge";
  memcpy(buf.bytes(), there.data(), there.size());
  // The address and the player's position are the same as before, so neither can show that the map
  // has changed; this call has to cause the new search.
  ASSERT_TRUE(undu_init_sized(buf.data(), buf.size()));
  ACT_updateEnemy(a);
  EXPECT_EQ(enepc[2].target.x, 8.5f) << "on the second map's area";
  // The field still points into buf, which ends with this test, so it is detached first.
  UnduInit(nullptr);
}

TEST_F(EnemyField, TheFieldLogNamesEachLiveEnemy) {
  sActor *a = enemy(3, 6, v(2, 1, 5));
  ACT_updateEnemy(a);
  char line[512];
  game_field_log_line(line, sizeof line);
  EXPECT_NE(std::string(line).find(", enemy 3 state 1 at (2.000, 1.000, 5.000)"), std::string::npos) << line;
}

TEST_F(Enemies, HomingPointsRefuseAFifthNeighbourAndThe65th) {
  zt::StderrCapture err;
  // The last argument names the point to link to, and -1 adds a point without a link.
  Homing_Add(2, 0, 0, 0, -1);
  for (int i = 1; i <= 4; ++i) Homing_Add(2, (f32)i, 0, 0, 0);
  EXPECT_EQ(enepc[2].homing_count, 5);
  EXPECT_EQ(enepc[2].homing_link_count[0], 4);
  EXPECT_EQ(enepc[2].homing_links[3][0], 0) << "both ways";
  EXPECT_EQ(enepc[2].homing_parent[3], 0);
  // Point 0 already has its four neighbours. The new point is refused as a whole, not stored
  // without its link.
  Homing_Add(2, 9, 0, 0, 0);
  EXPECT_EQ(enepc[2].homing_count, 5) << "a fifth neighbour of point 0";
  EXPECT_NE(err.take().find("fifth neighbour"), std::string::npos);
  // 65 calls on top of the 5 points: 59 fill the record up to 64 and the last six are refused.
  for (int i = 5; i < 70; ++i) Homing_Add(2, (f32)i, 0, 0, -1);
  EXPECT_EQ(enepc[2].homing_count, ENEPC_HOMING_MAX);
  // A slot past the enemy records must be turned away without touching memory behind them.
  Homing_Add(ENEPC_COUNT, 0, 0, 0, -1);
}

// ---- Sounds.
class EnemySounds : public Enemies {
 protected:
  static constexpr s32 BANK_SLOT = 4, WAVE_BANK = 9;
  void SetUp() override {
    Enemies::SetUp();
    // The row makes KIND a footstep enemy (kind 1) of foot type 0. Tests set kind to 0 to turn it
    // into a loop enemy.
    EnemySeBank[0] = {(s16)KIND, 1, 0, "foot"};
    SoundWork.effect[BANK_SLOT].bank = WAVE_BANK;
    // Nothing sends the queued calls in these tests, so the queue is emptied by hand here, and by
    // played() after each reading.
    SoundWork.packet_count = 0;
    a = enemy(2, 3, v(101, 1, 100));
  }
  void TearDown() override {
    SoundWork.effect[BANK_SLOT].bank = 0;
    SoundWork.packet_count = 0;
    Enemies::TearDown();
  }
  // The effect numbers of the frame's queued effect calls.
  std::vector<s32> played() {
    std::vector<s32> n;
    for (s32 i = 0; i < SoundWork.packet_count; ++i) {
      // The first word of a call carries the wave bank in its upper half and the effect number in
      // its lower half.
      const u32 w = SoundWork.packet[i].word[0];
      EXPECT_EQ(w >> 16, (u32)WAVE_BANK);
      n.push_back((s32)(w & 0xFFFF));
    }
    SoundWork.packet_count = 0;
    return n;
  }
  sActor *a = nullptr;
};

TEST_F(EnemySounds, FootstepsSoundWhenTheirFramesAreCrossed) {
  // A step sounds when its frame lies between the last frame and the present one: walking from 1
  // to 3 passes 2 and plays effect 2. From 29 round to 1 passes neither 2 nor 16. The state counts
  // too: the walk is silent in a chase, and the run in a pause.
  struct Case {
    u16 motion;
    u8 state;
    s16 from;
    s32 to;
    std::vector<s32> effects;
  };
  // Foot type 0: walk frames 2 and 16, run frames 1 and 12.
  const Case cases[] = {
      {1, ENE_ROUTE, 1, 3, {2}},  {1, ENE_ROUTE, 15, 17, {3}}, {1, ENE_ROUTE, 29, 1, {}},
      {1, ENE_ROUTE, 3, 15, {}},  {1, ENE_CHASE, 1, 3, {}},    {3, ENE_CHASE, 0, 2, {4}},
      {3, ENE_ROUTE, 11, 13, {5}}, {3, ENE_PAUSE, 0, 2, {}},
  };
  for (const Case &c : cases) {
    a->anim.motion = c.motion;
    a->anim.flags = 0;
    enepc[2].state = c.state;
    a->footstep_frame = c.from;
    // Half a frame is added before dividing by 30 frames a second, so float rounding cannot land
    // on a neighbouring frame.
    a->anim.time = ((f32)c.to + 0.5f) / 30.0f;
    Sound_FootStep(a);
    EXPECT_EQ(played(), c.effects) << c.motion << ": " << c.from << " to " << c.to;
    EXPECT_EQ(a->footstep_frame, c.to);
  }
  // The crossing from 1 to 3 below would sound for a foot type in the table; 96 must give silence
  // and not an index past its end.
  EnemySeBank[0].footstep = 96;  // from a command line
  a->anim.motion = 1;
  a->footstep_frame = 1;
  a->anim.time = 3.5f / 30.0f;
  enepc[2].state = ENE_ROUTE;
  Sound_FootStep(a);
  EXPECT_TRUE(played().empty()) << "a foot type past the table";
}

TEST_F(EnemySounds, FootstepEnemiesMakeNoLoopSounds) {
  EXPECT_EQ(EnemySound(a, 2, 1, 0), 0);
  EXPECT_EQ(EnemySound(a, 4, 1, 0), 0);
  EXPECT_TRUE(played().empty());
  // The last argument forces the loop sound that was refused above.
  EnemySound(a, 2, 1, 1);
  EnemySound(a, 6, 1, 0);
  EXPECT_EQ(played(), (std::vector<s32>{2, 6})) << "forced, or another effect";
  EnemySeBank[0].kind = 0;
  EnemySound(a, 2, 1, 0);
  EXPECT_EQ(played(), (std::vector<s32>{2})) << "a loop enemy";
  a->flags |= ACT_F_HIDDEN;
  EnemySound(a, 6, 1, 0);
  EnemySound(a, 6, 0, 0);
  EXPECT_TRUE(played().empty()) << "hidden, or not to be played";
}

// A loop enemy's walking sound plays each frame of its route, but not in
// the field script's first three frames.
TEST_F(EnemySounds, TheWalkingLoopWaitsForTheFieldScriptsThirdFrame) {
  EnemySeBank[0].kind = 0;
  EnemyParams &p = enemy_params(a);
  p.pause_period = p.threat_period = 0;
  p.route_floats = 0;
  enepc[2].state = ENE_ROUTE;
  // The script clock is a global, so its value is put back at the end for the tests that follow.
  const s32 kept = s_nScriptCfTime;
  for (s32 t = 0; t < 5; ++t) {
    s_nScriptCfTime = t;
    enepc[2].state = ENE_ROUTE;
    ACT_updateEnemy(a);
    ASSERT_EQ(enepc[2].state, ENE_ROUTE);
    const std::vector<s32> got = played();
    // Frames 0, 1 and 2 are silent and the loop begins at 3. Effect 2 alone is counted, so other
    // sounds in the same frame do not matter.
    EXPECT_EQ(std::count(got.begin(), got.end(), 2), t > 2 ? 1 : 0) << "script frame " << t;
  }
  s_nScriptCfTime = kept;
}

class EnemySoundDriver : public EnemySounds {
 protected:
  void SetUp() override {
    zt::fake_tsd_install();
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    EnemySounds::SetUp();
    SoundWork.effect[1].bank = 3;  // the player-status effects' slot
    // Comes last, so the calls made during set-up are not counted as the test's own.
    zt::fake_tsd_clear_calls();
  }
  void TearDown() override {
    SoundWork.effect[1].bank = 0;
    zt::fake_tsd_settle();
    EnemySounds::TearDown();
  }
};

TEST_F(EnemySoundDriver, StopAllFadesTheBanksAndStopsTheStatusEffectsAtOnce) {
  EnemySound_StopAll(1);
  // The calls reach the driver with a delay, so they are read only after it has settled.
  ASSERT_TRUE(zt::fake_tsd_settle());
  std::vector<u32> fades, stops;
  for (const zt::FakeTsdCall &c : zt::fake_tsd_calls()) {
    if (c.fno == 126) fades.push_back(c.head.word[0]);
    if (c.fno == 121) stops.push_back(c.head.word[0]);
  }
  ASSERT_EQ(fades.size(), 7u);
  // Seven fades, for effects 1 to 7 of the enemy's bank 9, in ascending order. The stops that
  // follow go to the status bank 3 and name effects 8, 9 and 11.
  for (u32 i = 0; i < 7; ++i) EXPECT_EQ(fades[i], (u32)WAVE_BANK << 16 | (i + 1));
  EXPECT_EQ(stops, (std::vector<u32>{3u << 16 | 8, 3u << 16 | 9, 3u << 16 | 0xB}));
}

}  // namespace

// The drill: containers placed apart or stacked in the pit and filled,
// rare items never placed again once taken, the drive in depth and
// sideways with the coast, the drop that strikes containers and enemies,
// the return and the end of the runs, the clock, the camera's views and
// the script's requests.
#include "game1/field/drill.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "game1/engine/camera.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/field/enepc.h"
#include "game1/field/item_box.h"
#include "game1/field/map.h"
#include "game1/field/trap.h"
#include "game1/field/uwamono.h"
#include "game1/nml/lex.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Plays the drill game on a six-part map: the drill is placed as a map unit, and MAP_updateUnit
// then moves it from state to state on the signal, the pad and its request bytes. Containers share
// the same table of map units, so the tests find them by id and can fill the table to make placing
// fail. The drill also borrows the active camera and the game loop flags while it runs, and must
// give both back. Random seeds are fixed, so each run places the same things.
constexpr u32 MAP_AT = 0x00400000;
// Parts of the map model: the one the drill is, two rails that follow it, and one that copies its
// matrix. All lie below the model's six parts.
constexpr s32 DRILL_PART = 2, RAIL_Z = 3, RAIL_XZ = 4, COPY = 5;

class Drill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The ground is a member with an initializer, so it is already built when SetUp runs and only
    // its success is checked.
    ASSERT_TRUE(ground.ok);
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    // Left-over actors could be struck by the drill, so the whole table is emptied before and
    // after.
    for (sActor &a : actor) a.flags = 0, a.id = 0;
    map_model = (LexModel *)(uintptr_t)zt::write_lex(MAP_AT, zt::map_model(6, 10)).model;
    res.model = map_model;
    GameLoopState.mapResource = &res;
    // The radar flag and the camera mode below are set to values the drill changes during a run,
    // so that giving them back can be checked.
    GameLoopState.flags = GAME_FLAG_RADAR_ON;
    GameLoopState.player = nullptr;
    zglStudioInit();
    zglStudioMainCameraInit();
    zglStudioGetActiveCamera()->mode = 4;
    zglFlagsInitial();
    memset(ItemBoxTbl, 0, sizeof ItemBoxTbl);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(PadData[0].stick, 0, sizeof PadData[0].stick);
    memset(PadData[0].dead_zone, 0, sizeof PadData[0].dead_zone);
    // Both random generators are seeded, because positions, kinds and item rolls depend on them.
    iRandSeed[0] = 12345;
    iRandSeed[1] = 0;
    zglFSrand(7);
    printflg = 0;
  }
  void TearDown() override {
    GameLoopState.mapResource = nullptr;
    GameLoopState.flags = 0;
    MAP_initUnit();
    for (sActor &a : actor) a.flags = 0, a.id = 0;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  // The drill as a stage script places it, set up on its first frame.
  sMapUnit *drill(s8 runs = -1) {
    sMapUnit *u = Unit_CreateUwamono(-1, DRILL_PART);
    EXPECT_NE(u, nullptr);
    DrillParam &d = u->drill;
    d.type = UWA_DRILL;
    d.speed[0] = 0.1f;
    d.speed[1] = 0.2f;
    d.speed[2] = 0.5f;
    d.return_speed[0] = d.return_speed[1] = d.return_speed[2] = 1.0f;
    d.range = 0.3f;
    d.runs_allowed = runs;
    d.rail[0] = RAIL_Z;
    d.rail[1] = RAIL_XZ;
    d.copy_part[0] = COPY;
    d.copy_part[1] = -1;
    // The first update reads the parameters and installs the drill's own update, so every field
    // has to be set before it.
    MAP_updateUnit();
    EXPECT_EQ(u->update, MAP_updateUnitDrill);
    return u;
  }
  // The bits are seen by exactly one frame, as a new press is; hold below stays until it is
  // changed.
  void press(u16 bits) {
    PadData[0].word1.pressed = bits;
    MAP_updateUnit();
    PadData[0].word1.pressed = 0;
  }
  void hold(u16 bits) { PadData[0].word1.held = bits; }
  // Frames until the drill's state is `state` (at most `limit`).
  int until(const sMapUnit *u, u8 state, int limit = 400) {
    for (int f = 1; f <= limit; f++) {
      MAP_updateUnit();
      if (u->state == state) return f;
    }
    // At least one frame is run, and -1 means the state was not reached within the limit.
    return -1;
  }
  std::vector<sMapUnit *> containers() {
    // The pointers lead into MapUnit in slot order, so they are valid only until the units are
    // placed again.
    std::vector<sMapUnit *> out;
    for (sMapUnit &u : MapUnit)
      if (u.id >= CONTAINER_FIRST && u.id <= CONTAINER_LAST) out.push_back(&u);
    return out;
  }
  std::set<s32> rare_symbols() {
    // A set, so the count is of different serials and not of units.
    std::set<s32> out;
    for (sMapUnit &u : MapUnit)
      if (u.id != -1 && u.uwa.type == UWA_ITEM_SYMBOL && u.uwa.kind >= RARE_SERIAL &&
          u.uwa.kind < RARE_SERIAL + RARE_ITEMS)
        out.insert(u.uwa.kind);
    return out;
  }
  // The chance is the fourth byte of an entry, written through the table's raw bytes.
  void set_chance(s32 serial, u8 chance) { ItemBoxTbl[serial * sizeof(ItemBoxEntry) + 3] = chance; }

  ur::Current ground{ur::one_mesh(ur::flat(-6, -26, 1, 14, 16, 0.0f))};
  LexModel *map_model = nullptr;
  sMapResource res{};
};

TEST_F(Drill, ContainersArePlacedApartInThePitOrStackedOnAWideOne) {
  struct Case {
    bool slab;  // a wide box covers the whole pit
  };
  for (const Case c : {Case{false}, Case{true}}) {
    MAP_initUnit();
    f32 floor = 0.01f;
    if (c.slab) {
      sMapUnit *s = Unit_CreateUwamono(-1, 0x7100);
      // The slab stands at 0.01 and is 0.5 high, so its top, the new floor, is at 0.51.
      s->uwa.type = UWA_TRAP;
      s->uwa.size[0] = 20;
      s->uwa.size[1] = 0.5f;
      s->uwa.size[2] = 30;
      s->position = {1, 0.01f, -17.8f, 1};
      // One frame gives the slab its box shape; without a shape there would be nothing for the
      // containers to stand on.
      MAP_updateUnit();
      ASSERT_EQ(s->uwa.shape, UWA_SHAPE_BOX);
      floor = 0.51f;
    }
    SetContainer(6);
    const std::vector<sMapUnit *> got = containers();
    // All six must find a place in either case; a container that cannot lie beside the others is
    // stacked.
    ASSERT_EQ(got.size(), 6u) << c.slab;
    for (const sMapUnit *u : got) {
      EXPECT_GE(u->position.x, PIT_X0);
      EXPECT_LT(u->position.x, 3.5f);
      EXPECT_GE(u->position.z, PIT_Z0);
      EXPECT_LT(u->position.z, -12.3f);
      EXPECT_LT(u->id, CONTAINER_FIRST + DRILL_PLACED_KINDS) << "the drill's kinds only";
      EXPECT_GE(u->position.y, floor - 1e-4f) << c.slab;
      EXPECT_TRUE(u->flags & UNIT_F_HARMLESS);
      EXPECT_EQ(u->update, MAP_updateUnitTrap);
      // The world matrix is filled in while placing, since no frame has been run after it.
      EXPECT_FLOAT_EQ(u->world.m[3][0], u->position.x);
    }
    // Two at one height never overlap; one higher up stands on another's top.
    for (const sMapUnit *a : got) {
      // Anything above the floor has to rest on another container: its base must equal that one's
      // position plus its height, to within 0.0001.
      if (a->position.y > floor + 1e-4f) {
        bool on_top = false;
        for (const sMapUnit *b : got)
          on_top |= b != a && std::fabs(b->position.y + b->half_size.y - a->position.y) < 1e-4f;
        EXPECT_TRUE(on_top) << a->index;
      }
      for (const sMapUnit *b : got) {
        if (a == b || std::fabs(a->position.y - b->position.y) > 1e-4f) continue;
        // A box is tested as a circle of 1.5 times its half width, which covers its corners at
        // about 1.414.
        const f32 r = a->half_size.x * (a->uwa.shape == UWA_SHAPE_BOX ? 1.5f : 1.0f);
        EXPECT_FALSE(HitCheckMapUnitPosAt(&a->position, r, b)) << a->index << " over " << b->index;
      }
    }
  }
}

TEST_F(Drill, PlacingStopsAtTheFirstContainerThatFindsNoUnit) {
  // Leaves two units free, so the third container finds none and placing ends there instead of
  // trying the remaining three.
  for (int i = 0; i < MAP_UNIT_COUNT - 2; i++) MAP_createUnit(i, 0x2000);
  zt::StderrCapture err;
  SetContainer(6);
  EXPECT_EQ(containers().size(), 2u);
  EXPECT_NE(err.take().find("only 2 of 6 containers"), std::string::npos);
  // The units that were already there must not be taken over to make room.
  for (int i = 0; i < MAP_UNIT_COUNT - 2; i++) EXPECT_EQ(MapUnit[i].id, 0x2000);
}

TEST_F(Drill, EachRowSetsUpItsContainerAlsoWhenAScriptPlacesIt) {
  struct Case {
    s32 id;
    s8 shape;
    f32 half;
    s32 effect;
  };
  // Only the id and the type are given. Shape, half size and effect come from the row for that id,
  // and the last row has no shape, so its half size stays 0.
  const Case cases[] = {{0x7014, UWA_SHAPE_CIRCLE, 0.15f, 628}, {0x7018, UWA_SHAPE_BOX, 0.25f, 601},
                        {0x701C, UWA_SHAPE_CIRCLE, 0.5f, 648},  {0x7020, UWA_SHAPE_BOX, 0.5f, 601},
                        {0x7024, UWA_SHAPE_BOX, 1.0f, 601},     {0x7030, UWA_SHAPE_NONE, 0.0f, 601}};
  for (const Case &c : cases) {
    MAP_initUnit();
    sMapUnit *u = Unit_CreateUwamono(-1, c.id);
    u->uwa.type = UWA_TRAP;
    MAP_updateUnit();
    EXPECT_EQ(u->uwa.shape, c.shape) << std::hex << c.id;
    EXPECT_FLOAT_EQ(u->half_size.x, c.half) << std::hex << c.id;
    EXPECT_EQ(u->uwa.effect, c.effect) << std::hex << c.id;
    EXPECT_EQ(u->uwa.aimable, 0);
    EXPECT_EQ(u->uwa.callback_arg, (s16)c.id);
    EXPECT_TRUE(u->flags & UNIT_F_HARMLESS);
    EXPECT_FALSE(u->flags & UNIT_F_HIDDEN);
  }
}

TEST_F(Drill, AContainerHoldsItsEntryOrTheNextByTheirChances) {
  // With 30 for entry 10 and 20 for entry 11, a roll of 0 to 29 gives 10, 30 to 49 gives 11 and 50
  // or more gives nothing.
  set_chance(10, 30);
  set_chance(11, 20);
  set_chance(600, 50);
  struct Case {
    s32 serial, roll, want;
  };
  // The entries with no chance set give -1 even for a roll of 0, and a serial of -1 stands for no
  // item at all.
  const Case cases[] = {{10, 0, 10},   {10, 29, 10},   {10, 30, 11},  {10, 49, 11}, {10, 50, -1},
                        {600, 49, 600}, {600, 50, -1}, {-1, 0, -1},   {601, 0, -1}, {12, 0, -1}};
  for (const Case &c : cases) EXPECT_EQ(drill_container_serial(c.serial, c.roll), c.want) << c.serial << " " << c.roll;
}

TEST_F(Drill, ATakenRareItemIsNeverPlacedAgain) {
  sMapUnit *d = drill();
  std::set<s32> seen;
  int rounds = 0;
  // Rare items come seldom, so rounds are repeated until one shows up, with a limit so that the
  // loop ends.
  for (; rounds < 600 && seen.empty(); rounds++) {
    d->drill.reset_request = 1;
    // The count stays in the drill from round to round; the later loop sets only the reset
    // request.
    d->drill.containers = 6;
    MAP_updateUnit();
    seen = rare_symbols();
    // Each rare item at most once a round, its bit set.
    for (s32 s : seen) EXPECT_TRUE(d->drill.flags & (DRILL_F_RARE << (s - RARE_SERIAL)));
  }
  ASSERT_EQ(seen.size(), 1u) << "a rare item within " << rounds << " rounds";
  const s32 taken = *seen.begin();
  // The flag has to be set before the next round is placed, as that is when it is consulted.
  zglFlagsSet1(ITEM_TAKEN_FLAG + (u32)taken, 1);  // the player picked it up
  std::set<s32> later;
  // As many rounds as were allowed for the first find, so the taken item had a fair chance to
  // appear again if it were still in play.
  for (int r = 0; r < 600; r++) {
    d->drill.reset_request = 1;
    MAP_updateUnit();
    EXPECT_EQ(containers().size(), 6u);
    for (s32 s : rare_symbols()) later.insert(s);
    EXPECT_EQ(rare_symbols().count(taken), 0u) << "round " << r;
  }
  EXPECT_FALSE(later.empty()) << "the others still come";
  EXPECT_TRUE(zglFlagsGet1(ITEM_TAKEN_FLAG + (u32)taken)) << "a round clears only the round's serials";
}

TEST_F(Drill, ARoundClearsItsTakenFlagsAndSymbolsAndTheClearRequestTheContainers) {
  sMapUnit *d = drill();
  // 540 and 541 lie on either side of the limit: a round clears the first, while the second
  // belongs to the rare items and stays set.
  for (s32 s : {501, 540, 541}) zglFlagsSet1(ITEM_TAKEN_FLAG + (u32)s, 1);
  sMapUnit *sym = Unit_CreateUwamono(-1, 0x7009);
  sym->uwa.type = UWA_ITEM_SYMBOL;
  // The symbols have a limit of their own: 550 is removed by a new round and 551 is left standing.
  sym->uwa.kind = 550;
  sMapUnit *kept = Unit_CreateUwamono(-1, 0x7009);
  kept->uwa.type = UWA_ITEM_SYMBOL;
  kept->uwa.kind = 551;
  d->drill.flags |= DRILL_F_RARE_ALL;
  d->drill.containers = 4;
  d->drill.reset_request = 1;
  MAP_updateUnit();
  EXPECT_EQ(d->drill.reset_request, 0);
  EXPECT_EQ(containers().size(), 4u);
  EXPECT_FALSE(zglFlagsGet1(ITEM_TAKEN_FLAG + 501));
  EXPECT_FALSE(zglFlagsGet1(ITEM_TAKEN_FLAG + 540));
  EXPECT_TRUE(zglFlagsGet1(ITEM_TAKEN_FLAG + 541)) << "the rare items stay taken";
  int round = 0, other = 0;
  for (const sMapUnit &u : MapUnit) {
    round += u.id == 0x7009 && u.uwa.kind == 550;
    other += u.id == 0x7009 && u.uwa.kind == 551;
  }
  EXPECT_EQ(round, 0) << "the round's symbol is gone";
  EXPECT_EQ(other, 1);
  // The request byte is taken back once it is served, so the containers are cleared once and not
  // on each later frame.
  d->drill.clear_request = 1;
  MAP_updateUnit();
  EXPECT_EQ(d->drill.clear_request, 0);
  EXPECT_TRUE(containers().empty());
}

TEST_F(Drill, ItsFlagsAreForgottenWhenItsUnitGoes) {
  sMapUnit *d = drill();
  EXPECT_EQ(pDrillFlag, &d->drill.flags);
  MAP_initUnit();
  // The drill's old slot now holds another unit, so a pointer kept to its flags would write into
  // that unit.
  MAP_createUnit(d->index, 0x2000);
  // Asking for no containers still runs the check that drops the old pointer.
  SetContainer(0);
  EXPECT_EQ(pDrillFlag, nullptr);
}

TEST_F(Drill, ItDrivesInDepthThenSidewaysCoastsDropsStrikesAndReturns) {
  // One run is allowed, so the drill must switch itself off after returning and not wait for
  // another press.
  sMapUnit *d = drill(1);
  sCamera *cam = zglStudioGetActiveCamera();
  // The camera's mode is kept at set-up, so that it can be put back after the drill has changed it
  // to 0.
  EXPECT_EQ(d->drill.camera_word, 4);
  EXPECT_EQ(d->state, DRILL_POWER_OFF);
  MAP_updateUnit();
  EXPECT_FLOAT_EQ(d->position.x, DRILL_HOME_X);
  d->signal = 1;
  MAP_updateUnit();
  ASSERT_EQ(d->state, DRILL_STANDBY);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_EVENT_CONTROL);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_RADAR_ON);
  EXPECT_EQ(cam->mode, 0);
  EXPECT_EQ(d->drill.runs_done, 1);
  // In depth while held, to -14.5.
  press(0x80);
  ASSERT_EQ(d->state, DRILL_Z_MOVE);
  hold(0x80);
  for (int f = 0; f < 4; f++) MAP_updateUnit();
  hold(0);
  // The first frame without the button ends the move in depth; the next press then starts the
  // sideways one.
  MAP_updateUnit();
  EXPECT_EQ(d->state, DRILL_Z_STANDBY);
  EXPECT_FLOAT_EQ(d->position.z, -14.5f);
  EXPECT_FLOAT_EQ(lex_matrices(map_model)[RAIL_Z].m[3][2], -14.5f) << "the first rail follows z";
  // A container straight below where the drill will drop, and one aside.
  sMapUnit *below = CreateContainer(-1, 0x7020);
  ASSERT_NE(below, nullptr);
  below->position = {-1.85f, 0.01f, -14.5f, 1};
  // The container was moved by hand after its creation, so its matrix is worked out again;
  // otherwise the strike would be tested against the old place.
  map_unit_matrix(below, &below->world, false);
  sMapUnit *aside = CreateContainer(-1, 0x7020);
  aside->position = {2.5f, 0.01f, -20, 1};
  map_unit_matrix(aside, &aside->world, false);
  // Sideways: released at -2.5, it coasts on to -1.9 and drops.
  press(0x80);
  // The same button drives both moves; the state decides which way it goes.
  ASSERT_EQ(d->state, DRILL_X_MOVE);
  hold(0x80);
  while (d->position.x < -2.5f - 1e-4f) MAP_updateUnit();
  hold(0);
  // Released before -1.9, the drill does not stop at once but goes on to there, which has to take
  // more than five frames.
  ASSERT_GT(until(d, DRILL_CRASH, 20), 5) << "the coast takes its steps";
  EXPECT_GE(d->position.x, -1.9f - 1e-5f);
  EXPECT_LT(d->position.x, -1.8f);
  // During the drop the velocity does not move the drill: it keeps the camera's pitch and yaw,
  // which are put back when the return starts.
  const f32 pitch = d->velocity.x, yaw = d->velocity.y;
  EXPECT_FLOAT_EQ(pitch, cam->angles.x);
  // The crash: 15 frames spinning up, then down through the container.
  for (int f = 0; f < 15; f++) MAP_updateUnit();
  EXPECT_FLOAT_EQ(d->position.y, DRILL_HOME_Y) << "no drop before the sixteenth frame";
  // While crashing the camera watches from the side, 4 units further along x.
  EXPECT_FLOAT_EQ(cam->position.x, d->position.x + 4);
  ASSERT_EQ(until(d, DRILL_RETURN), 31) << "23 frames down to the floor, eight more bounces";
  EXPECT_EQ(d->drill.struck, 1);
  // The container was put at x = -1.85, within half a unit of the drop, so the drill goes through
  // it; the one at 2.5 is out of reach.
  EXPECT_EQ(below->uwa.signal, 1) << "struck";
  EXPECT_EQ(aside->uwa.signal, 0);
  EXPECT_FLOAT_EQ(cam->angles.x, pitch);
  EXPECT_FLOAT_EQ(cam->angles.y, yaw);
  // Home again; one run was allowed: the field has its player back.
  ASSERT_GT(until(d, DRILL_POWER_OFF), 0);
  EXPECT_FLOAT_EQ(d->position.x, DRILL_HOME_X);
  EXPECT_FLOAT_EQ(d->position.y, DRILL_HOME_Y);
  EXPECT_FLOAT_EQ(d->position.z, DRILL_HOME_Z);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_EVENT_CONTROL);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_RADAR_ON);
  EXPECT_EQ(cam->mode, 4);
  // The signal is cleared at the end, so the drill does not start again until it is asked to.
  EXPECT_EQ(d->signal, 0);
  const ZglMatrix &copy = lex_matrices(map_model)[COPY];
  EXPECT_FLOAT_EQ(copy.m[3][0], DRILL_HOME_X) << "the copy part takes the drill's matrix";
  EXPECT_FLOAT_EQ(lex_matrices(map_model)[RAIL_XZ].m[3][0], DRILL_HOME_X);
}

TEST_F(Drill, TheSidewaysMoveDropsWhereItIsReleasedOrAtItsEnd) {
  struct Case {
    f32 release_at;  // held until past it
    f32 drop_at;     // or up to one step past it
    f32 step;
  };
  // Released at -2.5 it coasts to -1.9, and at -1.0, already past that, it drops on the spot. 9.0
  // lies beyond the rail, so the move ends at 4.3 with the button still held.
  const Case cases[] = {{-2.5f, -1.9f, 0.1f}, {-1.0f, -1.0f, 0}, {9.0f, 4.3f, 0}};
  for (const Case &c : cases) {
    MAP_initUnit();
    sMapUnit *d = drill();
    d->signal = 1;
    MAP_updateUnit();
    press(0x80);
    // One frame without the button is enough to leave the depth move, so the sideways move can be
    // tried by itself.
    MAP_updateUnit();  // not held: the depth move ends at once
    ASSERT_EQ(d->state, DRILL_Z_STANDBY);
    press(0x80);
    hold(0x80);
    while (d->state == DRILL_X_MOVE && d->position.x < c.release_at - 1e-4f) MAP_updateUnit();
    hold(0);
    ASSERT_GT(until(d, DRILL_CRASH, 40), -2) << c.release_at;
    EXPECT_GE(d->position.x, c.drop_at - 1e-4f) << c.release_at;
    EXPECT_LE(d->position.x, c.drop_at + c.step + 1e-4f) << c.release_at;
  }
}

TEST_F(Drill, TheClockShowsTheTimeLeftStopsInModeTwoAndEndsTheRunOnce) {
  sMapUnit *d = drill();
  d->drill.flags = DRILL_F_CLOCK;
  // At 30 frames a second this is 60 seconds. Whole seconds are shown, so after one frame 1799 /
  // 30 already reads 59.
  d->drill.time_limit = 1800;
  d->signal = 1;
  zgl_font_reset_for_tests();
  // The text area is cleared but the list heads before it are kept, so text found later was queued
  // by this frame.
  memset(fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS, 0, ZGL_FONT_QUEUE_BYTES - 4 * ZGL_FONT_LISTS);
  MAP_updateUnit();
  EXPECT_EQ(drill_clock_seconds(d), 59) << "one frame counted";
  EXPECT_EQ(d->drill.frames, 1);
  d->drill.frames = 0;
  EXPECT_EQ(drill_clock_seconds(d), 60);
  // The length is given because the queue also holds zero bytes, which would otherwise cut the
  // string short.
  const std::string queued((const char *)fontPrintQueueBuffer, ZGL_FONT_QUEUE_BYTES);
  EXPECT_NE(queued.find("Time Remaining"), std::string::npos);
  EXPECT_NE(queued.find("60"), std::string::npos);
  // CROSS stops it: the clock holds.
  press(0x40);
  EXPECT_EQ(d->drill.mode, DRILL_MODE_STOPPED);
  const s32 held = d->drill.frames;
  for (int f = 0; f < 10; f++) MAP_updateUnit();
  EXPECT_EQ(d->drill.frames, held);
  // Set back by hand, as the stopped clock would not run down for the rest of the test.
  d->drill.mode = DRILL_MODE_NORMAL;
  // Less than two seconds left: CROSS is refused.
  d->drill.frames = 1800 - 59;
  press(0x40);
  EXPECT_EQ(d->drill.mode, DRILL_MODE_NORMAL);
  int over = 0;
  std::vector<s32> shown;
  for (int f = 0; f < 200; f++) {
    // The flag before and after each frame is compared, so only the frame in which time runs out
    // is counted, and that frame must also send the drill back.
    const bool before = d->drill.flags & DRILL_F_TIME_OVER;
    MAP_updateUnit();
    if (!before && (d->drill.flags & DRILL_F_TIME_OVER)) {
      over++;
      EXPECT_EQ(d->state, DRILL_RETURN);
    }
    shown.push_back(drill_clock_seconds(d));
  }
  EXPECT_EQ(over, 1);
  // The shown time counts down and stops at 0, never past it.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "never rises";
  EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), 0);
  EXPECT_EQ(drill_clock_seconds(d), 0);
  d->drill.flags |= DRILL_F_ELAPSED;
  // With the elapsed flag the clock counts up: 40000 / 30 is 1333, shown as its limit of 999.
  d->drill.frames = 40000;
  EXPECT_EQ(drill_clock_seconds(d), 999);
}

TEST_F(Drill, EachViewPlacesTheCameraAndTheStickTurnsItWithinItsRange) {
  sMapUnit *d = drill();
  sCamera *cam = zglStudioGetActiveCamera();
  struct View {
    s16 view;
    f32 pitch, yaw;
  };
  // Pitch and yaw in radians: 0.20944 is 12 degrees and 1.5707964 is 90, so the last view looks
  // straight down.
  const View views[] = {{0, -0.20944f, 1.5707964f}, {1, -0.20944f, 0}, {2, -1.5707964f, 0}};
  for (const View &v : views) {
    d->drill.view = v.view;
    DrillResetCameraPos(d, cam);
    EXPECT_EQ(cam->mode, 0);
    EXPECT_FLOAT_EQ(cam->angles.x, v.pitch);
    EXPECT_FLOAT_EQ(cam->angles.y, v.yaw);
    // The camera stands back from its target by 15 along the ground and 20 in height, turned by
    // yaw and pitch. For view 0, x is 0.7 + 14.67 - 1.2 = 14.17 and y is 0.5 + 4.16 = 4.66.
    EXPECT_NEAR(cam->position.x, 0.7f + std::sin(v.yaw) * 15 * std::cos(v.pitch) - 1.2f, 1e-3f);
    EXPECT_NEAR(cam->position.y, 0.5f - 20 * std::sin(v.pitch), 1e-3f);
    EXPECT_NEAR(cam->position.z, -17.9f + std::cos(v.yaw) * 15 * std::cos(v.pitch), 1e-3f);
  }
  // From view 1: the stick beyond its dead zone turns it, within the zone not.
  d->drill.view = 1;
  DrillResetCameraPos(d, cam);
  PadData[0].dead_zone[0] = 20;
  PadData[0].dead_zone[1] = 0;
  PadData[0].stick[ZGL_PAD_RY] = 0;
  struct Turn {
    s8 h;
    f32 yaw;
  };
  // Only the part beyond the dead zone turns the camera: 120 - 20 = 100 steps. To the other side
  // view 1 is already at its limit, so -120 leaves the yaw at 0.
  const Turn turns[] = {{10, 0}, {120, 100 * 0.0005235988f}, {-120, 0}};
  for (const Turn &t : turns) {
    cam->angles.y = 0;
    PadData[0].stick[ZGL_PAD_RX] = t.h;
    DrillCameraControlFunc(d, cam);
    EXPECT_NEAR(cam->angles.y, t.yaw, 1e-6f) << (int)t.h;
  }
  // The stick is still at -120 from the last turn, so the yaw that was held at 0 now goes
  // negative.
  d->drill.falls = 1;
  cam->angles.y = 0;
  DrillCameraControlFunc(d, cam);
  EXPECT_LT(cam->angles.y, 0.0f) << "with the falls byte the yaw is not kept";
  // The stick is let go before the next frame, which would otherwise turn the camera again.
  PadData[0].stick[ZGL_PAD_RX] = 0;
  PadData[0].dead_zone[0] = 0;
  // R2 cycles the view.
  d->signal = 1;
  MAP_updateUnit();
  const s16 before = d->drill.view;
  press(0x02);
  EXPECT_EQ(d->drill.view, (before + 1) % 3);
}

TEST_F(Drill, AStruckEnemyIsHiddenAndFrozen) {
  struct Case {
    f32 x, y;
    u32 flags;
    bool player;
    bool struck;
  };
  // The point is at height 1 with radius 0.3. An enemy reaches from its own height to 1.5 above
  // it, and its radius of 0.5 allows at most 0.8 between the two, so 0.9 misses.
  const Case cases[] = {
      {0.0f, 0.0f, ENE_F_ACTIVE, false, true},        {0.0f, 1.5f, ENE_F_ACTIVE, false, false},  // above the point
      {0.0f, -2.0f, ENE_F_ACTIVE, false, false},     // the point above its height
      {0.9f, 0.0f, ENE_F_ACTIVE, false, false},      // farther than the radii
      {0.0f, 0.0f, ENE_F_ACTIVE | ACT_F_HIDDEN, false, false},
      {0.0f, 0.0f, 0, false, false},                 // no enemy
      {0.0f, 0.0f, ENE_F_ACTIVE, true, false},       // the player
  };
  for (const Case &c : cases) {
    sActor &a = actor[3];
    a = sActor{};
    a.id = 0x100;
    a.slot = 3;
    a.flags = c.flags;
    a.position = {c.x, c.y, 0, 1};
    a.radius = 0.5f;
    enepc[3] = sEnepc{};
    enepc[3].eye_height = 1.5f;
    // The player fits the same test by place and flags, so it has to be told apart by its pointer.
    GameLoopState.player = c.player ? &a : nullptr;
    const ZglVector point = {0, 1.0f, 0, 1};
    EXPECT_EQ(HitCheckEnemy(&point, 0.3f), c.struck ? 3 : -1) << c.x << " " << c.y;
    // An actor that was hidden before stays hidden but is not reported as struck.
    EXPECT_EQ((a.flags & ACT_F_HIDDEN) != 0, c.struck || (c.flags & ACT_F_HIDDEN)) << c.x << " " << c.y;
    // Control 2 is what freezes it; a miss must leave the value at 0.
    EXPECT_EQ(enepc[3].control, c.struck ? 2 : 0);
  }
  GameLoopState.player = nullptr;
  actor[3] = sActor{};
}

TEST_F(Drill, APartOutsideTheMapModelIsNoDrill) {
  // The map has six parts, so 40 names none. The unit is removed at its first update, before a
  // matrix outside the model is used.
  sMapUnit *u = Unit_CreateUwamono(-1, 40);
  u->drill.type = UWA_DRILL;
  zt::StderrCapture err;
  MAP_updateUnit();
  EXPECT_EQ(u->id, -1);
  EXPECT_NE(err.take().find("drill 40 is no part"), std::string::npos);
}

}  // namespace

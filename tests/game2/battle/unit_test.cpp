// The battle units: creation on their sides with entries and actors, the
// table and its counts, motion blending, facing, goals and fades.
#include "game2/battle/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/load.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_battle.h"
#include "battle_turn_rig.h"

namespace {

// Drives the battle unit functions on the state that BattleTurnRig sets up and checks what they
// leave in the shared tables: unitTbl, the side slots, the entries and the actor pool. A test
// creates a party member with unitPlCreate or an enemy with unitEnCreate, writes to its entry or
// actor to reach a case, makes the call and reads unit, entry and actor back. Party members fill
// unitTbl from place 0 and enemies from place 3, which is why fixed indices appear in the checks.
// Fades are spread over time as tasks, so a helper steps those by hand.
constexpr f32 TWO_PI = 6.2831855f, PI = 3.1415927f;

constexpr s32 ENEMY = zt::BattleTurnRig::ENEMY;

struct Units : zt::BattleTurnRig {
  // Counts by the flag in the slot heads and not by unitPlNum or unitEnNum, so a slot kept by a
  // failed creation shows up even though no unit is in the table.
  s32 used_side_slots() {
    s32 n = 0;
    for (const UnitSideSlot &s : unitSideTable) n += (s.head.flags & OV01_SLOT_USED) ? 1 : 0;
    return n;
  }
};

TEST_F(Units, CreationEntersEachSideAndAMemberMadeAgainKeepsItsEntry) {
  // Set before the creation, because a new party entry is filled from this table: key 1 reads slot
  // 0 and starts with 321.
  battleSlotTable[0].hp = 321;
  BattleUnit *member = unitPlCreate(1);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(unitTbl[0], member);
  EXPECT_EQ(unitNoGet(member), 0);
  EXPECT_EQ(unitPlNum, 1);
  ASSERT_NE(member->entry, nullptr);
  EXPECT_EQ(member->entry->hp, 321);
  EXPECT_EQ(member->flags & (UNIT_THINKS | UNIT_ENEMY), 0u);
  ASSERT_NE(member->actor, nullptr);
  EXPECT_EQ(member->actor->alpha, 0.0f);
  EXPECT_EQ(member->actor->drawFlags, 0x10001u);
  EXPECT_EQ(member->head.update, (Ov01SlotFunc)unitUpdate);

  // Entry and slot table now disagree, 50 against 321, so the hp after the second creation tells
  // whether the entry was reused or filled again.
  member->entry->hp = 50;
  BattleEntry *kept = member->entry;
  unitRemove(member);
  EXPECT_EQ(unitTbl[0], nullptr);
  EXPECT_EQ(unitPlNum, 0);
  EXPECT_EQ(battleEntryFindByKey(1), kept) << "a party entry stays";
  BattleUnit *again = unitPlCreate(1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->entry, kept);
  EXPECT_EQ(again->entry->hp, 50) << "made again: the entry is not filled anew";

  BattleUnit *a = unitEnCreate(ENEMY), *b = unitEnCreate(ENEMY);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->entry, b->entry) << "an enemy made twice has two entries";
  EXPECT_EQ(unitTbl[3], a);
  EXPECT_EQ(unitTbl[4], b);
  EXPECT_EQ(unitNoGet(b), 4);
  EXPECT_EQ(unitEnNum, 2);
  EXPECT_EQ(a->flags & (UNIT_THINKS | UNIT_ENEMY), UNIT_THINKS | UNIT_ENEMY);
  unitRemove(a);
  // The removed unit is still read here: its link to the entry is cut and its place lookup gives
  // -1, while the other enemy keeps place 4.
  EXPECT_EQ(a->entry, nullptr);
  EXPECT_EQ(unitNoGet(a), -1);
  EXPECT_EQ(unitEnNum, 1);
}

TEST_F(Units, AFullSideRefusesTheTableAndTheUnitIsNotKept) {
  for (s32 key = 1; key <= 3; ++key) ASSERT_NE(unitPlCreate(key), nullptr) << key;
  // Three members hold the side. The refused fourth must bring the count back to this number.
  const s32 slots = used_side_slots();
  zt::StderrCapture cap;
  EXPECT_EQ(unitPlCreate(4), nullptr);
  EXPECT_NE(cap.take().find("the party side is full"), std::string::npos);
  EXPECT_EQ(used_side_slots(), slots) << "its slot was given back";
  EXPECT_EQ(unitPlNum, 3);

  // unitCreateSide leaves the unit out of unitTbl, so one unit can be offered to each side in
  // turn. The refusals must not change it or the counts, and side 1 then puts it on the first
  // enemy place, 3.
  BattleUnit *loose = unitCreateSide(ENEMY);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(unitTblSet(0, loose), 0) << "full";
  EXPECT_EQ(unitTblSet(2, loose), 0) << "no such side";
  EXPECT_EQ(unitTblSet(1, loose), 1);
  EXPECT_EQ(unitTbl[3], loose);
  EXPECT_EQ(unitEnNum, 1);
}

TEST_F(Units, AnEmptyActorPoolFailsCreationAndGivesBackSlotAndEntry) {
  // Claims actors until none is left and gives none back, so both creations below get as far as
  // asking for an actor and fail there.
  while (ZorvActorAlloc()) {
  }
  zt::StderrCapture cap;
  EXPECT_EQ(unitEnCreate(ENEMY), nullptr);
  EXPECT_EQ(unitPlCreate(2), nullptr);
  const std::string err = cap.take();
  EXPECT_NE(err.find("no actor free for unit 20"), std::string::npos) << err;
  EXPECT_EQ(used_side_slots(), 0);
  EXPECT_EQ(unitNumGet(2), 0);
  for (const BattleEntry &e : battleEntryPoolB) EXPECT_EQ(e.key, 0) << "the enemy's entry is free again";
  // A failed creation drops the party entry as well, unlike unitRemove, which leaves it to be
  // found by key.
  EXPECT_EQ(battleEntryFindByKey(2), nullptr);
}

TEST_F(Units, NumbersPickPlacesAndOtherValuesNone) {
  BattleUnit *m = unitPlCreate(1), *e = unitEnCreate(ENEMY);
  ASSERT_TRUE(m && e);
  EXPECT_EQ(unitPtrGet(0), m);
  EXPECT_EQ(unitPtrGet(3), e);
  // 4 is a place with nobody on it, while the numbers in the loop below name no place. Both give
  // null.
  EXPECT_EQ(unitPtrGet(4), nullptr);
  zt::StderrCapture quiet;
  for (s32 bad : {-1, 8, 100}) EXPECT_EQ(unitPtrGet(bad), nullptr) << bad;
}

TEST_F(Units, CountsFollowTheFlags) {
  BattleUnit *m1 = unitPlCreate(1), *m2 = unitPlCreate(2), *e1 = unitEnCreate(ENEMY), *e2 = unitEnCreate(ENEMY);
  ASSERT_TRUE(m1 && m2 && e1 && e2);
  // This unit is out and busy at once, so the counts have to disagree: side 0 has one live, one
  // down and one busy unit. Side 2 means both sides together, 1 + 2 = 3 live units.
  m2->flags |= UNIT_OUT | UNIT_BUSY;
  m1->flags |= UNIT_BUSY;
  e1->flags |= UNIT_BUSY;
  EXPECT_EQ(unitLiveNumGet(0), 1);
  EXPECT_EQ(unitLiveNumGet(1), 2);
  EXPECT_EQ(unitLiveNumGet(2), 3);
  EXPECT_EQ(unitDownNumGet(0), 1);
  EXPECT_EQ(unitDownNumGet(1), 0);
  EXPECT_EQ(busyUnitChk(0), 1) << "an out unit is never busy";
  EXPECT_EQ(busyUnitChk(2), 2);
  // The status is written to the entry and the unit's flags stay as they are, so the first live
  // count remains 2 and only the second one drops to 1.
  e2->entry->status[1] = 1;  // status bit 1 of group 2
  EXPECT_EQ(unitLiveNumGet(1), 2);
  EXPECT_EQ(unitLiveNumGet2(1), 1) << "it stands but no longer counts";
}

// One row: the state put on the actor before unitSetPhase, then the state expected after it. A
// phase plays the mode one below its number, so phase 3 ends in mode 2.
struct PhaseCase {
  s32 current, phase;
  bool reset;  // motion flag bit 9
  s32 mode;    // after
  f32 blend;   // -1: unchanged
  u32 once;    // motion flag bit 1 after
};

TEST_F(Units, PhasesBlendByTheModeTheyLeave) {
  const PhaseCase cases[] = {
      {1, 3, false, 2, 8.0f, 2},   // leaving mode 1
      {0, 3, false, 2, 0.0f, 2},   // from another mode
      {1, 3, true, 2, 0.0f, 2},    // bit 9: no blend
      {10, 2, false, 1, 0.0f, 0},  // phase 2 from mode 10
      {4, 2, false, 1, 8.0f, 0},   // phase 2 from another mode
      {1, 1, false, 0, 8.0f, 0},   // phase 1 leaving mode 1
      {3, 1, false, 0, 0.0f, 0},
      {2, 3, false, 2, -1.0f, 0},  // playing already: nothing
      {3, 4, false, 3, 0.0f, 2},   // a restart phase plays again
      {0, 5, false, 4, 0.0f, 0},   // phase 5 loops
  };
  BattleUnit *u = unitEnCreate(ENEMY);
  ASSERT_NE(u, nullptr);
  ZorvActor *a = u->actor;
  // Held at 0 for all rows because phase 5 depends on it: it loops here and plays once with move
  // kind 4 further down.
  u->entry->record.moveKind = 0;
  for (const PhaseCase &c : cases) {
    a->mode = c.current;
    a->motionFlags = c.reset ? (u32)ZORV_MOTION_RESET_CHANNELS : 0u;
    // A mark that no blend setting writes, so a row that expects -1 shows that the call left the
    // blend alone.
    a->motionPack.stateA.blendFrames = -1.0f;
    unitSetPhase(u, c.phase);
    EXPECT_EQ(a->mode, c.mode) << c.current << " " << c.phase;
    EXPECT_EQ(a->motionPack.stateA.blendFrames, c.blend) << c.current << " " << c.phase;
    EXPECT_EQ(a->motionFlags & ZORV_MOTION_BODY_ONCE, c.once) << c.current << " " << c.phase;
    EXPECT_EQ(unitCurrentPhase(u), c.mode + 1);
  }
  u->entry->record.moveKind = 4;
  // The last row left mode 4, which is phase 5's own mode. Starting from 0 makes the call a real
  // change of phase.
  a->mode = 0;
  unitSetPhase(u, 5);
  EXPECT_EQ(a->motionFlags & ZORV_MOTION_BODY_ONCE, ZORV_MOTION_BODY_ONCE) << "move kind 4 plays phase 5 once";
  a->mode = 7;
  unitSetPhase(u, 0);
  EXPECT_EQ(a->mode, 7) << "phase 0 does nothing";
}

TEST_F(Units, FacingATargetAheadLeavesTwoPiUnwrappedAndAwayPi) {
  BattleUnit *u = unitPlCreate(1), *t = unitEnCreate(ENEMY);
  ASSERT_TRUE(u && t);
  // Headings run from +z towards +x: a target on +x gives a quarter turn, one on -z a half and one
  // on -x three quarters. Straight ahead comes out as a full turn and not 0, and facing away from
  // there gives the half turn.
  struct Case {
    f32 ux, uz, tx, tz;
    s32 away;
    f32 heading;
  } cases[] = {
      {0, 0, 0, 5, 0, TWO_PI},
      {0, 0, 0, 5, 1, PI},
      {0, 0, 5, 0, 0, PI / 2},
      {0, 0, -5, 0, 0, PI + PI / 2},
      {0, 5, 0, 0, 0, PI},
  };
  for (const Case &c : cases) {
    u->motion.pos[0] = c.ux, u->motion.pos[2] = c.uz;
    t->motion.pos[0] = c.tx, t->motion.pos[2] = c.tz;
    unitFaceTarget(u, c.away, t);
    EXPECT_NEAR(u->motion.heading, c.heading, 1e-5f) << c.tx << " " << c.tz << " " << c.away;
    // Compared exactly: the actor and the entry hold the same value as the motion, not one worked
    // out again.
    EXPECT_EQ(u->actor->rotation[1], u->motion.heading);
    EXPECT_EQ(u->entry->facing, u->motion.heading);
  }
  // Degrees become radians and a negative angle is brought up by one turn: -90 is -PI/2, and
  // adding 2 PI gives 3 PI/2.
  unitSetAngleDegrees(u, -90);
  EXPECT_NEAR(u->motion.heading, PI + PI / 2, 1e-5f);
}

TEST_F(Units, PositionsComeFromTheTableAndUnknownOnesLeaveTheUnit) {
  // Table positions are in hundredths, so 150 and -250 load as 1.5 and -2.5. The row with -1 in
  // its last field ends the table and is no position itself.
  const EffectPos table[] = {{150, 0, -250, 0}, {0, 0, 0, -1}};
  effectPosTableSet(table);
  BattleUnit *u = unitPlCreate(1);
  ASSERT_NE(u, nullptr);
  unitLoadSnapshot(u, 0);
  EXPECT_EQ(u->motion.pos[0], 1.5f);
  EXPECT_EQ(u->motion.pos[2], -2.5f);
  EXPECT_EQ(u->actor->position[0], 1.5f);
  EXPECT_EQ(u->entry->positionSlot, 0);
  // The end row and a negative number are both refused before anything is written, so the position
  // and the entry's slot stay as load 0 left them.
  unitLoadSnapshot(u, 1);
  unitLoadSnapshot(u, -1);
  EXPECT_EQ(u->motion.pos[0], 1.5f);
  EXPECT_EQ(u->entry->positionSlot, 0);
  unitClearSnapshot(u);
  EXPECT_EQ(u->actor->position[2], 0.0f);
}

TEST_F(Units, ShorteningOnTheTargetsPlaceKeepsTheGoal) {
  const EffectPos table[] = {{300, 0, 400, 0}, {0, 0, 0, -1}};
  effectPosTableSet(table);
  BattleUnit *u = unitPlCreate(1), *t = unitEnCreate(ENEMY);
  ASSERT_TRUE(u && t);
  // The target gets its place by number alone and its motion position is not set here, so the goal
  // has to come from the table row, which is (3, 4) and lies 5 from the origin.
  t->entry->positionSlot = 0;
  t->entry->record.defenceRadius = 100;
  u->cmdTarget = t;
  const TecRecord *tec = tecRecordGet(0);
  // The technique's range and the target's defence radius, both in hundredths, add up to the
  // reach. With a range of 0 it is 1, so 4 of the 5 are walked and the goal is (2.4, 3.2). The
  // check below keeps the reach under 5, or nothing would be left to walk.
  const f32 reach = (tec ? (f32)tec->range / 100.0f : 0.0f) + 1.0f;
  ASSERT_LT(reach, 5.0f);
  unitCmdDstSet(u, 1, 0);
  const f32 left = 5.0f - reach;
  EXPECT_NEAR(u->motion.goal[0], 3.0f * left / 5.0f, 1e-5f) << "5 away, stopping short by the reach";
  EXPECT_NEAR(u->motion.goal[2], 4.0f * left / 5.0f, 1e-5f);
  EXPECT_NEAR(unitCmdLenGet(u), left, 1e-5f);
  // With the unit on the place the distance is 0, and scaling the direction would divide by it.
  // The goal must then be the place itself, with no NaN in it.
  u->motion.pos[0] = 3.0f, u->motion.pos[2] = 4.0f;
  unitCmdDstSet(u, 1, 0);
  EXPECT_EQ(u->motion.goal[0], 3.0f) << "on the place already: no direction to shorten along";
  EXPECT_EQ(u->motion.goal[2], 4.0f);
  EXPECT_FALSE(std::isnan(u->motion.goal[0]));
  EXPECT_EQ(u->motion.goal[3], 1.0f);
}

TEST_F(Units, AreasComeFromTheRadiusOrTheModelsBoundsAndMovesLastFifteenSteps) {
  BattleUnit *u = unitEnCreate(ENEMY);
  ASSERT_NE(u, nullptr);
  // Only the bounds matter, so they are written into raw bytes: four floats from offset 144, eight
  // bytes apart.
  alignas(16) u8 model[176] = {};
  const f32 bounds[4] = {-1.0f, -4.0f, 2.0f, 1.0f};  // minimum x, z, maximum x, z
  for (int i = 0; i < 4; ++i) memcpy(model + 144 + 8 * i, &bounds[i], 4);
  u->actor->model = (PxyModel *)model;
  u->entry->record.defenceRadius = 0;
  // The x extent gives (2 + 1) / 2 = 1.5 and the z extent (1 + 4) / 2 = 2.5. A defence radius of 0
  // selects the bounds; any other value tried here, such as 150, wins over them as 1.5.
  EXPECT_EQ(unitDefArea(u), 2.5f) << "z's half extent is the larger";
  u->entry->record.defenceRadius = 150;
  EXPECT_EQ(unitDefArea(u), 1.5f);
  // The model is a local array and the actor lives in a pool that outlasts this test, so the
  // pointer is taken off again.
  u->actor->model = nullptr;

  for (auto [size, scale] : {std::pair{0, 1.0f}, {3, 2.0f}, {4, 3.0f}, {5, 1.0f}}) {
    u->entry->record.sizeClass = (s8)size;
    EXPECT_EQ(unitStateScale(u), scale) << size;
  }

  u->motion.pos[0] = 0.0f, u->motion.pos[1] = 0.0f, u->motion.pos[2] = 0.0f;
  u->motion.goal[0] = 3.0f, u->motion.goal[1] = 1.5f, u->motion.goal[2] = -1.5f;
  // Each axis covers its distance in 15 equal steps: 3 / 15 = 0.2, 1.5 / 15 = 0.1 and -1.5 / 15 =
  // -0.1, with no acceleration.
  unitCmdVASet(u, 1);
  EXPECT_EQ(u->motion.vel[0], 0.2f);
  EXPECT_EQ(u->motion.vel[1], 0.1f);
  EXPECT_EQ(u->motion.vel[2], -0.1f);
  EXPECT_EQ(u->motion.acc[1], 0.0f);
  // Kind 3 replaces the vertical speed with a fixed arc. 0.0204375 taken off per step uses up
  // 0.153 after 7.5 steps, half of the 15, so the unit rises for the first half and falls for the
  // second.
  unitCmdVASet(u, 3);
  EXPECT_EQ(u->motion.vel[1], 0.15328124f) << "a jump";
  EXPECT_EQ(u->motion.acc[1], -0.0204375f);
}

// The alphas a fade writes, one per step, until its task ends.
std::vector<f32> fade_alphas(BattleUnit *u) {
  std::vector<f32> seen;
  // Runs until the task ends and u->fade goes null. The limit of 100 stops a fade that never ends
  // from hanging the test.
  for (int i = 0; i < 100 && u->fade; ++i) {
    ov01TaskRunUpdate();
    // A step that ends the task without writing still adds the unchanged alpha, so the length of
    // the list can be greater than the number of writes.
    seen.push_back(u->actor->alpha);
  }
  return seen;
}

TEST_F(Units, FadesInAndToALevelEndAsTheyShould) {
  BattleUnit *u = unitEnCreate(ENEMY);
  ASSERT_NE(u, nullptr);
  unitFadeIn(u);
  ASSERT_NE(u->fade, nullptr);
  EXPECT_TRUE(u->actor->drawFlags & ZORV_DRAW_ALPHA);
  std::vector<f32> in = fade_alphas(u);
  // Float steps need not add up to exactly 1, so ten or eleven steps are accepted and the last
  // alpha is compared with a tolerance.
  ASSERT_GE(in.size(), 10u);
  EXPECT_LE(in.size(), 11u);
  EXPECT_GE(in.back(), 1.0f - 1e-5f);
  EXPECT_FALSE(u->actor->drawFlags & ZORV_DRAW_ALPHA) << "opaque again";

  // Going from 0 to 50 percent in 2 frames moves 0.25 a step: 0.25 is written, then the fade ends,
  // so the alpha stays at 0.25. Going from 1 to 0 in 4 frames writes 0.75, 0.5 and 0.25.
  struct Case {
    f32 from;
    s32 frames, percent;
    f32 last;  // the last alpha written
    size_t writes;
  } cases[] = {
      {0.0f, 2, 50, 0.25f, 1},   // 0.5 is less than a step away: not written
      {1.0f, 4, 0, 0.25f, 3},
      {0.5f, 0, 80, 0.8f, 0},    // no frames: the target at once
      {0.3f, 5, 30, 0.3f, 0},    // no distance: at once
  };
  for (const Case &c : cases) {
    u->actor->alpha = c.from;
    unitFadeTo(u, c.frames, c.percent);
    // Where the target is taken at once there is no task, so this list is empty and the alpha was
    // set inside unitFadeTo itself.
    std::vector<f32> seen = fade_alphas(u);
    EXPECT_EQ(u->fade, nullptr) << c.percent;
    EXPECT_NEAR(u->actor->alpha, c.last, 1e-5f) << c.from << " to " << c.percent;
    size_t writes = 0;
    f32 prev = c.from;
    // Counts changes of value, starting from the alpha before the fade, so a final step that
    // repeats the last value is not counted.
    for (f32 v : seen) writes += v != prev ? 1 : 0, prev = v;
    EXPECT_EQ(writes, c.writes) << c.from << " to " << c.percent;
  }
}

TEST_F(Units, NoFreeTaskRunsNoFadeAndTheAlphaStays) {
  BattleUnit *u = unitEnCreate(ENEMY);
  ASSERT_NE(u, nullptr);
  while (ov01TaskClaim()) {
  }
  zt::StderrCapture quiet;
  u->actor->alpha = 0.4f;
  unitFadeIn(u);
  // A full fade to 100 percent would end near 1, so the unchanged 0.4 shows that a fade without a
  // task does not jump to its target either.
  unitFadeTo(u, 10, 100);
  EXPECT_EQ(u->fade, nullptr);
  EXPECT_EQ(u->actor->alpha, 0.4f);
}

TEST_F(Units, EffectKeysAndTheDeadSpecialsFollowTheKey) {
  BattleUnit *m = unitPlCreate(1), *e = unitEnCreate(ENEMY);
  ASSERT_TRUE(m && e);
  // One row: the effect set and body written to the record, then the key and variant expected for
  // an action and for a move. Sets 12 and 701 are their own key with variants 10 and 11. Set 500
  // gives keys 320 and 330 instead, and the body picks the variant: body 2 gives 6 and 3.
  struct Case {
    BattleUnit *u;
    s16 set;
    u16 body;
    s32 action_key, action_variant, move_key, move_variant;
  } cases[] = {
      {m, 12, 1, 12, 10, 12, 11},
      {e, 701, 1, 701, 10, 701, 11},
      {e, 500, 1, 320, 5, 330, 2},
      {e, 500, 2, 320, 6, 330, 3},
      {e, 500, 3, 320, 4, 330, 1},
  };
  for (const Case &c : cases) {
    c.u->entry->record.effectSet = c.set;
    c.u->entry->record.flags = c.body;
    s32 k = 0, v = 0;
    unitActionKey(c.u, &k, &v);
    EXPECT_EQ(k, c.action_key) << c.set << " " << c.body;
    EXPECT_EQ(v, c.action_variant) << c.set << " " << c.body;
    unitMoveKey(c.u, &k, &v);
    EXPECT_EQ(k, c.move_key) << c.set << " " << c.body;
    EXPECT_EQ(v, c.move_variant) << c.set << " " << c.body;
  }
  // The answer follows the entry's key alone: the record still holds effect set 500 from the last
  // row above.
  for (s32 key : {110, 140}) {
    e->entry->key = (s16)key;
    EXPECT_EQ(unitDeadSpecChk(e), 1) << key;
  }
  e->entry->key = 111;
  EXPECT_EQ(unitDeadSpecChk(e), 0);
}

TEST_F(Units, BindingHidesAllAndUnbindingShowsAllButPartsThatKeepTheirOwn) {
  BattleUnit *u = unitEnCreate(ENEMY);
  ASSERT_NE(u, nullptr);
  ZorvActor *own = ZorvActorAlloc(), *plain = ZorvActorAlloc();
  ASSERT_TRUE(own && plain);
  u->part[0] = own;
  u->part[1] = plain;
  // Both parts carry the same low value 5, so bit 0x4000 is the only thing that sets them apart
  // and marks the part that keeps its own flags.
  u->entry->partValue[0] = 0x4000 | 5;
  u->entry->partValue[1] = 5;
  u->flags |= UNIT_HIT_HANDLED | UNIT_HIT_SHOWN | UNIT_BUSY;
  unitHitFlagsClear(u);
  EXPECT_EQ(u->flags & ~(UNIT_THINKS | UNIT_ENEMY), UNIT_BUSY);
  unitSetBindFlags(u);
  EXPECT_TRUE(u->flags & UNIT_BOUND);
  // Binding makes no exception: the part that keeps its own is hidden too, and it differs only
  // when unbinding.
  for (ZorvActor *a : {u->actor, own, plain}) EXPECT_TRUE(a->drawFlags & ZORV_DRAW_HIDDEN);
  // Set after binding, so that unbinding is seen to clear two bits, hidden and alpha, on the actor
  // and the plain part, and neither of them on the other part.
  own->drawFlags |= ZORV_DRAW_ALPHA;
  plain->drawFlags |= ZORV_DRAW_ALPHA;
  unitClearBindFlags(u);
  EXPECT_FALSE(u->flags & UNIT_BOUND);
  EXPECT_FALSE(u->actor->drawFlags & (ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA));
  EXPECT_FALSE(plain->drawFlags & (ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA));
  EXPECT_EQ(own->drawFlags & (ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA), ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA)
      << "a part that keeps its own stays as it was";
}

TEST_F(Units, OnlyPartyMembersTakeAFaceSelector) {
  BattleUnit *m = unitPlCreate(1), *e = unitEnCreate(ENEMY);
  ASSERT_TRUE(m && e);
  m->actor->selector = e->actor->selector = -1;
  m->actor->motionFlags = 0;
  m->actor->motionPack.stateB.blendFrames = 0.0f;
  unitSetSelector(m, 6);
  unitSetSelector(e, 6);
  EXPECT_EQ(m->actor->selector, 6);
  EXPECT_EQ(m->actor->motionPack.stateB.blendFrames, 7.0f);
  EXPECT_EQ(e->actor->selector, -1);
  // With this flag set the selector must still change, from 6 to 0, but the 7 blend frames must
  // not be written.
  m->actor->motionFlags |= ZORV_MOTION_RESET_CHANNELS;
  m->actor->motionPack.stateB.blendFrames = 0.0f;
  unitSetSelector(m, 0);
  EXPECT_EQ(m->actor->selector, 0);
  EXPECT_EQ(m->actor->motionPack.stateB.blendFrames, 0.0f) << "bit 9: no blend";
}

}  // namespace

namespace {

// An action's motion goes onto every actor of the unit, its model becomes
// part 2 on the attach joint, and clearing the slots takes them off again.
TEST_F(Units, AnActionsMotionAndModelAreAttachedAndClearedAgain) {
  BattleUnit *u = unitPlCreate(1);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(unitAttachChild(u, nullptr, 0), 0);
  EXPECT_EQ(unitAttachChild(nullptr, dataEntryBlockGet(), 0), 0);

  // The actors keep these addresses and do not copy the bytes, as the pointer comparisons show, so
  // the arrays are static and outlive the test body.
  static u8 motion[64], model[64];
  DataEntryBlock block{};
  block.motion[1].address = motion;
  EXPECT_EQ(unitAttachChild(u, &block, 1), 1);
  EXPECT_EQ(u->actor->animTables[1], motion);
  EXPECT_EQ(u->part[2], nullptr) << "no model in the block, no part";

  block.model.file[0].address = model;
  zt::StderrCapture quiet;
  EXPECT_EQ(unitAttachChild(u, &block, 1), 1);
  ASSERT_NE(u->part[2], nullptr);
  EXPECT_EQ((const void *)u->part[2]->model, (const void *)model);
  EXPECT_EQ(u->part[2]->animTables[1], motion);
  EXPECT_EQ(u->part[2]->animData, nullptr);
  // Counts pool actors by their state bit, which shows an actor that was replaced but never freed,
  // something part[2] alone cannot tell.
  const auto in_use = [] {
    s32 n = 0;
    for (s32 i = 0; i < ZorvActorPoolCount; ++i) n += (ZorvActorPool[i].stateBits & ZORV_ACTOR_IN_USE) ? 1 : 0;
    return n;
  };
  const s32 used_before = in_use();
  EXPECT_EQ(unitAttachChild(u, &block, 1), 1);
  EXPECT_NE(u->part[2], nullptr);
  EXPECT_EQ(in_use(), used_before) << "the new model takes the old one's place";

  // One row: the category given to the technique, whether the command ring is left empty, and
  // whether part 2 survives the clearing. Category 0 keeps the part, and category 5 frees its
  // actor, so the pool count falls by one.
  struct Case {
    u8 category;
    bool ring_empty;
    bool part_left;
  };
  static const Case kCases[] = {{0, true, true}, {5, false, false}};
  // The record belongs to a shared table, so its category is changed in place and put back after
  // the loop for the tests that follow.
  TecRecord *t = const_cast<TecRecord *>(tecRecordGet(1));
  ASSERT_NE(t, nullptr);
  const u8 was = t->category;
  for (const Case &c : kCases) {
    EXPECT_EQ(unitAttachChild(u, &block, 1), 1);
    // Starts each row with an empty ring. The command has to be queued after this, or it would be
    // lost.
    cmdSystemInit();
    if (!c.ring_empty) {
      BattleCommand cmd{};
      cmd.type = CMD_TYPE_TURN_END;
      cmdListSet(u, &cmd);
    }
    // Cleared by hand so that, if the flag is set afterwards, unitSlotsClear has set it on finding
    // no command in the ring.
    u->flags &= ~UNIT_RING_EMPTY;
    t->category = c.category;
    const s32 used = in_use();
    unitSlotsClear(u, 1);
    EXPECT_EQ(in_use(), used - (c.part_left ? 0 : 1)) << (int)c.category;
    EXPECT_EQ((u->flags & UNIT_RING_EMPTY) != 0, c.ring_empty) << (int)c.category;
    EXPECT_EQ(u->part[2] != nullptr, c.part_left) << (int)c.category;
    // The motion comes off the unit's actor for either category, and off part 2 as well where the
    // part stays.
    EXPECT_EQ(u->actor->animTables[1], nullptr);
    if (u->part[2]) EXPECT_EQ(u->part[2]->animTables[1], nullptr);
  }
  t->category = was;
}

}  // namespace

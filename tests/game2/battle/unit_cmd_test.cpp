// The unit command interpreter: commands that finish at once run back to
// back, the ramps of a launch and a knock-back, the large unit's turn, the
// deaths of each side, the bound on a wait that cannot end, and the
// refusals of the list.
#include "game2/battle/unit_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle_turn_rig.h"
#include "game2/battle/hud_status.h"

namespace {

using UnitCommands = zt::BattleTurnRig;

// The heights of the pose ramp for steps 0 to 7. A launch reads them forwards and a knock-back
// backwards. The gains shrink from 1.064 in the first step to 0.017 in the last, so the movement
// eases out at the top. EXPECT_FLOAT_EQ allows only a few units in the last place, so these digits
// have to match the code's own.
constexpr f32 RISE[8] = {0.0f, 1.064f, 1.842f, 2.378f, 2.717f, 2.904f, 2.983f, 3.0f};

TEST_F(UnitCommands, CommandsThatFinishAtOnceRunInTheStepTheyStartAndBackToBack) {
  struct Case {
    s32 code;
    bool at_once;
  };
  static const Case kCases[] = {
      {UNIT_CMD_NOOP, true},   {UNIT_CMD_REFRESH_PHASE, true}, {UNIT_CMD_TGT_SET_DUMMY, true},
      {UNIT_CMD_FINISH, true}, {UNIT_CMD_REC, true},           {UNIT_CMD_STAT, true},
      {UNIT_CMD_STREAM_PLAY, true}, {UNIT_CMD_REMOVE, true},
      // Waiting ones, for contrast: a motion with its wait, an evade.
      {UNIT_CMD_MOT, false},   {UNIT_CMD_EVA, false},
  };
  for (const Case &c : kCases) {
    // A new unit per case, so flags and commands left by one code cannot affect the next.
    BattleUnit *u = enemy();
    ASSERT_NE(u, nullptr);
    queue(u, c.code, 3, 1);
    zt::StderrCapture quiet;
    unitRunCommands(u);
    // This command takes away the unit itself, so its list and flags are not looked at afterwards.
    if (c.code == UNIT_CMD_REMOVE) {
      EXPECT_LT(unitNoGet(u), 0) << "the unit is removed";
      continue;
    }
    EXPECT_EQ(unitQueueIsEmpty(u), c.at_once ? 1 : 0) << "command " << c.code;
    // An empty list and a cleared busy flag are two different things. The three codes named here
    // finish at once yet leave the unit busy, while the other immediate ones clear the flag.
    EXPECT_EQ((u->flags & UNIT_BUSY) != 0, !c.at_once || c.code == UNIT_CMD_STREAM_PLAY ||
                                               c.code == UNIT_CMD_REFRESH_PHASE || c.code == UNIT_CMD_TGT_SET_DUMMY)
        << "command " << c.code;
    unitRemove(u);
  }

  BattleUnit *u = enemy();
  // Seven codes that do not wait, followed by a motion that does. A single call has to get through
  // all seven and start the motion.
  for (s32 code : {0, 8, 15, 30, 32, 34, 36}) queue(u, code);
  queue(u, UNIT_CMD_MOT, 3, 1);
  zt::StderrCapture quiet;
  unitRunCommands(u);
  EXPECT_EQ(running_code(u), UNIT_CMD_MOT) << "seven ran back to back, the eighth waits";
  // The motion was started in this same call, so it has counted one step.
  EXPECT_EQ(u->cmd.steps, 1);
}

TEST_F(UnitCommands, ALaunchOnAStaggeredUnitContinuesAsTheRampAndRisesOverEightStepsToThree) {
  BattleUnit *u = enemy();
  // The state matters: from staggered the launch goes straight to the ramp, while a standing unit
  // gets a start command first, as the test of the down states shows.
  u->entry->downState = DOWN_STAGGERED;
  queue(u, UNIT_CMD_DMG, 4);
  zt::StderrCapture quiet;
  for (s32 i = 0; i < 8; ++i) {
    // The damage command has already given way to the ramp within the first step, so step 0 checks
    // height 0 and step 7 height 3.
    step();
    ASSERT_EQ(running_code(u), UNIT_CMD_MODE_RAMP) << "step " << i;
    EXPECT_FLOAT_EQ(u->motion.pos[1], RISE[i]) << "step " << i;
    // The actor's position has to follow the motion in the same step, not one step later.
    EXPECT_FLOAT_EQ(u->actor->position[1], RISE[i]) << "step " << i;
  }
  EXPECT_EQ(u->entry->downState, DOWN_LAUNCHED);
  EXPECT_EQ(unitCurrentPhase(u), unitCmdCodeGet(4, 0));
  EXPECT_NE(u->flags & UNIT_BUSY, 0u);
  // The ninth step only ends the ramp: the list empties and the busy flag goes, but the unit stays
  // at height 3.
  step();
  EXPECT_EQ(unitQueueIsEmpty(u), 1);
  EXPECT_EQ(u->flags & UNIT_BUSY, 0u);
  EXPECT_FLOAT_EQ(u->motion.pos[1], 3.0f);
}

TEST_F(UnitCommands, DamageKindsByDownState) {
  struct Case {
    s32 down, kind;
    s32 next;  // the code running after one step, -1 none
    s32 down_after;
  };
  // A hit of the kind the unit is already down from changes nothing and leaves the list empty, as
  // with launched and 4 or knocked and 3. The other pairs move to the new state at once and run a
  // start command, and kind 0 puts a staggered unit back on its feet.
  static const Case kCases[] = {
      {DOWN_STANDING, 4, UNIT_CMD_MODE_START, DOWN_LAUNCHED},
      {DOWN_LAUNCHED, 4, -1, DOWN_LAUNCHED},
      {DOWN_KNOCKED, 3, -1, DOWN_KNOCKED},
      {DOWN_STANDING, 3, UNIT_CMD_MODE_START, DOWN_KNOCKED},
      {DOWN_STANDING, 2, UNIT_CMD_MODE_START, DOWN_STAGGERED},
      {DOWN_STAGGERED, 0, UNIT_CMD_MODE_START, DOWN_STANDING},
  };
  for (const Case &c : kCases) {
    BattleUnit *u = enemy();
    u->entry->downState = (s8)c.down;
    // The motion is held unfinished, so that a start command is still running when the test looks
    // at it.
    motion_done(u, false);
    queue(u, UNIT_CMD_DMG, c.kind);
    zt::StderrCapture quiet;
    unitRunCommands(u);
    EXPECT_EQ(running_code(u), c.next) << "down " << c.down << " kind " << c.kind;
    EXPECT_EQ(u->entry->downState, c.down_after) << "down " << c.down << " kind " << c.kind;
    unitRemove(u);
  }
}

TEST_F(UnitCommands, AKnockBackReachesItsGoalInEightStepsAlongTheFallingRamp) {
  BattleUnit *attacker = party(1), *u = enemy();
  // The attacker is placed ten units away along z so that the blow has a clear direction; the goal
  // is later checked to lie more than half a unit away on that axis.
  attacker->motion.pos[2] = -10.0f;
  objPosePublish(attacker);
  u->entry->lastHitBy = (u32)(uintptr_t)attacker;
  queue(u, UNIT_CMD_MOVE_RAMP);
  zt::StderrCapture quiet;
  f32 goal[3] = {};
  for (s32 i = 0; i < 8; ++i) {
    // Checked before each step, so arriving early fails with the step at which it happened.
    ASSERT_EQ(running_code(u), UNIT_CMD_MOVE_RAMP) << "arrived early, before step " << i;
    step();
    // The first step works out the goal, so it can only be copied after that step. The copy is
    // then compared with where the unit ends up.
    if (i == 0) memcpy(goal, u->motion.goal, sizeof goal);
    // The ramp runs backwards: step 0 is at RISE[7] = 3 and step 6 at RISE[1] = 1.064. The eighth
    // step lands on the ground and is checked after the loop.
    if (i < 7) EXPECT_FLOAT_EQ(u->motion.pos[1], RISE[7 - i]) << "step " << i;
  }
  EXPECT_EQ(unitQueueIsEmpty(u), 1) << "on its goal in the eighth step";
  EXPECT_EQ(u->entry->downState, DOWN_KNOCKED);
  EXPECT_FLOAT_EQ(u->motion.pos[0], goal[0]);
  EXPECT_FLOAT_EQ(u->motion.pos[2], goal[2]);
  EXPECT_FLOAT_EQ(u->motion.pos[1], 0.0f);
  EXPECT_GT(std::fabs(goal[2]), 0.5f) << "knocked away from where it stood";
  EXPECT_EQ(u->flags & UNIT_BUSY, 0u);
}

TEST_F(UnitCommands, ALargeUnitTurnsAtAQuarterAndAStuckTurnIsSetToItsGoalInItsSixthStep) {
  BattleUnit *small = enemy(), *large = enemy();
  // The size class is the only difference between the two units, so it alone accounts for the
  // slower turn.
  large->entry->record.sizeClass = 4;
  for (BattleUnit *u : {small, large}) queue(u, UNIT_CMD_TURN, 0, 0, -10, 1);  // face the point behind
  zt::StderrCapture quiet;
  step();
  EXPECT_EQ(unitQueueIsEmpty(small), 1) << "a small unit turns in one step";
  EXPECT_EQ(unitQueueIsEmpty(large), 0);
  // Starts at 1 because the step above already turned the large unit by its first quarter, which
  // leaves three for the loop.
  s32 steps = 1;
  while (!unitQueueIsEmpty(large) && steps < 10) step(), ++steps;
  EXPECT_EQ(steps, 4) << "a quarter of the turn each step";
  EXPECT_NEAR(large->motion.heading, large->motion.goalHeading, 1e-5f);

  // A turn that makes no headway: the sixth call puts it on its goal.
  queue(large, UNIT_CMD_TURN, 10, 0, 0, 1);
  unitRunCommands(large);
  // Overwritten after the first call, which starts the turn. With so small a step the heading
  // cannot arrive by itself, so only the limit on calls can end the turn.
  large->motion.headingStep = 1e-4f;
  for (s32 call = 2; call <= 5; ++call) {
    unitRunCommands(large);
    ASSERT_EQ(unitQueueIsEmpty(large), 0) << "call " << call;
  }
  unitRunCommands(large);
  EXPECT_EQ(unitQueueIsEmpty(large), 1);
  EXPECT_FLOAT_EQ(large->motion.heading, large->motion.goalHeading);
}

TEST_F(UnitCommands, APartyUnitDiesOnTheFieldAndAnEnemyIsRemovedAfterItsFadeOrAtOnce) {
  struct Case {
    bool enemy_side;
    s32 key;
    bool no_fade;
    s32 steps_to_end;  // steps until its list is empty
    bool removed;
  };
  // Without a fade a death takes two steps, for the party unit and the ordinary enemy alike. The
  // fade adds its ten, giving 12, and key 125 takes 240 more than the plain two. Only the enemies
  // are removed at the end.
  static const Case kCases[] = {
      {false, 1, false, 2, false},
      {true, zt::BattleTurnRig::ENEMY, true, 2, true},
      {true, zt::BattleTurnRig::ENEMY, false, 12, true},  // the fade's ten steps
      {true, 125, true, 242, true},
  };
  for (const Case &c : kCases) {
    BattleUnit *u = c.enemy_side ? enemy(c.key) : party(c.key);
    ASSERT_NE(u, nullptr) << c.key;
    u->actor->alpha = 1.0f;
    // This bit on the record turns off the fade that the third case waits for.
    if (c.no_fade) u->entry->record.flags |= 0x80;
    u->entry->hp = 5;
    // The call accepts a death once. It returns 0 while HP is left and again when the unit is
    // already out, so calling it repeatedly does not queue the death twice.
    EXPECT_EQ(unitCmdDeadSet(u), 0) << "not dead while HP is left";
    u->entry->hp = 0;
    EXPECT_EQ(unitCmdDeadSet(u), 1);
    EXPECT_EQ(unitCmdDeadSet(u), 0) << "out already";
    EXPECT_NE(u->flags & UNIT_OUT, 0u);
    zt::StderrCapture quiet;
    // The loop that follows asks for the unit's number before looking at its list, because an
    // enemy is removed while it runs. The limit of 400 keeps a death that never ends from hanging
    // the test.
    s32 steps = 0;
    while (unitNoGet(u) >= 0 && !unitQueueIsEmpty(u) && steps < 400) step(), ++steps;
    EXPECT_EQ(steps, c.steps_to_end) << "key " << c.key;
    EXPECT_EQ(unitNoGet(u) < 0, c.removed) << "key " << c.key;
    if (!c.removed) {
      EXPECT_NE(u->flags & UNIT_OUT, 0u);
      EXPECT_EQ(u->flags & UNIT_BUSY, 0u);
      // A fallen party unit stays on the field, so the test takes it away itself.
      unitRemove(u);
    }
  }
}

TEST_F(UnitCommands, AMoveThatCannotReachItsGoalEndsAtTheBound) {
  BattleUnit *u = enemy();
  queue(u, UNIT_CMD_POSE_ARRIVE);
  // A second command behind the stuck one shows that reaching the bound ends only the waiting
  // command and not the list.
  queue(u, UNIT_CMD_NOOP);
  zt::StderrCapture said;
  unitRunCommands(u);
  // The goal is moved away after the first call has started the command, and speed and
  // acceleration are set to zero, so the unit can never arrive.
  u->motion.goal[0] = 50.0f;
  for (f32 &v : u->motion.vel) v = 0.0f;
  for (f32 &a : u->motion.acc) a = 0.0f;
  // One call was made above and the loop makes UNIT_CMD_WAIT_STEPS - 2 more, which stops one short
  // of the bound. The next call reaches it, and the command behind runs in that same call.
  for (s32 i = 1; i < UNIT_CMD_WAIT_STEPS - 1; ++i) unitRunCommands(u);
  EXPECT_EQ(running_code(u), UNIT_CMD_POSE_ARRIVE);
  unitRunCommands(u);
  EXPECT_EQ(unitQueueIsEmpty(u), 1) << "it ended and the next ran";
  EXPECT_EQ(u->flags & UNIT_BUSY, 0u);
  EXPECT_EQ(zt::occurrences(said.take(), "battle: unit 20's command 20 waited 1800 steps: it ends"), 1u);
}

TEST_F(UnitCommands, TheListRefusesUnknownCodesAndAThirteenthCommandSayingSoOnce) {
  BattleUnit *u = enemy();
  zt::StderrCapture said;
  // The codes just outside the table at either end: -1, and the count itself, which is one past
  // the last valid code.
  for (s32 code : {-1, UNIT_CMD_CODES}) {
    const ObjCmd c = unit_cmd(code);
    EXPECT_EQ(unitCmdSet(u, &c), nullptr) << code;
  }
  EXPECT_EQ(unitQueueIsEmpty(u), 1);
  // Fills the list to its last place. Nothing runs the unit here, so the entries stay where they
  // are.
  for (s32 i = 0; i < OBJ_CMD_ENTRIES; ++i) queue(u, UNIT_CMD_MOT, 1, 1);
  const ObjCmd more = unit_cmd(UNIT_CMD_NOOP);
  EXPECT_EQ(unitCmdSet(u, &more), nullptr);
  // Refused a second time on purpose: the text is expected only once, so a full list does not
  // flood the log.
  EXPECT_EQ(unitCmdSet(u, &more), nullptr);
  const std::string text = said.take();
  EXPECT_EQ(zt::occurrences(text, "battle: unit command -1 is not in the table: dropped"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "battle: unit command 40 is not in the table: dropped"), 1u) << text;
  EXPECT_EQ(zt::occurrences(text, "command list is full"), 1u) << text;

  // A code overwritten out of the table is dropped when it comes up.
  unitCmdClear(u);
  queue(u, UNIT_CMD_NOOP);
  // unitCmdSet would refuse this code, so a valid command is queued first and changed in place.
  // This reaches the check made when a command comes up to run.
  u->cmd.entry[0].code = 77;
  zt::StderrCapture again;
  unitRunCommands(u);
  EXPECT_EQ(unitQueueIsEmpty(u), 1);
  EXPECT_EQ(zt::occurrences(again.take(), "command 77 is not in the table: dropped"), 1u);
}

TEST_F(UnitCommands, TheDamageKindTablesAndTheRamp) {
  struct Case {
    s32 kind, down, phase0, phase1;
  };
  // Kinds 0 to 4 have their own rows. The two outside that range, 5 and -1, fall back to state 0
  // and phase 1 in both columns.
  static const Case kCases[] = {
      {0, 0, 28, 29}, {1, 0, 30, 31}, {2, 1, 30, 31}, {3, 2, 36, 39}, {4, 3, 32, 33}, {5, 0, 1, 1}, {-1, 0, 1, 1},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(unitCmdModeGet(c.kind), c.down) << c.kind;
    EXPECT_EQ(unitCmdCodeGet(c.kind, 0), c.phase0) << c.kind;
    // The second argument picks the column: 0 the first, and 7 stands in for a value other than 0.
    // For kind 3 that gives 36 and then 39.
    EXPECT_EQ(unitCmdCodeGet(c.kind, 7), c.phase1) << c.kind;
  }
  for (s32 i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(unitPoseRamp(i, 0), RISE[i]);
    // The falling ramp is the rising one mirrored: at i = 2 rising gives 1.842 and falling RISE[5]
    // = 2.904.
    EXPECT_FLOAT_EQ(unitPoseRamp(i, 1), RISE[7 - i]);
  }
  // An index outside 0 to 7 gives 0, checked past the end when rising and before the start when
  // falling.
  EXPECT_EQ(unitPoseRamp(8, 0), 0.0f);
  EXPECT_EQ(unitPoseRamp(-1, 1), 0.0f);
}

}  // namespace

namespace {

// A charge's EP and HP gains pop up over the unit: EP in colour kind 4 at
// height -50, HP in kind 2 raised further when an EP number stands too.
TEST_F(UnitCommands, AChargeShowsItsGainsAsNumbersOverTheUnit) {
  SkillRecord *s = const_cast<SkillRecord *>(skillRecordGet(5));
  ASSERT_NE(s, nullptr);
  struct Case {
    const char *what;
    // The low part is the percentage, here 25. Bit 0x800 grants it as HP and bit 0x8000 as EP, and
    // with neither bit no number appears.
    u16 value;
    s32 numbers;
  } cases[] = {{"EP and HP", 0x8000 | 0x800 | 25, 2}, {"HP only", 0x800 | 25, 1}, {"neither", 25, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Numbers from the previous case would still sit in the slots and be counted again.
    objSlotClearAll();
    s->category = 512, s->value = c.value;
    BattleUnit *u = party(13);
    ASSERT_NE(u, nullptr);
    u->entry->record.skills[0] = 5;
    // HP and EP start at the bottom so that a gain of a quarter of the maximum fits without
    // reaching the cap.
    u->entry->hp = 1;
    u->entry->ep = 0;
    queue(u, UNIT_CMD_STAT_EFFECT);
    zt::StderrCapture quiet;
    for (s32 i = 0; i < 10 && !unitQueueIsEmpty(u); ++i) {
      step();
      // The rig plays no motions, so the charge motion is marked as done by hand, or the command
      // would go on waiting for it.
      motion_done(u, true);  // the charge motion played
    }
    std::vector<const DmgNumObj *> shown;
    // A number is recognised by its update function, and only then may its slot be read as a
    // DmgNumObj. The scan keeps the table's order, in which the EP number comes before the HP
    // number.
    for (const ObjSlot &o : objSlotTable)
      if ((o.head.flags & OV01_SLOT_USED) && o.head.update == objDmgNum) shown.push_back((const DmgNumObj *)&o);
    // Fatal, because the checks below index the list by the expected count.
    ASSERT_EQ(shown.size(), (size_t)c.numbers);
    // Multiplied before dividing, in whole numbers, so the fraction is dropped: a maximum of 130
    // would give 3250 / 100 = 32.
    const s32 hpGain = 25 * u->entry->record.maxHp / 100, epGain = 25 * u->entry->record.maxEp / 100;
    if (c.numbers == 2) {
      EXPECT_EQ(shown[0]->kind, 4);
      EXPECT_EQ(shown[0]->value, epGain);
      EXPECT_EQ(shown[1]->kind, 2);
      EXPECT_EQ(shown[1]->value, hpGain);
      // Heights are a hundredth of a unit each, so -100 against -50 leaves the HP number 0.5 apart
      // from the EP one and the two do not overlap.
      EXPECT_FLOAT_EQ(shown[1]->motion.pos[1] - shown[0]->motion.pos[1], -0.5f) << "heights -100 and -50";
    } else if (c.numbers == 1) {
      EXPECT_EQ(shown[0]->kind, 2);
      EXPECT_EQ(shown[0]->value, hpGain);
    }
    unitRemove(u);
  }
}

}  // namespace

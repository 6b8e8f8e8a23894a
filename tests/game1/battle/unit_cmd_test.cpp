// The unit command interpreter, driven frame by frame on pool units: the
// frame counter and the trace, ids outside the table, the stack's limit,
// MOT, the battle start, damage and knock-back, death by kind, the unit
// change, the attack's scenario records, and the motion events read inside
// their block.
#include "game1/battle/unit_cmd.h"

#include <gtest/gtest.h>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/scenario.h"
#include "game1/battle/unit_move.h"
#include "game1/battle/unit_rig.h"

namespace {

class UnitCmd : public ur::UnitRig {};

s32 motion(sObjWork *u) { return unitMotGet(u); }

TEST_F(UnitCmd, TheTableNamesItsFortyNineCommands) {
  EXPECT_STREQ(unitCmdTbl[0].name, "FREE");
  EXPECT_STREQ(unitCmdTbl[UNIT_CMD_MOVEPOS_JUMP2].name, "MOVEPOS_JUMP2");
  EXPECT_EQ(unitCmdTbl[UNIT_CMD_MOVEPOS_JUMP2].func, unitCmdTbl[UNIT_CMD_MOVEPOS_JUMP].func);
  EXPECT_EQ(unitCmdTbl[UNIT_CMD_TURNCENTER].func, unitCmdTbl[UNIT_CMD_TURNCHA].func);
  EXPECT_STREQ(unitCmdTbl[48].name, "FADEOUT");
  for (const UnitCmdRow &r : unitCmdTbl) EXPECT_NE(r.func, nullptr) << r.name;
}

// A move ending with the next-command step returns 0: the command after it
// starts with frame counter 1 and no trace line.
TEST_F(UnitCmd, TheCommandAfterAMoveStartsAtFrameOneWithoutATrace) {
  sObjWork *u = make(1, 1, false, 4);
  push(u, UNIT_CMD_MOVEPOS, 5);
  push(u, UNIT_CMD_MOT, 3, 5);
  int frames = 0;
  while (unitCmdPtrGet(u)[0] != UNIT_CMD_MOT && frames < 100) {
    EXPECT_EQ(exec(u), 0);
    ++frames;
  }
  ASSERT_EQ(unitCmdPtrGet(u)[0], UNIT_CMD_MOT);
  EXPECT_EQ(unit_cmd_frame(u), 1);
  EXPECT_EQ(unit_para(u)->pos, 5);
  EXPECT_EQ(unit_body(u)->position.x, 4.0f);
  exec(u);
  EXPECT_EQ(cmd_log(), std::vector<std::string>{"     0: 0)(ERR) AP= 0 MOVEPOS pos=5"}) << "MOVEPOS, become a warp";
}

TEST_F(UnitCmd, FreeAndStandWriteNoTrace) {
  sObjWork *u = make(1, 1, false);
  push(u, UNIT_CMD_STAND);
  exec(u);
  exec(u);
  push(u, UNIT_CMD_EVA);
  exec(u);
  EXPECT_EQ(cmd_log(), std::vector<std::string>{"     0: 0)(ERR) AP= 0 EVA"});
}

TEST_F(UnitCmd, AnIdOutsideTheTableIsSkippedAndLoggedOnce) {
  sObjWork *u = make(1, 1, false);
  zt::StderrCapture err;
  static const s32 kRounds[2][2] = {{77, -1}, {77, 77}};
  for (const auto &bad : kRounds) {
    for (int k = 0; k < 2; ++k) {
      push(u, bad[k]);
      push(u, UNIT_CMD_EVA);
    }
    for (int i = 0; i < 12 && u->cmdNum; ++i) {
      end_motion(u);
      exec(u);
    }
  }
  const std::string e = err.take();
  EXPECT_EQ(u->cmdNum, 0);
  EXPECT_EQ(cmd_log().size(), 4u) << "each EVA ran";
  size_t first = e.find("command 77, which the command table lacks");
  ASSERT_NE(first, std::string::npos) << e;
  EXPECT_EQ(e.find("command 77,", first + 1), std::string::npos) << "once: " << e;
  EXPECT_NE(e.find("command -1,"), std::string::npos) << e;
}

TEST_F(UnitCmd, AFifthPushPrintsTheOverflowLine) {
  sObjWork *u = make(1, 1, false);
  for (int i = 0; i < 4; ++i) EXPECT_NE(push(u, UNIT_CMD_EVA), nullptr);
  zt::StdoutCapture c;
  EXPECT_EQ(push(u, UNIT_CMD_EVA), nullptr);
  EXPECT_EQ(c.take(), "** objCmdPush: buff over\n");
  EXPECT_EQ(u->cmdNum, 4);
}

TEST_F(UnitCmd, MotWithAFrameCountEndsOnItsFourthFrame) {
  sObjWork *u = make(1, 1, false);
  push(u, UNIT_CMD_MOT, 12, 3);
  exec(u);
  EXPECT_EQ(motion(u), 12) << "set on the first frame";
  exec(u);
  exec(u);
  EXPECT_EQ(unitCmdPtrGet(u)[0], UNIT_CMD_MOT);
  exec(u);
  EXPECT_EQ(u->cmdNum, 0) << "ended on the fourth";
  EXPECT_EQ(motion(u), UNIT_MOT_STAND);
  // Without a count it waits for the motion's end; a motion the actor
  // lacks ends at once.
  push(u, UNIT_CMD_MOT, 12, 0);
  for (int i = 0; i < 5; ++i) exec(u);
  EXPECT_EQ(u->cmdNum, 1);
  end_motion(u);
  exec(u);
  EXPECT_EQ(u->cmdNum, 0);
  push(u, UNIT_CMD_MOT, ur::PACK_MOTIONS + 1, 0);
  exec(u);
  EXPECT_EQ(u->cmdNum, 0);
}

// The battle start: enemies are done once opaque; characters play the
// start motion and stand at its end.
TEST_F(UnitCmd, TheBattleStartShowsEnemiesAndLetsCharactersFinishTheirMotion) {
  sObjWork *e = make(40, 2, true);
  sObjWork *c = make(1, 1, false);
  push(e, UNIT_CMD_BTST, 5);
  push(c, UNIT_CMD_BTST, 0);
  int e_shown = 0, c_shown = 0, e_done = 0;
  for (int f = 1; f <= 30; ++f) {
    exec(e);
    exec(c);
    if (!e_shown && !(unit_body(e)->flags & ACT_F_HIDDEN)) e_shown = f;
    if (!c_shown && !(unit_body(c)->flags & ACT_F_HIDDEN)) c_shown = f;
    if (!e_done && e->cmdNum == 0) e_done = f;
  }
  EXPECT_EQ(c_shown, 2);
  EXPECT_EQ(e_shown, 7);
  EXPECT_EQ(e_done, e_shown + 11);
  EXPECT_EQ(motion(c), UNIT_MOT_START);
  EXPECT_EQ(c->cmdNum, 1) << "waiting for the start motion's end";
  end_motion(c);
  exec(c);
  EXPECT_EQ(c->cmdNum, 0);
  EXPECT_EQ(motion(c), UNIT_MOT_STAND);
  EXPECT_EQ(unit_actor_alpha(unit_body(c)), 1.0f);
}

TEST_F(UnitCmd, DamageKindsPlayTheirMotionAndSoundAndKnockBackMovesThreeRows) {
  struct Case {
    s32 kind, motion;
    const char *sound;
    s16 pos_after;
  };
  static const Case kCases[] = {
      {0, UNIT_MOT_DAMAGE, "sndSeTransPlay(1, 2, 1)", 2},
      {1, UNIT_MOT_HEAVY, "sndSeTransPlay(1, 2, 2)", 2},
      {2, UNIT_MOT_KNOCKED, "sndSeTransPlay(1, 2, 3)", 5},
  };
  for (const Case &k : kCases) {
    SetUp();
    sObjWork *u = make(1, 2, false);
    push(u, UNIT_CMD_DMG, k.kind);
    exec(u);
    EXPECT_EQ(motion(u), k.motion) << k.kind;
    EXPECT_EQ(calls("sndSeTransPlay"), std::vector<std::string>{k.sound}) << k.kind;
    exec(u);
    EXPECT_EQ(u->cmdNum, 1) << "until the motion ends";
    end_motion(u);
    exec(u);
    EXPECT_EQ(u->cmdNum, 0) << k.kind;
    EXPECT_EQ(unit_para(u)->pos, k.pos_after) << k.kind;
    if (k.kind == 2) {
      EXPECT_EQ(unit_body(u)->position.x, 4.0f);
      EXPECT_EQ(unit_body(u)->position.z, 0.0f);
    }
    EXPECT_EQ(motion(u), UNIT_MOT_STAND);
  }
}

TEST_F(UnitCmd, AGuardingUnitThatDiesPlaysGuardBreakThenFall) {
  sObjWork *u = make(1, 1, false);
  push(u, UNIT_CMD_GUARD);
  exec(u);
  EXPECT_EQ(motion(u), UNIT_MOT_GUARD);
  EXPECT_TRUE(u->flags & UNIT_F_GUARD);
  end_motion(u);
  exec(u);
  EXPECT_EQ(motion(u), UNIT_MOT_GUARD_STAND) << "a guarding unit stands guarding";
  unit_para(u)->HP = 0;
  EXPECT_EQ(unitCmdDeadSet(u), 1);
  exec(u);
  EXPECT_EQ(motion(u), UNIT_MOT_GUARD_BREAK);
  exec(u);
  EXPECT_EQ(motion(u), UNIT_MOT_GUARD_BREAK) << "until it ends";
  end_motion(u);
  exec(u);
  exec(u);
  EXPECT_EQ(motion(u), UNIT_MOT_FALL);
}

// Death by kind: an ordinary enemy fades and is removed; a kept-on-death
// kind stays visible, dead, out of the table; a party unit stays dead in
// its slot.
TEST_F(UnitCmd, DeathEndsByKind) {
  struct Case {
    s16 id;
    bool enemy, removed, visible, in_table;
  };
  static const Case kCases[] = {
      {40, true, true, false, false},
      {170, true, false, true, false},
      {1, false, false, true, true},
  };
  for (const Case &k : kCases) {
    SetUp();
    sObjWork *u = make(k.id, 2, k.enemy);
    sActor *b = unit_body(u);
    b->flags &= ~ACT_F_HIDDEN;
    unit_actor_alpha(b) = 1.0f;
    unit_para(u)->ST[0] = 0xFFFF;
    unit_para(u)->ST[2] = 0xFFFF;
    unit_para(u)->ST[7] = 0xFFFF;
    unit_para(u)->HP = 0;
    ASSERT_EQ(unitCmdDeadSet(u), 1);
    if (k.enemy) {
      exec(u);
      EXPECT_TRUE(u->flags & UNIT_F_DEAD) << "an enemy is dead at once";
    }
    const UnitPara *p = unit_para(u);
    int n = 0;
    while (n < 60 && (u->flags & OBJ_F_USE) && unit_cmd_step(u) < 6) {
      end_motion(u);
      exec(u);
      ++n;
    }
    EXPECT_LT(n, 60) << k.id;
    EXPECT_EQ(!(u->flags & OBJ_F_USE), k.removed) << k.id;
    EXPECT_EQ(unitNoGet(u) >= 0, k.in_table) << k.id;
    if (!k.removed) {
      EXPECT_EQ(u->flags & ((u32)UNIT_F_DEAD | OBJ_F_BUSY), (u32)UNIT_F_DEAD) << k.id;
      EXPECT_EQ(!(b->flags & ACT_F_HIDDEN), k.visible) << k.id;
      EXPECT_EQ(p->ST[0], 0) << k.id;
      EXPECT_EQ(p->ST[2], 0x4000) << k.id;
      EXPECT_EQ(p->ST[7], 0x7) << k.id;
    }
    const std::vector<std::string> sys = calls("sndSysSePlay");
    EXPECT_EQ(sys.size(), k.enemy ? 1u : 0u) << k.id;
  }
}

TEST_F(UnitCmd, AUnitChangeCarriesTheCommandsBehindItOver) {
  sObjWork *u = make(1, 1, false);
  unit_para(u)->EP = 17;
  unit_para(u)->BC = 2;
  u->flags |= UNIT_F_TURN;
  sObjWork *e = make(40, 2, true);
  unit_target_set(u, e);
  push(u, UNIT_CMD_UNITCHANGE, 1, 17);
  push(u, UNIT_CMD_EVA);
  push(u, UNIT_CMD_MOT, 12, 3);
  push(u, UNIT_CMD_DEF);
  unit_body(u)->flags &= ~ACT_F_HIDDEN;
  unit_actor_alpha(unit_body(u)) = 1.0f;
  s32 r = 0;
  int n = 0;
  while (!r && n < 30) {
    r = exec(u);
    ++n;
  }
  ASSERT_EQ(r, 1) << "the change returns 1";
  sObjWork *v = unitPtrGet(0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(unit_para(v)->id, 17);
  EXPECT_EQ(unit_para(v)->EP, 17);
  EXPECT_EQ(unit_para(v)->BC, 2);
  EXPECT_NE(unit_para(v)->partner, nullptr);
  EXPECT_TRUE(v->flags & UNIT_F_TURN);
  EXPECT_EQ(unit_target(v), e);
  ASSERT_EQ(v->cmdNum, 4);
  const s32 want[4] = {UNIT_CMD_READWAIT, UNIT_CMD_EVA, UNIT_CMD_MOT, UNIT_CMD_DEF};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v->cmd[i][0], want[i]) << i;
  EXPECT_EQ(v->cmd[2][1], 12);
  EXPECT_EQ(unitNumGet(0), 1);
}

// The attack hands the scenario one destination per target and the source
// record; the command stays current until the scenario ends it.
TEST_F(UnitCmd, AnAttackFillsTheScenarioAndStaysCurrent) {
  sObjWork *u = make(1, 1, false);
  sObjWork *e = make(40, 2, true);
  unit_para(e)->INFO |= 0x80;  // out of reach of the technique's kind: a miss
  unit_target_set(u, e);
  push(u, UNIT_CMD_ATK, 3, 0, 1);
  exec(u);
  exec(u);
  EXPECT_EQ(unitCmdPtrGet(u)[0], UNIT_CMD_ATK);
  const s32 *src = scenarioSrcGet();
  EXPECT_EQ(src[0], (s32)(u32)(uintptr_t)u);
  EXPECT_EQ(src[1], 1);
  EXPECT_EQ(src[2], 3);
  EXPECT_EQ(src[4], 1) << "one target";
  const s32 *d = scenarioDstGet(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[0], (s32)(u32)(uintptr_t)e);
  EXPECT_EQ(d[1], UNIT_CMD_EVA) << "a miss is evaded";
  EXPECT_EQ(scenarioDstGet(1), nullptr);
  EXPECT_EQ(unit_para(e)->lastAttacker, unit_para(u));
  EXPECT_EQ(unit_para(e)->lastTech, 3);
  // The attack's end: the stack cleared and the unit standing.
  unitMotSet(u, UNIT_MOT_ATK_LAST);
  unitCmdAtkEnd(u);
  EXPECT_EQ(unitCmdPtrGet(u)[0], UNIT_CMD_MOT);
  EXPECT_EQ(unitCmdPtrGet(u)[1], UNIT_MOT_ATK_END);
}

TEST_F(UnitCmd, ATargetThatCannotBeFoundCancelsTheUnitsCommands) {
  sObjWork *u = make(1, 1, false);
  // The unit's queued entries up to its turn end go with it.
  fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
  const s32 atk[OBJ_CMD_WORDS] = {UNIT_CMD_ATK, 3, 0, 0, 0}, end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  cmdListSet(u, atk);
  cmdListSet(u, end);
  push(u, UNIT_CMD_TGTSET, 3, 12345);
  push(u, UNIT_CMD_ATK, 3);
  exec(u);
  EXPECT_NE(out.find("\n** unitCmdTgtSet: err\n"), std::string::npos) << out;
  EXPECT_EQ(u->cmdNum, 0);
  ASSERT_EQ(fifoNumGet(&fifoCmd), 1);
  EXPECT_EQ(cmdList[fifoStGet(&fifoCmd)].cmd[0], UNIT_CMD_END);
}

// Motion events: {event, count, frames} lists of the current motion, read
// only inside the block.
TEST_F(UnitCmd, MotionEventsAreFoundOnTheirFramesInsideTheirBlock) {
  sObjWork *u = make(1, 1, false);
  const std::string block = zt::motion_event_block({{12, {{2, {4, 9}}, {5, {}}}}, {3, {{2, {1}}}}});
  sActor *b = unit_body(u);
  sBatActorMot *m = bat_actor_mot(b);
  m->event[0] = (const u8 *)block.data();
  m->eventSize[0] = (u32)block.size();
  unitMotSet(u, 12);
  struct Case {
    s32 id, frame, want;
  };
  static const Case kCases[] = {{2, 4, 1}, {2, 9, 1}, {2, 5, 2}, {5, 0, 2}, {7, 4, 0}};
  for (const Case &c : kCases) {
    b->anim.time = (f32)c.frame / 30.0f;
    EXPECT_EQ(dataMtdRead(u, c.id), c.want) << c.id << " at " << c.frame;
  }
  unitMotSet(u, 13);
  b->anim.time = 4.0f / 30.0f;
  EXPECT_EQ(dataMtdRead(u, 2), 0) << "motion 13 has no list";
  // Cut short, the block ends before the lists: nothing is read past it.
  unitMotSet(u, 12);
  for (u32 size = 0; size < block.size(); ++size) {
    m->eventSize[0] = size;
    const s32 r = dataMtdRead(u, 2);
    EXPECT_TRUE(r == 0 || r == 1 || r == 2);
  }
  m->eventSize[0] = 6;
  EXPECT_EQ(dataMtdRead(u, 2), 0);
}

}  // namespace

// Statuses: who may receive them, their opposites, durations and the
// turn-end countdown, the party-wide ones; whether a unit can act, its
// action points at its turn's start, its wait count and countdown, its
// turn's end, and the encounter's advantages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/scalar.h"

namespace {

using zt_calc::CalcRig;
using zt_calc::CalcUnit;

// Drives the status and turn calculations on units built by hand, writing record fields or calling
// a setter and then reading back bits, counters and answers. ST holds the timed status bits of
// eight groups, STA the permanent ones, STP the protections, and STT a turn counter for each timed
// bit. calcStatSet fills them and calcStatTurn runs the counters down, which calcTurnEnd also does
// along with setting the next wait count. Units have to be placed in the unit table where an
// answer depends on a whole side, as for party-wide statuses and encounters.
class CalcStat : public CalcRig {};

TEST(CalcStatChk, TheStatusesThatStopAUnitAndDeathMakeItUnableToAct) {
  struct Case {
    int group;
    u16 bits;
    bool dead;
    s32 can;
  };
  // A bit counts together with its group: 0x2000 stops the unit in groups 0, 1, 4 and 5 but not in
  // group 2. Death stops it without any status.
  const Case cases[] = {
      {0, 0, false, 1},      {0, 0x2000, false, 0}, {1, 0x2000, false, 0}, {4, 0x2000, false, 0},
      {5, 0x4000, false, 0}, {5, 0x2000, false, 0}, {5, 0x1000, false, 1}, {2, 0x2000, false, 1},
      {0, 0x1000, false, 1}, {0, 0, true, 0},
  };
  for (const Case &c : cases) {
    UnitPara para{};
    para.ST[c.group] = c.bits;
    sObjWork unit{};
    unit.flags = OBJ_F_USE | (c.dead ? (u32)UNIT_F_DEAD : 0u);
    unit.work2[3] = (u32)(uintptr_t)&para;
    EXPECT_EQ(calcBattleChk(&unit), c.can) << c.group << " " << c.bits << " " << c.dead;
  }
  sObjWork no_para{};
  EXPECT_EQ(calcBattleChk(&no_para), 0);
  EXPECT_EQ(calcBattleChk(nullptr), 0);
}

TEST_F(CalcStat, OppositesCancelEachOther) {
  struct Step {
    s32 group;
    u16 bits;
  };
  struct Case {
    const char *what;
    Step steps[3];
    u16 want[8];  // ST afterwards
  };
  // The order of the steps matters, as the later status wins: 3:0x200 after 1:0x10 leaves 0x200 in
  // group 3, and the reverse order leaves 0x10 in group 1. A step with bits 0 is padding and is
  // skipped.
  const Case cases[] = {
      {"2:0x100 clears 0:0x1000 and 2:0x80", {{0, 0x1000}, {2, 0x80}, {2, 0x100}}, {0, 0, 0x100}},
      {"0:0x1000 clears 2:0x100 again", {{2, 0x100}, {0, 0x1000}, {0, 0}}, {0x1000, 0, 0}},
      {"2:0x400 clears 2:0x1000 and 2:0x200", {{2, 0x1000}, {2, 0x200}, {2, 0x400}}, {0, 0, 0x400}},
      {"3:0x4000 clears its two", {{3, 0x2000}, {3, 0x1000}, {3, 0x4000}}, {0, 0, 0, 0x4000}},
      {"3:0x200 and 1:0x10", {{1, 0x10}, {3, 0x200}, {0, 0}}, {0, 0, 0, 0x200}},
      {"1:0x10 and 3:0x200", {{3, 0x200}, {1, 0x10}, {0, 0}}, {0, 0x10, 0, 0}},
      {"7:0x1 and 7:0x2", {{7, 0x1}, {7, 0x2}, {0, 0}}, {0, 0, 0, 0, 0, 0, 0, 0x2}},
      {"unrelated bits stay", {{0, 0x1}, {2, 0x100}, {0, 0}}, {0x1, 0, 0x100}},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    for (const Step &s : c.steps)
      if (s.bits) {
        EXPECT_EQ(calcStatSet(u.u(), s.group, s.bits, 0), 1) << c.what;
      }
    for (int g = 0; g < 8; ++g) EXPECT_EQ(u.para.ST[g], c.want[g]) << c.what << " group " << g;
  }
  // Permanent: the opposite is cleared among the permanent ones, and 0x100
  // given twice becomes 0x80.
  CalcUnit u;
  u.make(1, false);
  u.para.ST[0] = 0x1000;
  EXPECT_EQ(calcStatSet(u.u(), 2, 0x100, 1), 1);
  EXPECT_EQ(u.para.STA[2], 0x100);
  EXPECT_EQ(u.para.ST[0], 0x1000) << "a timed one stays";
  EXPECT_EQ(calcStatSet(u.u(), 2, 0x100, 1), 1);
  EXPECT_EQ(u.para.STA[2], 0x80);
  EXPECT_EQ(calcStatGet(u.u(), 2, 0x80), 0x80);
}

TEST_F(CalcStat, DurationsCountDownAtEachTurnEnd) {
  struct Case {
    const char *what;
    s32 group;
    u16 bits;
    s32 hp;
    s32 duration;   // as set
    s32 gone_after;  // turn ends, 0: never
  };
  // The length depends on the bit, and for 7:0x1 and 7:0x2 on the share of HP left: 60 of 100
  // gives 3, 33 gives 4 and 24 gives 5, while exactly 25 still gives 4. Counters of 0 and 255 do
  // not run out.
  const Case cases[] = {
      {"duration 1", 1, 0x2, 100, 1, 1},
      {"duration 5", 0, 0x1, 100, 5, 5},
      {"duration 0 never runs out", 1, 0x1, 100, 0, 0},
      {"unlimited", 0, 0x8, 100, 255, 0},
      {"7:0x2 above half", 7, 0x2, 60, 3, 3},
      {"7:0x2 at a third", 7, 0x2, 33, 4, 4},
      {"7:0x2 below a quarter", 7, 0x2, 24, 5, 5},
      {"7:0x1 at a quarter", 7, 0x1, 25, 4, 4},
      {"a group-7 bit without the HP rule", 7, 0x4, 10, 0, 0},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(40, true, 1, 100);
    u.para.INFO = 0x1000;  // groups 4-6 and 7 open, 0-3 not
    if (c.group < 4) u.para.INFO = 0;
    // HP is lowered before the status is set, because the group 7 duration is fixed from HP at
    // that moment.
    u.para.HP = (s16)c.hp;
    ASSERT_EQ(calcStatSet(u.u(), c.group, c.bits, 0), 1) << c.what;
    EXPECT_EQ(u.para.STT[c.group][calcStatBit2Idx(c.bits)], c.duration) << c.what;
    // Twelve turn ends go well past the longest counted duration. With duration 5 the bit must
    // still answer after turn 4 and be gone after turn 5.
    for (s32 t = 1; t <= 12; ++t) {
      calcStatTurn(u.u());
      const bool gone = calcStatGet(u.u(), c.group, c.bits) == 0;
      EXPECT_EQ(gone, c.gone_after != 0 && t >= c.gone_after) << c.what << " turn " << t;
    }
  }
  // The next duration doubled once by 3:0x100.
  CalcUnit u;
  u.make(1, false);
  // 3:0x100 is used up by the next status set: 0:0x1 gets 2 * 5 = 10 and ST[3] drops to 0, so
  // 0:0x4 is back at 5.
  calcStatSet(u.u(), 3, 0x100, 0);
  calcStatSet(u.u(), 0, 0x1, 0);
  EXPECT_EQ(u.para.STT[0][0], 10);
  EXPECT_EQ(u.para.ST[3], 0);
  calcStatSet(u.u(), 0, 0x4, 0);
  EXPECT_EQ(u.para.STT[0][2], 5);
  // A reset clears the bits and the lowest bit's counter.
  calcStatReset(u.u(), 0, 0x5, 0);
  EXPECT_EQ(u.para.ST[0], 0);
  EXPECT_EQ(u.para.STT[0][0], 0);
}

TEST_F(CalcStat, WhoMayReceiveWhichGroup) {
  enum Kind { PLAIN, KIND_C, KIND_C_8 };
  struct Case {
    const char *what;
    Kind kind;
    s32 group;
    u16 bits;
    u16 stp;
    u16 st2;
    s32 permanent;
    s32 result;
  };
  // One protected bit refuses the whole request: STP 0x10 stops 0x30 although 0x20 is free. A
  // permanent status passes the protection but not the group rule, as the group 6 row shows.
  const Case cases[] = {
      {"plain unit, group 0", PLAIN, 0, 0x1, 0, 0, 0, 1},
      {"plain unit, group 4", PLAIN, 4, 0x1, 0, 0, 0, 0},
      {"plain unit, group 6 permanent", PLAIN, 6, 0x1, 0, 0, 1, 0},
      {"INFO 0x1000 refuses group 0", KIND_C, 0, 0x1, 0, 0, 0, 0},
      {"INFO 0x1000 takes group 4", KIND_C, 4, 0x1, 0, 0, 0, 1},
      {"INFO 0x1000 refuses group 5", KIND_C, 5, 0x1, 0, 0, 0, 0},
      {"INFO 0x1008 takes group 5", KIND_C_8, 5, 0x1, 0, 0, 0, 1},
      {"group 7 for all", KIND_C, 7, 0x1, 0, 0, 0, 1},
      {"protected", PLAIN, 2, 0x30, 0x10, 0, 0, 0},
      {"protected, permanent", PLAIN, 2, 0x30, 0x10, 0, 1, 1},
      {"2:0x2000 takes only group 7", PLAIN, 3, 0x1, 0, 0x2000, 0, 0},
      {"2:0x2000 and group 7", PLAIN, 7, 0x1, 0, 0x2000, 0, 1},
      {"group 8", PLAIN, 8, 0x1, 0, 0, 0, 0},
      {"group -1", PLAIN, -1, 0x1, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.INFO = c.kind == PLAIN ? 0 : c.kind == KIND_C ? 0x1000 : 0x1008;
    // Groups 8 and -1 have no entry in STP, so the write is skipped for them.
    if (c.group >= 0 && c.group < 8) u.para.STP[c.group] = c.stp;
    u.para.ST[2] |= c.st2;
    // Copied after the row's own preparation, so that a difference found below can come from the
    // two calls alone.
    const UnitPara before = u.para;
    EXPECT_EQ(calcStatSetChk(u.u(), c.group, c.bits, c.permanent), c.result) << c.what;
    EXPECT_EQ(calcStatSet(u.u(), c.group, c.bits, c.permanent), c.result) << c.what;
    if (!c.result) {
      EXPECT_EQ(memcmp(&before, &u.para, sizeof before), 0) << c.what << ": nothing changed";
    }
  }
  CalcUnit u;
  u.make(1, false);
  const UnitPara before = u.para;
  calcStatReset(u.u(), 9, 0xFFFF, 0);
  calcStatProtectSet(u.u(), 8, 0xFFFF);
  EXPECT_EQ(memcmp(&before, &u.para, sizeof before), 0);
  EXPECT_EQ(calcStatGet(u.u(), 8, 0xFFFF), 0);
  EXPECT_EQ(calcStatGetNorm(u.u(), -3, 0xFFFF), 0);
  EXPECT_EQ(calcStatProtectGet(u.u(), 12, 0xFFFF), 0);
  calcStatProtectSet(u.u(), 1, 0x8);
  EXPECT_EQ(calcStatProtectGet(u.u(), 1, 0xC), 0x8);
}

TEST_F(CalcStat, PartyWideStatusesAnswerForEveryUnitAndNormReadsTimedOnly) {
  CalcUnit a, b, enemy;
  a.make(1, false);
  b.make(2, false, 2);
  enemy.make(40, true);
  // The table is needed because 3:0x1 and 6:0x800 are answered from the party's units in it: b
  // holds both, yet the enemy reads the first and a the second.
  for (CalcUnit *u : {&a, &b, &enemy}) CalcRig::place(*u);
  b.para.ST[3] = 0x1;
  b.para.ST[6] = 0x800;
  EXPECT_EQ(calcStatGet(enemy.u(), 3, 0x1), 0x1);
  EXPECT_EQ(calcStatGet(a.u(), 6, 0x800), 0x800);
  enemy.para.ST[3] = 0x1;
  b.para.ST[3] = 0;
  EXPECT_EQ(calcStatGet(enemy.u(), 3, 0x1), 0) << "only the party's count";
  a.para.STA[0] = 0x8;
  EXPECT_EQ(calcStatGet(a.u(), 0, 0x8), 0x8);
  EXPECT_EQ(calcStatGetNorm(a.u(), 0, 0x8), 0);
  for (s32 i = 0; i < 16; ++i) {
    EXPECT_EQ(calcStatBit2Idx(calcStatIdx2Bit(i)), i);
    // 0xFFFF << i has i as its lowest set bit, so with several bits set the lowest gives the
    // index. With none set the index is 16, and index 16 turns back into no bit.
    EXPECT_EQ(calcStatBit2Idx(0xFFFF << i), i);
  }
  EXPECT_EQ(calcStatBit2Idx(0), 16);
  EXPECT_EQ(calcStatIdx2Bit(16), 0);
  calcStatResetAll(a.u());
  EXPECT_EQ(a.para.STA[0], 0x8) << "permanent ones stay";
}

TEST_F(CalcStat, WaitCounts) {
  struct Case {
    s32 agl, plus;
    s32 group;
    u16 bits;
    s32 wct;
  };
  // The base is 180 + 9 * (AGLPLUS - AGL): AGL 20 gives 0 and AGL 21 gives -9, so the result is
  // not held at zero. Statuses scale it by 1.5, 0.75 or 0.5; AGL 10 with 0:0x1000 gives 90 * 1.5 =
  // 135.
  const Case cases[] = {
      {20, 0, 0, 0, 0},        {0, 0, 0, 0, 180},        {0, 10, 0, 0, 270},     {0, 0, 0, 0x1000, 270},
      {0, 0, 4, 0x800, 270},   {0, 0, 2, 0x100, 135},    {0, 0, 6, 0x4000, 135}, {0, 0, 2, 0x80, 90},
      {0, 0, 6, 0x2000, 90},   {10, 0, 0, 0x1000, 135},  {21, 0, 0, 0, -9},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.INFO = c.group >= 4 && c.group <= 6 ? 0x1000 : 0;
    u.para.AGL = (u8)c.agl;
    u.para.AGLPLUS = (s16)c.plus;
    u.para.ST[c.group] = c.bits;
    EXPECT_EQ(calcWct(u.u()), c.wct) << c.agl << " " << c.plus << " " << c.group << ":" << c.bits;
  }
}

TEST_F(CalcStat, TheWaitCountdownTakesOneOrTwoAndNeverGoesBelowZero) {
  zglRandSeedInit();
  CalcUnit u;
  u.make(1, false);
  s32 twos = 0;
  for (s32 i = 0; i < 300; ++i) {
    // The roll is drawn once to learn it, then both seed words are put back so that calcWctDec
    // meets the same one. A roll under 30 takes 2 off the count, any other takes 1.
    const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
    const s32 two = rnd(100) < 30;
    iRandSeed[0] = seed[0], iRandSeed[1] = seed[1];
    u.para.WCT = 10;
    EXPECT_EQ(calcWctDec(u.u()), two ? 8 : 9);
    twos += two;
  }
  EXPECT_GT(twos, 0);
  EXPECT_LT(twos, 300);
  for (s32 i = 0; i < 50; ++i) {
    u.para.WCT = 1;
    EXPECT_EQ(calcWctDec(u.u()), 0);
    EXPECT_EQ(u.para.WCT, 0);
  }
  u.para.WCT = 7;
  u.para.ST[0] = 0x2000;
  const u32 seed = iRandSeed[0];
  EXPECT_EQ(calcWctDec(u.u()), 7) << "a unit that cannot act keeps its count";
  EXPECT_EQ(iRandSeed[0], seed) << "and draws nothing";
}

TEST_F(CalcStat, TurnStartGivesActionPointsAndEndsAGuard) {
  struct Case {
    s32 group;
    u16 bits;
    s32 group2;
    u16 bits2;
    s32 ap;
  };
  // A turn gives 4 points, and statuses change that: 2:0x10 makes it 6, 0:0x40 makes it 2 and
  // 7:0x20 makes it 5. Together, 2:0x10 and 0:0x40 give half of 6, which is 3.
  const Case cases[] = {
      {0, 0, 0, 0, 4},        {2, 0x10, 0, 0, 6},     {6, 0x1000, 0, 0, 6},  {0, 0x40, 0, 0, 2},
      {4, 0x20, 0, 0, 2},     {7, 0x20, 0, 0, 5},     {2, 0x10, 0, 0x40, 3}, {2, 0x10, 7, 0x20, 6},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.ST[c.group] |= c.bits;
    // Or-ed in because both entries may name group 0: a plain write of an empty second entry would
    // wipe the 0x40 set by the first.
    u.para.ST[c.group2] |= c.bits2;
    calcTurnStart(u.u());
    EXPECT_EQ(u.para.AP, c.ap) << c.group << ":" << c.bits << " " << c.group2 << ":" << c.bits2;
  }
  CalcUnit u;
  u.make(1, false);
  // 3 points left over and 4 new ones would make 7, but the total stops at 6.
  u.para.AP = 3;
  u.work.flags |= UNIT_F_GUARD;
  calcTurnStart(u.u());
  EXPECT_EQ(u.para.AP, 6);
  EXPECT_FALSE(u.work.flags & UNIT_F_GUARD);
  const s32 *cmd = unitCmdPtrGet(u.u());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd[0], UNIT_CMD_MOT);
  EXPECT_EQ(cmd[1], 28);
  EXPECT_EQ(cmd[2], 0);
}

TEST_F(CalcStat, TurnEndClearsTheTurnsFlagsSetsTheWaitCountAndCountsDown) {
  CalcUnit u;
  u.make(1, false);
  u.work.flags |= 0x4000 | 0x2000 | 0x400 | 0x10 | 0x8 | UNIT_F_GUARD;
  u.para.AGL = 10;
  u.para.AGLPLUS = 4;
  u.para.ST[0] = 0x1;
  u.para.STT[0][0] = 2;
  calcTurnEnd(u.u());
  // The guard outlasts the turn's end; calcTurnStart is what takes it off.
  EXPECT_EQ(u.work.flags, (u32)OBJ_F_USE | (u32)UNIT_F_GUARD);
  // This is 180 - 54 = 126. The count has to be worked out before AGLPLUS is cleared, or it would
  // come out as 90.
  EXPECT_EQ(u.para.WCT, 180 + 9 * (4 - 10));
  EXPECT_EQ(u.para.WCT0, u.para.WCT);
  EXPECT_EQ(u.para.AGLPLUS, 0);
  EXPECT_EQ(u.para.STT[0][0], 1);
}

TEST_F(CalcStat, EncounterAdvantagesAndSpecialConditions) {
  struct Case {
    s32 word;
    s32 wct;
    s32 bc;
    s32 timer;
  };
  // Bit 0x1 empties the party's wait counts and sets the menu time to 1. Bit 0x2 empties them too
  // and adds one to the boost count, and 0x3 brings both effects.
  const Case cases[] = {{0, 50, 1, 0}, {0x1, 0, 1, 1}, {0x2, 0, 2, 0}, {0x3, 0, 2, 1}};
  for (const Case &c : cases) {
    // The table still points to the units of the row before, so it is cleared before new ones are
    // placed.
    SetUp();
    // Without this the 1 left by row 0x1 would show up in row 0x2, which expects 0.
    menuTimeSet(0);
    CalcUnit a, full, enemy;
    a.make(1, false);
    full.make(2, false, 2);
    enemy.make(40, true);
    for (CalcUnit *u : {&a, &full, &enemy}) {
      u->para.WCT = 50;
      u->para.BC = 1;
      CalcRig::place(*u);
    }
    full.para.BC = 3;
    calcCfEncount(c.word);
    EXPECT_EQ(a.para.WCT, c.wct) << c.word;
    EXPECT_EQ(a.para.BC, c.bc) << c.word;
    EXPECT_EQ(full.para.BC, 3) << "the boost count stays within its maximum";
    EXPECT_EQ(enemy.para.WCT, 50) << c.word;
    EXPECT_EQ(enemy.para.BC, 1) << c.word;
    EXPECT_EQ(menuTimeGet(), c.timer) << c.word;
    calcPartyStat(1, 0);
    calcPartyStat(1, 1);
    EXPECT_EQ(enemy.para.WCT, 0);
    EXPECT_EQ(enemy.para.BC, 2);
  }

  SetUp();
  CalcUnit a, b, enemy;
  a.make(1, false);
  b.make(2, false, 2);
  enemy.make(40, true);
  for (CalcUnit *u : {&a, &b, &enemy}) CalcRig::place(*u);
  // Condition 52 asks for a fallen unit on the caller's own side, 89 for 7:0x1 and 90 for 7:0x2,
  // where a permanent bit counts as well.
  EXPECT_EQ(calcSpecChk(a.u(), 52), 0);
  b.work.flags |= UNIT_F_DEAD;
  EXPECT_EQ(calcSpecChk(a.u(), 52), 1);
  EXPECT_EQ(calcSpecChk(enemy.u(), 52), 0) << "its own side";
  EXPECT_EQ(calcSpecChk(a.u(), 89), 0);
  a.para.ST[7] = 0x1;
  EXPECT_EQ(calcSpecChk(a.u(), 89), 1);
  EXPECT_EQ(calcSpecChk(a.u(), 90), 0);
  a.para.STA[7] = 0x2;
  EXPECT_EQ(calcSpecChk(a.u(), 90), 1);
  EXPECT_EQ(calcSpecChk(a.u(), 3), 1);
  EXPECT_EQ(calcTuigekiChk(a.u()), 0);
  a.para.ST[7] |= 0x80;
  EXPECT_EQ(calcTuigekiChk(a.u()), 1);
}

}  // namespace

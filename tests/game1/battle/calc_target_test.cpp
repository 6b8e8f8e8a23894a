// Targets and lines: reach from the battle lines, the protected position,
// the sides a class addresses, target resolution and its walk, moves,
// blow-aways, and whether items and ethers can be used.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game1/battle/calc_rig.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcRig;
using zt_calc::CalcUnit;

// Checks who can be reached and which units an action ends up on. The names here are numbers of
// technique records that SetUp writes, most with a class byte whose bits give reach, side and
// choice of targets. A test places units in the table, then asks a reach, move or availability
// check directly, or hands tgtFindFirst a four-word action. That call fills tgtTbl and tgtNum, and
// tgtFindNext walks on from there, so it has to come first.
constexpr s32 CLOSE = 1, ANY_LINE = 2, CLOSE_ALL = 3, REVIVE = 4, SELF = 5, ALL_NO_VAVE = 6, OWN_ONE = 7,
              BLOW = 8;

class CalcTarget : public CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    // The class is byte 0 of a technique and byte 8 of an item. Its bits add up: 0x02 any line,
    // 0x04 no V.A.V.E., 0x08 the user, 0x10 all, 0x20 the fallen, 0x40 the own side, 0x80 the
    // foes. So 0x62 is a fallen ally in any line.
    d.set(zt::BAT_TEC, CLOSE, 0, 0x00, 1);
    d.set(zt::BAT_TEC, ANY_LINE, 0, 0x02, 1);
    d.set(zt::BAT_TEC, CLOSE_ALL, 0, 0x12, 1);  // any line, all foes
    d.set(zt::BAT_TEC, REVIVE, 0, 0x62, 1);     // own side, dead, any line
    d.set(zt::BAT_TEC, SELF, 0, 0x0A, 1);
    d.set(zt::BAT_TEC, ALL_NO_VAVE, 0, 0x56, 1);  // own side, all, no V.A.V.E.
    d.set(zt::BAT_TEC, OWN_ONE, 0, 0x42, 1);
    // The blow-away flag is 0x100 in the two-byte word at offset 2, apart from the class byte.
    d.set(zt::BAT_TEC, BLOW, 2, 0x100, 2);
    d.set(zt::BAT_ITM, 1, 8, 0x62, 1);  // a revival item
    d.set(zt::BAT_ITM, 2, 8, 0x82, 1);  // one foe
    d.set(zt::BAT_ITM, 3, 8, 0x0A, 1);  // the user
    d.set(zt::BAT_ITM, 16, 8, 0x42, 1);
    d.set(zt::BAT_ITM, 17, 8, 0x60, 1);  // dead allies only
    // The records reach the calculations here, when they are turned into bytes; a record set later
    // needs another load.
    load();
  }
  sObjWork *unit(CalcUnit &u, s16 kind, bool enemy, s16 pos) {
    u.make(kind, enemy, pos);
    return place(u);
  }
  // Builds an action of four words. Kind 1 uses the technique in the first word. With kind 3 the
  // argument is the item's number, and a first word of 2 stands for an item used twice.
  static std::vector<s32> action(s32 tech, sObjWork *target, s32 arg = 0, s32 kind = 1) {
    return {tech, (s32)(u32)(uintptr_t)target, arg, kind};
  }
  // Kept in the fixture because the table holds pointers to them: TearDown clears the table before
  // they are destroyed.
  CalcUnit p[3], e[5];
};

TEST_F(CalcTarget, ReachFollowsTheBattleLines) {
  enum Who { P_FRONT, P_BACK, E_FRONT, E_BACK };
  struct Case {
    const char *what;
    s32 tech;
    Who attacker, target;
    bool front_enemy_dead;
    s32 result;
  };
  const Case cases[] = {
      {"a party member in line 1, close", CLOSE, P_FRONT, E_FRONT, false, 1},
      {"reach 0 from line 2 refused", CLOSE, P_BACK, E_FRONT, false, 0},
      {"any line from line 2", ANY_LINE, P_BACK, E_BACK, false, 1},
      {"close, the target behind its front", CLOSE, P_FRONT, E_BACK, false, 0},
      {"close, the front fallen", CLOSE, P_FRONT, E_BACK, true, 1},
      {"an enemy in the second line behind a living ally", CLOSE, E_BACK, P_FRONT, false, 0},
      {"the same with the ally fallen", CLOSE, E_BACK, P_FRONT, true, 1},
      {"an enemy in the second line, any line", ANY_LINE, E_BACK, P_BACK, false, 1},
  };
  for (const Case &c : cases) {
    // Each row starts from an empty table and makes its units again, so a front enemy fallen in
    // one row stands in the next.
    SetUp();
    // The order must match Who, whose values index this array.
    sObjWork *w[4] = {unit(p[0], 1, false, 2), unit(p[1], 2, false, 5), unit(e[0], 40, true, 2),
                      unit(e[1], 41, true, 5)};
    if (c.front_enemy_dead) e[0].work.flags |= UNIT_F_DEAD;
    EXPECT_EQ(calcAtkChk(w[c.attacker], w[c.target], c.tech), c.result) << c.what;
  }

  SetUp();
  sObjWork *a = unit(p[0], 1, false, 1);
  sObjWork *t = unit(e[0], 40, true, 1);
  e[0].para.INFO = 0x01;
  EXPECT_EQ(calcAtkChk(a, t, CLOSE), 0) << "out of close reach";
  EXPECT_EQ(calcAtkChk(a, t, ANY_LINE), 1);
  e[0].para.ST[1] = 0x200;
  EXPECT_EQ(calcAtkChk(a, t, ANY_LINE), 0) << "cannot be chosen";
  EXPECT_EQ(calcAtkChk(a, t, 999), 0) << "a technique without a record";
}

TEST_F(CalcTarget, ThePositionBehindIsProtectedWhileTheFrontStands) {
  // Position 8 lies outside the two lines of 1 to 6. The living member at 3 shields it, so
  // calcA2Chk gives 0 and the foe's close technique is refused until that member falls.
  sObjWork *guarded = unit(p[0], 1, false, 8);
  sObjWork *front = unit(p[1], 2, false, 3);
  sObjWork *foe = unit(e[0], 40, true, 1);
  EXPECT_EQ(calcA2Chk(guarded), 0);
  EXPECT_EQ(calcAtkChk(foe, guarded, CLOSE), 0);
  EXPECT_EQ(calcA2Chk(front), 1);
  p[1].work.flags |= UNIT_F_DEAD;
  EXPECT_EQ(calcA2Chk(guarded), 1);
  EXPECT_EQ(calcLineChk(guarded), 1) << "line 0 counts as foremost";
}

TEST_F(CalcTarget, LinesAndTheGuardianBehind) {
  sObjWork *front = unit(p[0], 1, false, 2);
  sObjWork *back = unit(p[1], 6, false, 5);
  EXPECT_EQ(calcLineChk(front), 1);
  EXPECT_EQ(calcLineChk(back), 0);
  // 0 means that a guardian stands behind, here at 5 behind 2. Member 6 counts when the second
  // argument is 1; with 0 it takes INFO 0x800 to count.
  EXPECT_EQ(calcBackLineChk(front, 1), 0) << "party member 6 stands behind";
  EXPECT_EQ(calcBackLineChk(front, 0), 1);
  p[1].para.INFO = 0x800;
  EXPECT_EQ(calcBackLineChk(front, 0), 0);
  EXPECT_EQ(calcBackLineChk(back, 1), 1) << "no one behind the back line";
  p[1].work.flags |= UNIT_F_DEAD;
  EXPECT_EQ(calcBackLineChk(front, 1), 1) << "a fallen one guards no one";
  p[0].work.flags |= UNIT_F_DEAD;
  EXPECT_EQ(calcLineChk(back), 1) << "no living one further forward";
}

TEST_F(CalcTarget, SidesAndCandidateTables) {
  sObjWork *me = unit(p[0], 1, false, 1);
  unit(p[1], 2, false, 2);
  unit(p[2], 17, false, 3);
  p[2].para.INFO = UNIT_INFO_VAVE;
  p[1].work.flags |= UNIT_F_DEAD;
  unit(e[0], 40, true, 1);
  unit(e[1], 41, true, 2);
  struct Case {
    s32 cls;
    s32 side;
    s32 count;
    s32 dead;
  };
  // Of the user's three, one is fallen and one is a V.A.V.E., so 0x40 finds two, 0x44 one and 0x60
  // the fallen one. The fallen are counted over the whole side, which is why 0x08 finds one
  // candidate but still reports one dead.
  const Case cases[] = {
      {0x40, 0, 2, 1}, {0x50, 0, 2, 1}, {0x08, 0, 1, 1}, {0x80, 1, 2, 0}, {0x90, 1, 2, 0},
      {0xC0, 2, 4, 1}, {0x00, 2, 4, 1}, {0x60, 0, 1, 1}, {0x44, 0, 1, 1}, {0x0C, 0, 1, 1},
  };
  for (const Case &c : cases) {
    sObjWork *out[TGT_MAX] = {};
    EXPECT_EQ(calcTrg2PE(me, c.cls), c.side) << c.cls;
    EXPECT_EQ(calcTgtUnitTbl(me, c.cls, out), c.count) << c.cls;
    // A null table asks for the count alone and must give the same number.
    EXPECT_EQ(calcTgtUnitTbl(me, c.cls, nullptr), c.count) << c.cls;
    EXPECT_EQ(calcDeadUnitNum(me, c.cls), c.dead) << c.cls;
    for (s32 i = 0; i < c.count; ++i) {
      ASSERT_NE(out[i], nullptr);
      EXPECT_EQ((out[i]->flags & UNIT_F_DEAD) != 0, (c.cls & TGT_DEAD) != 0) << c.cls;
    }
  }
  sObjWork *vave = p[2].u();
  EXPECT_EQ(calcTgtUnitTbl(vave, 0x0C, nullptr), 0) << "the user excluded as a V.A.V.E.";
}

TEST_F(CalcTarget, ANamedTargetStaysChosenWhileValid) {
  sObjWork *me = unit(p[0], 1, false, 1);
  sObjWork *foe = unit(e[0], 40, true, 1);
  unit(e[1], 41, true, 2);
  zt::StdoutCapture c;
  const std::vector<s32> a = action(CLOSE, foe);
  EXPECT_EQ(tgtFindFirst(me, a.data()), foe);
  EXPECT_EQ(tgtNum, 1);
  // The table holds one unit, so the walk is over at once and stays over on a second call.
  EXPECT_EQ(tgtFindNext(), nullptr);
  EXPECT_EQ(tgtFindNext(), nullptr);
  EXPECT_EQ(c.take(), "") << "a target kept prints nothing";
}

TEST_F(CalcTarget, AnInvalidNamedTargetIsChosenAgain) {
  sObjWork *me = unit(p[0], 1, false, 1);
  sObjWork *ally = unit(p[1], 2, false, 2);
  sObjWork *fallen = unit(p[2], 3, false, 3);
  p[2].work.flags |= UNIT_F_DEAD;
  sObjWork *foe = unit(e[0], 40, true, 1);
  sObjWork *foe2 = unit(e[1], 41, true, 2);
  struct Case {
    const char *what;
    std::vector<s32> act;
    sObjWork *first;
    s32 num;
    const char *line;
  };
  // The reTGT part names the unit that was given up, with ID 0 for a null target, and is printed
  // when a single target is replaced. Actions on several units print just the final list. The item
  // used twice takes 1 and 2, as 3 has fallen.
  const Case cases[] = {
      {"a revival item on a living target", action(0, ally, 1, 3), fallen, 1, "** reTGT! (ID=2) ->** tgt ID=3 \n"},
      {"no named target", action(CLOSE, nullptr, 0, 1), foe, 1, "** reTGT! (ID=0) ->** tgt ID=40 \n"},
      {"the user's technique on another", action(SELF, ally), me, 1, "** reTGT! (ID=2) ->** tgt ID=1 \n"},
      {"all foes", action(CLOSE_ALL, foe2), foe, 2, "** tgt ID=40 41 \n"},
      {"one foe by an item, the named one fallen", action(0, fallen, 2, 3), foe, 1, "** reTGT! (ID=3) ->** tgt ID=40 \n"},
      {"an item used twice takes the user's side", action(2, foe, 2, 3), me, 2, "** tgt ID=1 2 \n"},
      {"an item used twice on the user alone", action(2, foe, 3, 3), me, 1, "** reTGT! (ID=40) ->** tgt ID=1 \n"},
  };
  for (const Case &c : cases) {
    zt::StdoutCapture out;
    EXPECT_EQ(tgtFindFirst(me, c.act.data()), c.first) << c.what;
    EXPECT_EQ(tgtNum, c.num) << c.what;
    EXPECT_EQ(out.take(), c.line) << c.what;
    // tgtFindFirst has already handed out entry 0, so the walk is compared from entry 1.
    for (s32 i = 1; i < c.num; ++i) EXPECT_EQ(tgtFindNext(), tgtTbl[i]) << c.what;
    EXPECT_EQ(tgtFindNext(), nullptr) << c.what;
    EXPECT_EQ(tgtFindNext(), nullptr) << c.what << ": no advance past the last";
  }
  // A named pointer that is no unit of the table is never read.
  const std::vector<s32> stray = action(CLOSE, (sObjWork *)(uintptr_t)0x10);
  zt::StdoutCapture out;
  EXPECT_EQ(tgtFindFirst(me, stray.data()), foe);
  EXPECT_EQ(out.take(), "** reTGT! (ID=0) ->** tgt ID=40 \n");
}

TEST_F(CalcTarget, NoCandidateGivesNoneAndAnEmptyTable) {
  sObjWork *me = unit(p[0], 1, false, 1);
  sObjWork *foe = unit(e[0], 40, true, 1);
  e[0].work.flags |= UNIT_F_DEAD;
  struct Case {
    std::vector<s32> act;
  };
  // The rows fail for different reasons: the only foe is fallen, no ally is fallen for REVIVE or
  // item 17, and technique 999 and item 300 have no record.
  const Case cases[] = {
      {action(CLOSE, foe)},           {action(REVIVE, me)},     {action(0, me, 17, 3)},
      {action(999, foe)},             {action(0, foe, 300, 3)},
  };
  for (const Case &c : cases) {
    zt::StdoutCapture out;
    EXPECT_EQ(tgtFindFirst(me, c.act.data()), nullptr) << c.act[0] << " " << c.act[2];
    EXPECT_EQ(tgtNum, 0);
    EXPECT_EQ(tgtFindNext(), nullptr);
  }
  // After a table of two, a failed resolution leaves nothing to walk.
  e[0].work.flags &= ~(u32)UNIT_F_DEAD;
  unit(e[1], 41, true, 2);
  const std::vector<s32> all = action(CLOSE_ALL, foe);
  EXPECT_EQ(tgtFindFirst(me, all.data()), foe);
  const std::vector<s32> none = action(REVIVE, me);
  EXPECT_EQ(tgtFindFirst(me, none.data()), nullptr);
  EXPECT_EQ(tgtFindNext(), nullptr);
  EXPECT_EQ(tgtFindFirst(nullptr, all.data()), nullptr);
  EXPECT_EQ(tgtFindFirst(me, nullptr), nullptr);
}

TEST_F(CalcTarget, MovesFollowTheMoveTable) {
  sObjWork *m = unit(p[0], 1, false, 2);
  struct Case {
    s16 from;
    s32 to;
    s32 ok;
  };
  // A move may change line and shift by at most one column: 1 to 5 and 3 to 6 are allowed, while 1
  // to 3 skips a column. Staying in place is refused, and so is leaving from 7.
  const Case cases[] = {{1, 2, 1}, {1, 3, 0}, {1, 5, 1}, {2, 6, 1}, {3, 1, 0}, {3, 6, 1}, {4, 6, 0},
                        {5, 6, 1}, {6, 4, 0}, {6, 2, 1}, {7, 1, 0}, {2, 2, 0}};
  for (const Case &c : cases) {
    p[0].para.pos = c.from;
    EXPECT_EQ(calcMoveChk(m, c.to), c.ok) << c.from << " -> " << c.to;
  }
  sObjWork *foe = unit(e[0], 40, true, 1);
  // Enemies and V.A.V.E. units are not bound by the table, so even 30 is accepted.
  EXPECT_EQ(calcMoveChk(foe, 30), 1);
  p[0].para.INFO = UNIT_INFO_VAVE;
  EXPECT_EQ(calcMoveChk(m, 30), 1);
}

TEST_F(CalcTarget, BlowAwaysNeedTheFlagAFrontMemberAndRoomBehind) {
  sObjWork *m = unit(p[0], 1, false, 2);
  EXPECT_EQ(futtobiChk(m, BLOW), 1);
  EXPECT_EQ(futtobiChk(m, CLOSE), 0) << "no blow-away flag";
  CalcUnit behind;
  behind.make(2, false, 5);
  place(behind);
  EXPECT_EQ(futtobiChk(m, BLOW), 0) << "a member three behind";
  // The place three behind has to be free. From 2 that is 5, so a member at 4 is not in the way.
  behind.para.pos = 4;
  EXPECT_EQ(futtobiChk(m, BLOW), 1);
  p[0].para.pos = 4;
  EXPECT_EQ(futtobiChk(m, BLOW), 0) << "not from the back";
  p[0].para.pos = 1;
  p[0].para.id = 188;
  EXPECT_EQ(futtobiChk(m, BLOW), 0) << "a copy kind";
  p[0].para.id = 1;
  p[0].work.flags |= UNIT_F_ENEMY;
  EXPECT_EQ(futtobiChk(m, BLOW), 0) << "an enemy";
}

TEST_F(CalcTarget, ItemsAndEthersAvailable) {
  // An ether's record names its technique at offset 6, and class and EP cost come from that
  // technique: ether 11 uses technique 20, which costs 30 EP.
  d.set(zt::BAT_ETH, 3, 6, OWN_ONE, 2);
  for (s32 eth = 43; eth <= 48; ++eth) d.set(zt::BAT_ETH, eth, 6, OWN_ONE, 2);
  d.set(zt::BAT_ETH, 10, 6, REVIVE, 2);
  d.set(zt::BAT_ETH, 11, 6, 20, 2);
  d.set(zt::BAT_TEC, 20, 0, 0x42, 1);
  d.set(zt::BAT_TEC, 20, 1, 30, 1);  // EP 30
  load();
  sObjWork *me = unit(p[0], 1, false, 1);
  // Ether 11 sits in slot 4, which ties it to the slot disabled further down.
  p[0].para.ether[4] = 11;

  EXPECT_EQ(calcItmEnableChk(me, 16), 1);
  EXPECT_EQ(calcItmEnableChk(me, 17), 0) << "no fallen ally";
  // Event bit 0x08 shuts off items and ethers alike, including ones that are usable without it.
  cfEventSet(0x08);
  EXPECT_EQ(calcItmEnableChk(me, 16), 0);
  EXPECT_EQ(calcEthEnableChk(me, 3), 0);
  cfEventSet(0);
  EXPECT_EQ(calcEthEnableChk(me, 3), 1);
  EXPECT_EQ(calcItmEnableChk(me, 300), 0);

  struct Case {
    s32 ether;
    u16 st7;
    s32 ok;
  };
  // Ethers 43 and 46 are refused while 7:0x2 or 7:0x1 is on, and 44 and 47 are refused while it is
  // missing. Ether 10 fails because its revival technique finds no fallen ally.
  const Case cases[] = {{43, 0, 1}, {43, 0x2, 0}, {44, 0, 0}, {44, 0x2, 1}, {45, 0x2, 1},
                        {46, 0, 1}, {46, 0x1, 0}, {47, 0, 0}, {48, 0x1, 1}, {10, 0, 0}};
  for (const Case &c : cases) {
    p[0].para.ST[7] = c.st7;
    EXPECT_EQ(calcEthEnableChk(me, c.ether), c.ok) << c.ether << " " << c.st7;
  }
  p[0].para.ST[7] = 0;
  // EP equal to the cost is enough; one less is not.
  p[0].para.EP = 30;
  EXPECT_EQ(calcEthEnableChk(me, 11), 1);
  p[0].para.EP = 29;
  EXPECT_EQ(calcEthEnableChk(me, 11), 0) << "EP short";
  p[0].para.EP = 30;
  calcEtherDisableSet(me, 4);
  EXPECT_EQ(calcEtherDisableGet(me, 4), 1);
  EXPECT_EQ(calcEtherDisableGet(me, 3), 0);
  EXPECT_EQ(calcEthEnableChk(me, 11), 0) << "its slot used up";
  // Slots 12 and -1 are ignored, so the mask keeps just bit 4, which is 16.
  calcEtherDisableSet(me, 12);
  calcEtherDisableSet(me, -1);
  EXPECT_EQ(p[0].para.ETHERDIS, 1 << 4);
}

}  // namespace

// Units' parameters: the gauges within their limits and the invincibility
// switches, skills, EP costs, weapon pairs and weapon use, boosts, the
// members' totals by hand (a character and a V.A.V.E. with its pilot), the
// equipment writers' refusals and the write-back after a battle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/unit_rig.h"
#include "game1/world/items.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcRig;
using zt_calc::CalcUnit;

// Adds nothing to the rig; the name only groups these tests.
class CalcPara : public CalcRig {};

TEST_F(CalcPara, GaugesStayWithinTheirLimits) {
  enum Gauge { HP, EP, BC, BP, AP };
  struct Case {
    const char *what;
    Gauge gauge;
    // The values are filled by position, and ap stands before bc and bp, unlike the order in the
    // enum above.
    s32 hp, ep, ap, bc, bp;
    s32 delta;
    s32 result;
    s32 after;   // the gauge's value
    s32 bc_out;  // BC after (BP only)
  };
  // Each 50 BP turn into one boost count and the rest stays: 45 + 10 = 55 leaves 5 and one count.
  // At three counts the rest is dropped. AP refuses a cost it cannot pay and changes nothing,
  // while EP and BC stop at 0.
  const Case cases[] = {
      {"BP 45 + 10 gains a boost count", BP, 100, 50, 0, 0, 45, 10, 1, 5, 1},
      {"BP at the maximum count is lost", BP, 100, 50, 0, 3, 45, 10, 1, 0, 3},
      {"BP reaching the maximum count", BP, 100, 50, 0, 2, 45, 10, 1, 0, 3},
      {"BP below 50", BP, 100, 50, 0, 1, 20, 29, 1, 49, 1},
      {"AP -3 with 2 refused", AP, 100, 50, 2, 0, 0, -3, 0, 2, 0},
      {"AP -2 with 2", AP, 100, 50, 2, 0, 0, -2, 1, 0, 0},
      {"AP at most 6", AP, 100, 50, 4, 0, 0, 5, 1, 6, 0},
      {"HP reaching 0", HP, 100, 50, 0, 0, 0, -150, 0, 0, 0},
      {"HP above 0", HP, 100, 50, 0, 0, 0, -99, 1, 1, 0},
      {"HP at most HPMAX", HP, 80, 50, 0, 0, 0, 50, 1, 100, 0},
      {"EP not below 0", EP, 100, 20, 0, 0, 0, -30, 1, 0, 0},
      {"EP at most EPMAX", EP, 100, 20, 0, 0, 0, 99, 1, 50, 0},
      {"BC at most the maximum", BC, 100, 50, 0, 2, 0, 5, 1, 3, 0},
      {"BC not below 0", BC, 100, 50, 0, 1, 0, -4, 1, 0, 0},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.HP = (s16)c.hp;
    u.para.EP = (s16)c.ep;
    u.para.AP = (u8)c.ap;
    u.para.BC = (u8)c.bc;
    u.para.BP = (u8)c.bp;
    // Both start at -1, a value no case expects, so a gauge the switch does not handle would fail
    // instead of passing by chance.
    s32 r = -1, after = -1;
    switch (c.gauge) {
      case HP: r = calcHp(u.u(), c.delta), after = u.para.HP; break;
      case EP: r = calcEp(u.u(), c.delta), after = u.para.EP; break;
      case BC: r = calcBc(u.u(), c.delta), after = u.para.BC; break;
      case BP: r = calcBp(u.u(), c.delta), after = u.para.BP; break;
      case AP: r = calcAp(u.u(), c.delta), after = u.para.AP; break;
    }
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(after, c.after) << c.what;
    // bc_out means something in the BP rows only; the BC rows leave it 0 although their count ends
    // at 3 or 0.
    if (c.gauge == BP) {
      EXPECT_EQ(u.para.BC, c.bc_out) << c.what;
    }
  }
  EXPECT_EQ(calcHp(nullptr, 1), 0);
  EXPECT_EQ(calcAp(nullptr, 1), 0);
}

TEST_F(CalcPara, InvincibilitySwitchesKeepTheirSidesHp) {
  CalcUnit party, enemy;
  party.make(1, false);
  enemy.make(40, true);
  battle_debug_muteki_for_tests(1, 0);
  zt::StdoutCapture c;
  EXPECT_EQ(calcHp(party.u(), -500), 1);
  EXPECT_EQ(calcHp(enemy.u(), -500), 0);
  battle_debug_muteki_for_tests(0, 1);
  // The first half took the enemy to 0 HP, so it needs HP again before its own switch can be seen
  // to keep it.
  enemy.para.HP = 100;
  EXPECT_EQ(calcHp(enemy.u(), -500), 1);
  // Two lines for three calls: a side whose switch is off prints nothing.
  EXPECT_EQ(c.take(), "** PL MUTEKI\n** EN MUTEKI\n");
  EXPECT_EQ(party.para.HP, 100);
  EXPECT_EQ(enemy.para.HP, 100);
}

TEST_F(CalcPara, SkillsRaiseParametersWithinTheirCapsProtectAndSetPermanentStatuses) {
  d.set(zt::BAT_SKL, 1, 0, 0x8000, 2);
  // The high bits of the second word choose the parameters and the low bits hold one amount for
  // all of them. For HPMAX the amount is a percentage, so 5 adds 10 to 200.
  d.set(zt::BAT_SKL, 1, 2, 0x8105, 2);  // STR + 5, HPMAX + 5 %
  d.set(zt::BAT_SKL, 2, 0, 0x8000, 2);
  d.set(zt::BAT_SKL, 2, 2, 0x7E00 | 3, 2);  // VIT HIT EVA EATK EDEF AGL + 3
  d.set(zt::BAT_SKL, 3, 0, 0x0800 | 2, 2);  // protection of group 2
  d.set(zt::BAT_SKL, 3, 2, 0x0040, 2);
  d.set(zt::BAT_SKL, 4, 0, 0x0400 | 7, 2);  // permanent 7:0x80
  d.set(zt::BAT_SKL, 4, 2, 0x0080, 2);
  d.set(zt::BAT_SKL, 5, 0, 0x0400 | 9, 2);  // a group past 7
  d.set(zt::BAT_SKL, 5, 2, 0x0001, 2);
  d.set(zt::BAT_ACC, 6, 14, 1, 2);  // grants skill 1
  load();
  struct Case {
    const char *what;
    s16 acc, skill0, skill1;
    s16 str, hpmax, hit, vit;
    s16 want_str, want_hpmax, want_hit, want_vit;
  };
  const Case cases[] = {
      {"skill 0x8105", 0, 1, 0, 10, 200, 50, 10, 15, 210, 50, 10},
      {"the same from an accessory", 6, 0, 0, 10, 200, 50, 10, 15, 210, 50, 10},
      {"accessory and slot add up", 6, 1, 0, 10, 200, 50, 10, 20, 220, 50, 10},
      {"caps", 0, 1, 2, 997, 9800, 98, 998, 999, 9999, 99, 999},
      {"a skill without a record", 0, 300, 0, 10, 200, 50, 10, 10, 200, 50, 10},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.accessory[0] = c.acc;
    u.para.skill[0] = c.skill0;
    u.para.skill[1] = c.skill1;
    u.para.STR = c.str;
    u.para.HPMAX = c.hpmax;
    u.para.HIT = (u8)c.hit;
    u.para.VIT = c.vit;
    calcSkillInit(u.u());
    EXPECT_EQ(u.para.STR, c.want_str) << c.what;
    EXPECT_EQ(u.para.HPMAX, c.want_hpmax) << c.what;
    EXPECT_EQ(u.para.HIT, c.want_hit) << c.what;
    EXPECT_EQ(u.para.VIT, c.want_vit) << c.what;
  }
  CalcUnit u;
  u.make(1, false);
  u.para.skill[0] = 3;
  u.para.skill[1] = 4;
  u.para.skill[2] = 5;
  calcSkillInit(u.u());
  EXPECT_EQ(u.para.STP[2], 0x40);
  EXPECT_EQ(u.para.STA[7], 0x80);
  EXPECT_EQ(calcTuigekiChk(u.u()), 1);
  // Group 9 must be dropped, not folded into the valid range: keeping only its low three bits
  // would give group 1, which this loop would notice.
  for (s32 g = 0; g < 7; ++g) EXPECT_EQ(u.para.STA[g], 0) << "nothing beyond group 7 lands elsewhere";
}

TEST_F(CalcPara, SkillRatesSumTheMatchingFamiliesAndEquipmentTestsFindThem) {
  d.set(zt::BAT_SKL, 1, 0, 0x4000, 2);
  d.set(zt::BAT_SKL, 1, 2, 0x8000 | 12, 2);  // critical rate 12
  d.set(zt::BAT_SKL, 2, 0, 0x4000, 2);
  d.set(zt::BAT_SKL, 2, 2, 0x4000 | 20, 2);  // counter rate 20
  d.set(zt::BAT_SKL, 3, 0, 0x2000, 2);
  d.set(zt::BAT_SKL, 3, 2, (0x04 << 8) | 7, 2);  // damage down 7 against attribute 0x04
  d.set(zt::BAT_ACC, 9, 14, 1, 2);
  load();
  CalcUnit u;
  u.make(1, false);
  u.para.accessory[2] = 9;
  u.para.skill[0] = 1;
  u.para.skill[1] = 2;
  u.para.skill[2] = 3;
  // The same skill counts once for each source, so the accessory and the slot give 12 + 12 = 24.
  EXPECT_EQ(calcSkill(u.u(), 0x4000, 0x8000), 24) << "the accessory's and the slot's";
  EXPECT_EQ(calcSkill(u.u(), 0x4000, 0x4000), 20);
  EXPECT_EQ(calcSkill(u.u(), 0x2000, 0x04 << 8), 7);
  EXPECT_EQ(calcSkill(u.u(), 0x2000, 0x08 << 8), 0);
  EXPECT_EQ(calcSkill(u.u(), 0x1000, 0xFFFF), 0);
  // The record's amount 7 shares bits with the mask 0x7F, yet it must not be taken for a match.
  EXPECT_EQ(calcSkillSub(u.u(), 3, 0x2000, 0x7F), 0) << "the amount's bits are no sub-kind";
  EXPECT_EQ(calcAccEquChk(u.u(), 9), 1);
  EXPECT_EQ(calcAccEquChk(u.u(), 0), 0) << "an empty slot holds nothing";
  EXPECT_EQ(calcSkillEquChk(u.u(), 1), 1);
  EXPECT_EQ(calcSkillEquChk(u.u(), 4), 0);

  // All party units, and a V.A.V.E.'s pilot block.
  CalcUnit vave;
  vave.make(17, false);
  vave.para.INFO = UNIT_INFO_VAVE;
  UnitPara pilot{};
  pilot.id = 2;
  pilot.skill[0] = 4;
  // The V.A.V.E. has no skill 4 itself, so the search can find it only by following partner. The
  // pilot block is a local and has to live as long as the unit is used here.
  vave.para.partner = &pilot;
  CalcRig::place(vave);
  EXPECT_EQ(calcSkillEquChkAll(4), 1);
  EXPECT_EQ(calcSkillEquChkAll(1), 0) << "u is not in the table";
  CalcRig::place(u);
  EXPECT_EQ(calcSkillEquChkAll(1), 1);
}

TEST_F(CalcPara, EpCostsFollowTheStatusesAndStopAt99) {
  d.set(zt::BAT_TEC, 5, 1, 60, 1);
  d.set(zt::BAT_TEC, 6, 1, 10, 1);
  // The cost is a signed byte. Read as unsigned it would be 246 and end at the limit of 99; as -10
  // it is raised to 0.
  d.set(zt::BAT_TEC, 7, 1, 0xF6, 1);  // -10
  load();
  struct Case {
    s32 tech;
    s32 group;
    u16 bits;
    bool slot_a;
    s32 cost;
  };
  // Technique 5 under 1:0x10 doubles from 60 to 120 and stops at 99, while 3:0x200 halves 10 to 5.
  // Status 7:0x100 makes a technique free only if it is set in the slot; otherwise the full 10 is
  // due.
  const Case cases[] = {
      {5, 0, 0, false, 60},      {5, 1, 0x10, false, 99},   {6, 1, 0x10, false, 20},  {6, 3, 0x200, false, 5},
      {6, 3, 0x40, false, 20},   {6, 7, 0x100, true, 0},    {6, 7, 0x100, false, 10}, {7, 0, 0, false, 0},
      {400, 0, 0, false, 0},
  };
  for (const Case &c : cases) {
    CalcUnit u;
    u.make(1, false);
    u.para.ST[c.group] = c.bits;
    if (c.slot_a) u.para.special[1] = (s16)c.tech;
    EXPECT_EQ(calcTakeEpGet(u.u(), c.tech), c.cost) << c.tech << " " << c.group << ":" << c.bits;
  }
}

TEST_F(CalcPara, WeaponPairsDoubleActionsAndWeaponUse) {
  struct Pair {
    s16 w[3];
    s32 slot;
  };
  // The result is the first slot of the pair, or -1. Equal ids match, and so do 91 with 112 and 92
  // with 113, in either order and with an empty slot between them. Empty slots are not a pair,
  // though their ids are equal.
  const Pair pairs[] = {
      {{91, 0, 112}, 0}, {{0, 92, 113}, 1}, {{12, 12, 0}, 0}, {{5, 12, 12}, 1},
      {{5, 6, 7}, -1},   {{0, 0, 0}, -1},   {{91, 92, 0}, -1}, {{113, 0, 92}, 0},
  };
  for (const Pair &p : pairs) {
    CalcUnit u;
    u.make(1, false);
    memcpy(u.para.weapon, p.w, sizeof p.w);
    EXPECT_EQ(calcSameWpnChk(u.u()), p.slot) << p.w[0] << " " << p.w[1] << " " << p.w[2];
  }

  d.set(zt::BAT_WPN, 12, 24, 1, 2);  // double action
  d.set(zt::BAT_WPN, 30, 24, 1, 2);
  d.set(zt::BAT_WPN, 30, 16, 8, 1);  // takes attachments
  d.set(zt::BAT_WPN, 30, 15, 2, 1);  // needs 2 AP
  d.set(zt::BAT_WPN, 30, 20, 9, 2);  // technique 9
  d.set(zt::BAT_TEC, 9, 1, 20, 1);
  load();
  struct Dbl {
    s16 weapon;
    s32 ap;
    s16 uses;
    s32 result;
  };
  // Weapon 12 works without uses because it takes no attachments, but 5 AP are too few. Weapon 30
  // also needs uses left, and the matching pair of 91s fails because its record has no double
  // action set.
  const Dbl dbl[] = {{12, 6, 0, 1}, {12, 5, 0, 0}, {30, 6, 3, 1}, {30, 6, 0, 0}, {91, 6, 0, 0}};
  for (const Dbl &c : dbl) {
    CalcUnit u;
    u.make(1, false);
    u.para.weapon[0] = u.para.weapon[1] = c.weapon;
    u.para.uses[0] = c.uses;
    u.para.AP = (u8)c.ap;
    EXPECT_EQ(calcDblActChk(u.u()), c.result) << c.weapon << " " << c.ap << " " << c.uses;
  }

  struct Enable {
    s16 weapon, attachment, uses;
    s32 ap, ep;
    s32 result;
  };
  // The first row just meets each need of weapon 30, and its later rows take one away at a time:
  // attachment, uses, AP, EP. The 20 EP come from technique 9. Weapon 12 needs nothing, and 500
  // has no record.
  const Enable enable[] = {
      {30, 4, 2, 2, 20, 1}, {0, 0, 0, 6, 50, 0},  {30, 0, 2, 2, 20, 0}, {30, 4, 0, 2, 20, 0},
      {30, 4, 2, 1, 20, 0}, {30, 4, 2, 2, 19, 0}, {12, 0, 0, 0, 0, 1},  {500, 0, 0, 6, 50, 0},
  };
  for (const Enable &c : enable) {
    CalcUnit u;
    u.make(1, false);
    u.para.weapon[2] = c.weapon;
    u.para.attachment[2] = c.attachment;
    u.para.uses[2] = c.uses;
    u.para.AP = (u8)c.ap;
    u.para.EP = (s16)c.ep;
    EXPECT_EQ(calcWpnEnableChk(u.u(), 2), c.result) << c.weapon << " " << c.attachment << " " << c.uses;
  }

  CalcUnit u;
  u.make(1, false);
  u.para.weapon[0] = 30;
  u.para.weapon[1] = 30;
  u.para.weapon[2] = 12;
  u.para.uses[0] = 3;
  u.para.uses[1] = 255;
  u.para.uses[2] = 4;
  // Four rounds are one more than the three uses of slot 0, so the last round tests the stop at 0.
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(calcWpnUse(u.u(), 0), 1);
    EXPECT_EQ(calcWpnUse(u.u(), 1), 1);
    EXPECT_EQ(calcWpnUse(u.u(), 2), 1);
  }
  // Slot 3 is past the three weapon slots; the call still answers 1 and leaves the counts alone.
  EXPECT_EQ(calcWpnUse(u.u(), 3), 1);
  EXPECT_EQ(u.para.uses[0], 0) << "never below 0";
  EXPECT_EQ(u.para.uses[1], 255) << "unlimited";
  EXPECT_EQ(u.para.uses[2], 4) << "no attachments, no uses";
  EXPECT_EQ(calcAttWpnChk(30), 1);
  EXPECT_EQ(calcAttWpnChk(12), 0);
  EXPECT_EQ(calcAttWpnChk(0), 0);
}

TEST_F(CalcPara, AgilityBoostPointsAndSmallChecks) {
  menuTimeSet(0);  // a battle before may have left the timer running
  d.set(zt::BAT_TEC, 60, 7, 5, 1);  // agility cost 5
  d.set(zt::BAT_TEC, 60, 17, 2, 1);  // special class
  d.set(zt::BAT_TEC, 61, 17, 1, 1);
  d.set(zt::BAT_TEC, 62, 17, 0, 1);
  d.set(zt::BAT_TEC, 63, 17, 4, 1);
  d.set(zt::BAT_ITM, 5, 9, 0x1, 1);  // double use
  d.set(zt::BAT_ITM, 6, 9, 0x1, 1);
  d.set(zt::BAT_ITM, 6, 8, 0x10, 1);  // whole party
  load();
  memset(plChaData, 0, sizeof plChaData);
  // The record stands in the third place, so it has to be found by its technique id. Its 3 is
  // added to the technique's own 5, which gives the 8 expected below.
  plChaData[0].special[2] = {60, 0, 0, 3, 0, 0};
  CalcUnit member, enemy, vave;
  member.make(1, false);
  // The enemy has the same kind as the member, so only its side keeps it from getting the member's
  // special record.
  enemy.make(1, true);
  vave.make(17, false);
  vave.para.INFO = UNIT_INFO_VAVE;
  EXPECT_EQ(calcPlusAglGet(member.u(), 60), 8) << "the special record's agility";
  EXPECT_EQ(calcPlusAglGet(enemy.u(), 60), 5);
  EXPECT_EQ(calcPlusAglGet(vave.u(), 60), 5);

  struct Bp {
    s32 tech;
    s32 points;
  };
  for (const Bp &c : {Bp{62, 4}, Bp{61, 6}, Bp{60, 10}, Bp{63, 0}}) {
    // BP is cleared for each technique, so every check sees one award and not a running sum.
    member.para.BP = 0;
    member.para.BC = 0;
    calcBp2Tid(member.u(), c.tech);
    EXPECT_EQ(member.para.BP, c.points) << c.tech;
  }
  calcBp2Tid(enemy.u(), 60);
  EXPECT_EQ(enemy.para.BP, 0) << "enemies gain nothing";
  menuTimeSet(2);
  member.para.BP = 0;
  zt::StdoutCapture c;
  calcBp2Tid(member.u(), 61);
  EXPECT_EQ(c.take(), "** BP up: EventTimer G (18)\n");
  // The timer's bonus triples the award of technique 61: 6 x 3 = 18.
  EXPECT_EQ(member.para.BP, 18);
  menuTimeSet(0);

  member.para.HP = 19;
  EXPECT_EQ(calcIdol2Chk(member.u()), 1);
  member.para.HP = 20;
  EXPECT_EQ(calcIdol2Chk(member.u()), 0);
  enemy.para.HP = 1;
  EXPECT_EQ(calcIdol2Chk(enemy.u()), 0);

  member.para.special[0] = 70;
  EXPECT_EQ(calcSlotAChk(member.u(), 70), 1);
  EXPECT_EQ(calcSlotAChk(member.u(), 0), 0);

  memset(itmBox, 0, sizeof itmBox);
  itmBox[4] = 2;
  // Item n is counted at index n - 1. Item 6 has plenty left, so its refusal below can come only
  // from its whole-party bit.
  itmBox[5] = 5;
  member.para.AP = 6;
  EXPECT_EQ(calcDItemChk(member.u(), 5), 1);
  EXPECT_EQ(calcDItemChk(member.u(), 6), 0) << "a whole-party item";
  itmBox[4] = 1;
  // A double use takes two of the item, so a single one left is not enough; below, 5 AP are
  // refused where 6 were accepted.
  EXPECT_EQ(calcDItemChk(member.u(), 5), 0) << "the last one";
  itmBox[4] = 2;
  member.para.AP = 5;
  EXPECT_EQ(calcDItemChk(member.u(), 5), 0);
  EXPECT_EQ(calcDItemChk(member.u(), 0), 0);
}

TEST_F(CalcPara, BoostsAreRefusedAsTheirRulesSayAndTakeTheirPlace) {
  enum Setup { NONE, DEAD, BOOSTED, ACTING, PLACE_TAKEN, NO_HP, NO_BC, STOCKED, NO_BOOST, VAVE_BARE, VAVE_131 };
  struct Case {
    Setup setup;
    s32 kind;
    s32 result;
  };
  // Kind 1 costs a boost count and is held back by a taken place or a stocked unit; kind 0 gets
  // past all three. A fallen, boosted or acting unit is refused, and a V.A.V.E. needs accessory
  // 131.
  const Case cases[] = {
      {NONE, 1, 1},        {NONE, 0, 1},     {DEAD, 1, 0},      {BOOSTED, 0, 0},   {ACTING, 1, 0},
      {PLACE_TAKEN, 1, 0}, {PLACE_TAKEN, 0, 1}, {NO_HP, 0, 0},  {NO_BC, 1, 0},     {NO_BC, 0, 1},
      {STOCKED, 1, 0},     {STOCKED, 0, 1},  {NO_BOOST, 0, 0},  {VAVE_BARE, 1, 0}, {VAVE_131, 1, 1},
  };
  for (const Case &c : cases) {
    // The boost places and the acting unit are shared state, so the rig is set up again for each
    // case; otherwise PLACE_TAKEN would also block the cases after it.
    SetUp();
    CalcUnit u, other;
    u.make(1, false);
    other.make(2, false);
    u.para.BC = 1;
    switch (c.setup) {
      case NONE: break;
      case DEAD: u.work.flags |= UNIT_F_DEAD; break;
      case BOOSTED: u.work.flags |= UNIT_F_BOOSTED; break;
      case ACTING: battle_ctrl_act_for_tests(u.u()); break;
      // This is the place of kind 1 only. Kind 0 uses boost[0], which is why the same setup lets
      // it through.
      case PLACE_TAKEN: actStockGet()->boost[1] = other.u(); break;
      case NO_HP: u.para.HP = 0; break;
      case NO_BC: u.para.BC = 0; break;
      case STOCKED: u.work.flags |= UNIT_F_STOCKED; break;
      case NO_BOOST: u.para.ST[1] = 0x4; break;
      case VAVE_BARE: u.para.INFO = UNIT_INFO_VAVE; break;
      case VAVE_131: u.para.INFO = UNIT_INFO_VAVE, u.para.accessory[1] = 131; break;
    }
    EXPECT_EQ(calcBoostChk(u.u(), c.kind), c.result) << c.setup << " kind " << c.kind;
  }
  EXPECT_EQ(calcBoostChk(nullptr, 1), 0);

  SetUp();
  CalcUnit u, e;
  u.make(1, false);
  e.make(40, true);
  u.para.BC = 2;
  e.para.BC = 2;
  calcBoost(u.u(), 1);
  calcBoost(e.u(), 0);
  EXPECT_EQ(u.para.BC, 1) << "the player's boost costs a count";
  EXPECT_EQ(e.para.BC, 2) << "the free one does not";
  EXPECT_TRUE(u.work.flags & UNIT_F_BOOSTED);
  EXPECT_TRUE(e.work.flags & UNIT_F_BOOSTED);
  EXPECT_EQ(actStockGet()->boost[1], u.u());
  EXPECT_EQ(actStockGet()->boost[0], e.u());
  const std::string calls = field_calls_for_tests();
  // Each gets the boost aura of its size class (0: effect 2621).
  const size_t first = calls.find("scCreateScript(2621)");
  ASSERT_NE(first, std::string::npos) << calls;
  // The search starts one character past the first match, so it needs a second aura and cannot
  // find the first one again.
  EXPECT_NE(calls.find("scCreateScript(2621)", first + 1), std::string::npos) << calls;
}

// A member with two weapons (one with an attachment), an accessory that
// grants a skill and a skill of its own; a V.A.V.E. with a frame, an engine
// and a pilot whose skill raises its ether attack.
class CalcTotals : public CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    d.set(zt::BAT_WPN, 5, 0, 30, 2);   // attack
    d.set(zt::BAT_WPN, 5, 28, 6, 2);   // defence
    d.set(zt::BAT_WPN, 6, 16, 9, 1);   // takes attachments
    d.set(zt::BAT_WPN, 6, 0, 99, 2);   // its own attack is not used
    d.set(zt::BAT_ATT, 7, 0, 44, 2);
    d.set(zt::BAT_ACC, 3, 12, 4, 1);   // physical armour
    d.set(zt::BAT_ACC, 3, 13, 2, 1);   // ether armour
    d.set(zt::BAT_ACC, 3, 14, 2, 2);   // skill 2
    d.set(zt::BAT_SKL, 2, 0, 0x8000, 2);
    d.set(zt::BAT_SKL, 2, 2, 0x8100 | 10, 2);  // STR + 10, HPMAX + 10 %
    d.set(zt::BAT_SKL, 1, 0, 0x8000, 2);
    d.set(zt::BAT_SKL, 1, 2, 0x0C00 | 3, 2);  // EATK and EDEF + 3
    d.set(zt::BAT_FRM, 2, 8, 100, 2);  // HP
    d.set(zt::BAT_FRM, 2, 10, 10, 2);  // VIT
    d.set(zt::BAT_FRM, 2, 12, 5, 2);   // EDEF
    d.set(zt::BAT_FRM, 2, 14, 3, 1);   // AGL
    d.set(zt::BAT_ENG, 3, 8, 20, 2);   // STR
    load();
    UnitPara &m = orgData[0];
    m.id = 1;
    m.HPMAX = 200, m.EPMAX = 40, m.STR = 20, m.VIT = 12, m.EATK = 8, m.EDEF = 9;
    m.HIT = 50, m.EVA = 30, m.AGL = 10;
    // HP lies above both the base maximum of 200 and the raised one of 220, so the totals have
    // something to lower; EP 30 is within its limit and must stay.
    m.HP = 250, m.EP = 30;
    // Attachments go by the weapon's slot: attachment[1] belongs to weapon[1].
    m.weapon[0] = 5, m.weapon[1] = 6, m.attachment[1] = 7;
    m.accessory[0] = 3;
    m.skill[2] = 1;
    UnitPara &v = orgData[16];
    v.id = 17;
    v.INFO = UNIT_INFO_VAVE;
    v.HPMAX = 1000, v.STR = 100, v.VIT = 80, v.EATK = 1, v.EDEF = 1, v.AGL = 5;
    v.frame = 2, v.engine = 3;
    UnitPara &p = orgData[1];
    p.id = 2;
    // The link is kept in the pilot's record, not in the V.A.V.E.'s, so the V.A.V.E.'s totals
    // depend on this field of another member.
    p.vave = 17;
    p.EATK = 33, p.EDEF = 21, p.HIT = 60, p.EVA = 40, p.EP = 12, p.EPMAX = 30;
    p.skill[0] = 1;
  }
};

TEST_F(CalcTotals, AMembersTotalsAreItsBaseEquipmentAndSkillsByHand) {
  // The -1 values show whether each output is written; the empty third weapon slot must become 0.
  s16 attack[3] = {-1, -1, -1}, armour[2] = {-1, -1};
  const UnitPara *t = calcTotalParaMenu(1, attack, armour);
  ASSERT_EQ(t, &unitPara_0);
  EXPECT_EQ(t->HPMAX, 200 + 20);
  EXPECT_EQ(t->STR, 20 + 10);
  EXPECT_EQ(t->EATK, 8 + 3);
  EXPECT_EQ(t->EDEF, 9 + 3);
  EXPECT_EQ(t->VIT, 12);
  EXPECT_EQ(t->EPMAX, 40);
  EXPECT_EQ(attack[0], 30);
  EXPECT_EQ(attack[1], 44) << "the attachment's attack";
  EXPECT_EQ(attack[2], 0);
  EXPECT_EQ(armour[0], 4 + 6) << "the accessory's armour and the weapon's defence";
  EXPECT_EQ(armour[1], 2);
  EXPECT_EQ(orgData[0].HP, 220) << "lowered to the new maximum";
  EXPECT_EQ(orgData[0].EP, 30);
  EXPECT_EQ(orgData[0].STR, 20) << "the base record keeps its own values";
  EXPECT_EQ(calcTotalParaMenu(33, attack, armour), nullptr);
  EXPECT_EQ(calcTotalParaMenu(0, nullptr, nullptr), nullptr);
}

TEST_F(CalcTotals, AVaveTakesItsPilotsEtherValuesAndItsPartsBonuses) {
  zt::StdoutCapture c;
  const UnitPara *t = calcTotalParaMenu(17, nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(c.take(), "** VAVE para = EP=12 EPMAX=30\n** VAVE para = Eatk=36 Edef=24 HIT=60 EVA=40\n");
  EXPECT_EQ(t->EATK, 36) << "the pilot's, with its skill";
  // The pilot's skill is applied before the value is taken over, and the frame's bonus after it:
  // 21 + 3 = 24, then + 5 = 29. The printed line shows the 24 in between.
  EXPECT_EQ(t->EDEF, 24 + 5) << "the pilot's, with its skill, and the frame's";
  EXPECT_EQ(t->HIT, 60);
  EXPECT_EQ(t->EVA, 40);
  EXPECT_EQ(t->EP, 12);
  EXPECT_EQ(t->EPMAX, 30);
  EXPECT_EQ(t->HPMAX, 1100);
  EXPECT_EQ(t->VIT, 90);
  EXPECT_EQ(t->AGL, 8);
  EXPECT_EQ(t->STR, 120);
  // Without the link the V.A.V.E. falls back to its own ether values, while the bonuses of its
  // frame and engine stay.
  orgData[1].vave = 0;
  c.take();
  const UnitPara *alone = calcTotalParaMenu(17, nullptr, nullptr);
  EXPECT_EQ(alone->EATK, 1) << "no pilot: its own";
  EXPECT_EQ(alone->HPMAX, 1100);
}

TEST_F(CalcTotals, MenuEtherCostsAreTheMembersOwn) {
  d.set(zt::BAT_ETH, 4, 6, 20, 2);  // technique 20
  d.set(zt::BAT_TEC, 20, 1, 14, 1);
  d.set(zt::BAT_SKL, 8, 0, 0x0400 | 3, 2);  // permanent 3:0x200: costs halved
  d.set(zt::BAT_SKL, 8, 2, 0x200, 2);
  load();
  EXPECT_EQ(calcTakeEpGetMenu(1, 4), 14);
  orgData[0].skill[0] = 8;
  // Ether 4 leads to technique 20 with its cost of 14, and the permanent status from skill 8
  // halves it to 7. Member 2 lacks that skill and pays the full 14.
  EXPECT_EQ(calcTakeEpGetMenu(1, 4), 7);
  const UnitPara *held = calcTotalParaMenu(1, nullptr, nullptr);
  // The pointer from calcTotalParaMenu leads to one shared block, so working out another member's
  // cost must not refill it while a menu still reads it.
  EXPECT_EQ(calcTakeEpGetMenu(2, 4), 14);
  EXPECT_EQ(held->id, 1) << "the shared block stays the menu's";
  EXPECT_EQ(calcTakeEpGetMenu(1, 0), 0);
  EXPECT_EQ(calcTakeEpGetMenu(40, 4), 0);
}

TEST_F(CalcTotals, EquipmentWritersRefuseIdsAndSlotsOutsideTheirRanges) {
  struct Case {
    const char *what;
    // The writers take different numbers of arguments; the lambdas capture nothing, so they
    // convert to this one plain pointer type.
    s32 (*write)(s32 id, s32 slot, s32 v);
    s32 id, slot, v;
    s32 result;
    // Null marks a case that must be refused. Otherwise this points into the live orgData, so it
    // shows the value after the write.
    const s16 *field;
  };
  const UnitPara &m = orgData[0];
  const Case cases[] = {
      {"weapon", [](s32 i, s32 s, s32 v) { return calcWpnEquipOrg(i, s, v, 7); }, 1, 2, 40, 1, &m.weapon[2]},
      {"weapon slot 3", [](s32 i, s32 s, s32 v) { return calcWpnEquipOrg(i, s, v, 7); }, 1, 3, 40, 0, nullptr},
      {"weapon id 33", [](s32 i, s32 s, s32 v) { return calcWpnEquipOrg(i, s, v, 7); }, 33, 0, 40, 0, nullptr},
      {"accessory", calcAccEquipOrg, 1, 1, 41, 1, &m.accessory[1]},
      {"accessory slot -1", calcAccEquipOrg, 1, -1, 41, 0, nullptr},
      {"attachment", calcAttEquipOrg, 1, 0, 42, 1, &m.attachment[0]},
      {"special", calcSpecEquipOrg, 1, 5, 43, 1, &m.special[5]},
      {"special slot 6", calcSpecEquipOrg, 1, 6, 43, 0, nullptr},
      {"ether", calcEtherEquipOrg, 1, 11, 44, 1, &m.ether[11]},
      {"ether slot 12", calcEtherEquipOrg, 1, 12, 44, 0, nullptr},
      {"skill", calcSkillEquipOrg, 1, 2, 45, 1, &m.skill[2]},
      {"skill id 0", calcSkillEquipOrg, 0, 2, 45, 0, nullptr},
      {"V.A.V.E.", [](s32 i, s32, s32 v) { return calcVaveEquipOrg(i, v); }, 1, 0, 20, 1, &m.vave},
      {"V.A.V.E. kind 33", [](s32 i, s32, s32 v) { return calcVaveEquipOrg(i, v); }, 1, 0, 33, 0, nullptr},
      {"V.A.V.E. to a V.A.V.E.", [](s32 i, s32, s32 v) { return calcVaveEquipOrg(i, v); }, 17, 0, 20, 0, nullptr},
      {"engine", [](s32 i, s32, s32 v) { return calcEngineEquipOrg(i, v); }, 17, 0, 4, 1, &orgData[16].engine},
      {"engine to a member", [](s32 i, s32, s32 v) { return calcEngineEquipOrg(i, v); }, 1, 0, 4, 0, nullptr},
      {"frame", [](s32 i, s32, s32 v) { return calcFrameEquipOrg(i, v); }, 17, 0, 5, 1, &orgData[16].frame},
      {"frame to a member", [](s32 i, s32, s32 v) { return calcFrameEquipOrg(i, v); }, 1, 0, 5, 0, nullptr},
  };
  for (const Case &c : cases) {
    UnitPara before[BAT_UNIT_KINDS];
    memcpy(before, orgData, sizeof before);
    zt::StdoutCapture quiet;
    EXPECT_EQ(c.write(c.id, c.slot, c.v), c.result) << c.what;
    quiet.take();
    if (c.field) {
      EXPECT_EQ(*c.field, c.v) << c.what;
    } else {
      // The whole table is compared, so a refused write that landed in a neighbouring slot or
      // record is noticed too.
      EXPECT_EQ(memcmp(before, orgData, sizeof before), 0) << c.what << ": nothing changed";
    }
  }
  EXPECT_EQ(orgData[0].hand[2], 7) << "the weapon's flag byte";
}

TEST_F(CalcTotals, AfterTheBattleHpAndEpGoBackAndTheFallenKeepOne) {
  CalcUnit member, vave, fallen, enemy;
  member.make(1, false);
  member.para.HP = 55, member.para.EP = 11;
  vave.make(17, false, 2);
  vave.para.INFO = UNIT_INFO_VAVE;
  vave.para.HP = 700, vave.para.EP = 9;
  // This is a copy, so the checks can tell the battle's pilot block from the base record it is
  // written back to.
  UnitPara pilot = orgData[1];
  pilot.HP = 66, pilot.EP = 3;
  vave.para.partner = &pilot;
  fallen.make(3, false, 3);
  fallen.work.flags |= UNIT_F_DEAD;
  fallen.para.HP = 0;
  enemy.make(4, true);
  enemy.para.HP = 1;
  for (CalcUnit *u : {&member, &vave, &fallen, &enemy}) CalcRig::place(*u);
  orgData[3].HP = 77;
  calcPara2Org();
  EXPECT_EQ(orgData[0].HP, 55);
  EXPECT_EQ(orgData[0].EP, 11);
  EXPECT_EQ(orgData[16].HP, 700);
  EXPECT_EQ(orgData[16].EP, 9);
  // The battle's EP belongs to the V.A.V.E., so its 9 replaces the pilot's 3 in both the block and
  // the base record. The pilot's HP of 66 is the pilot's own.
  EXPECT_EQ(pilot.EP, 9) << "the V.A.V.E.'s EP is its pilot's";
  EXPECT_EQ(orgData[1].HP, 66);
  EXPECT_EQ(orgData[1].EP, 9);
  EXPECT_EQ(orgData[2].HP, 0);
  EXPECT_EQ(orgData[3].HP, 77) << "an enemy writes nothing";
  // The unit itself still has 55 HP, so only the base record can tell the reset that this member
  // needs 1 HP.
  orgData[0].HP = 0;
  orgData[16].HP = 5;
  // The reset has to follow calcPara2Org, which writes the fallen unit's 0 HP back and would undo
  // the 1 set here.
  calcDeadReset();
  EXPECT_EQ(orgData[2].HP, 1) << "dead";
  EXPECT_EQ(orgData[0].HP, 1) << "0 HP in its base record";
  EXPECT_EQ(orgData[16].HP, 5);
}

// The hit-motion test on a pool unit whose motion has event 1 on frame 4.
class CalcHitMot : public ur::UnitRig {};

TEST_F(CalcHitMot, AnActionCommandOnItsMotionsHitFrame) {
  sObjWork *u = make(1, 1, false);
  const std::string block = zt::motion_event_block({{12, {{1, {4}}}}});
  sActor *b = unit_body(u);
  // Only a pointer into the string is stored, so block has to stay alive and unchanged until the
  // last check.
  bat_actor_mot(b)->event[0] = (const u8 *)block.data();
  bat_actor_mot(b)->eventSize[0] = (u32)block.size();
  unitMotSet(u, 12);
  struct Case {
    s32 cmd, frame, hit;
  };
  const Case cases[] = {{UNIT_CMD_ATK, 4, 1},   {UNIT_CMD_ETHER, 4, 1}, {UNIT_CMD_ITEM, 4, 1},
                        {UNIT_CMD_GUARD, 4, 0}, {UNIT_CMD_FREE, 4, 0},  {UNIT_CMD_ATK, 5, 0}};
  for (const Case &c : cases) {
    // Clearing first keeps the previous case's command from being the one tested; the free case is
    // simply an empty queue.
    unitCmdClear(u);
    if (c.cmd != UNIT_CMD_FREE) push(u, c.cmd);
    // The motion's time is in seconds at 30 frames each, so frame 4 is 4 / 30 and frame 5 is
    // already past the event.
    b->anim.time = (f32)c.frame / 30.0f;
    zt::StdoutCapture quiet;
    EXPECT_EQ(calcHitMotChk(u), c.hit) << c.cmd << " at " << c.frame;
  }
}

}  // namespace

// The battle's random draw: the shared generator's value modulo n + 1, and
// a draw even for a range below 0, which gives 0; one hit's outcome.
#include "game1/battle/calc.h"

#include <gtest/gtest.h>

#include "game1/battle/calc_rig.h"
#include "game1/engine/scalar.h"
#include "support/capture.h"

#include <set>
#include <vector>

namespace {

// The reference draw is taken first and the generator put back, so rnd(n) starts from the same two
// seed words and has to leave the same pair behind.
TEST(CalcHit, RndIsTheSharedDrawModuloTheRangeAndAlwaysDraws) {
  zglRandSeedInit();
  for (s32 n : {0, 1, 2, 6, 99, 32767, 40000, -1, -5}) {
    const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
    const u32 v = zglSRand();
    const u32 after[2] = {iRandSeed[0], iRandSeed[1]};
    iRandSeed[0] = seed[0];
    iRandSeed[1] = seed[1];
    // The test on n < 0 comes first because n = -1 would otherwise compute v % 0; n = 0 gives v %
    // 1, which is 0 whatever is drawn.
    EXPECT_EQ(rnd(n), n < 0 ? 0 : (s32)(v % (u32)(n + 1))) << n;
    EXPECT_EQ(iRandSeed[0], after[0]) << "one draw for " << n;
    EXPECT_EQ(iRandSeed[1], after[1]);
  }
}

}  // namespace

// One hit's outcome with a seeded generator: the draws are read ahead so
// each case knows what the rule must give.
namespace {

using zt_calc::CalcUnit;

// The next k draws of rnd(n), the generator left as it was.
std::vector<s32> peek(std::initializer_list<s32> ranges) {
  const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
  std::vector<s32> v;
  for (s32 n : ranges) v.push_back(rnd(n));
  // Both words go back together; with one left advanced, the code under test would draw other
  // numbers than the ones peeked.
  iRandSeed[0] = seed[0];
  iRandSeed[1] = seed[1];
  return v;
}

class CalcHitDmg : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    zglRandSeedInit();
    me.make(1, false, 1, 500);
    foe.make(40, true, 1, 800);
    place(me);
    place(foe);
    tech(5, 0, 0, 5);
  }
  void tech(s32 id, s32 jtype, s32 ctype, s32 power, u32 fc = 0) {
    d.set(zt::BAT_TEC, id, 2, fc, 2);
    d.set(zt::BAT_TEC, id, 4, (u32)jtype, 1);
    d.set(zt::BAT_TEC, id, 5, (u32)ctype, 1);
    d.set(zt::BAT_TEC, id, 6, (u32)power, 1);
    load();
  }
  sBattleAction act(s32 id) { return {id, foe.u(), -1, 1}; }
  // Runs calcDmg on a fresh hit and keeps the filled hit in last, so a test can read its status
  // fields. The target's HP is not lowered by this; calcHpDmg does that as a separate step.
  s32 dmg(s32 id, s32 atr) {
    sBattleAction a = act(id);
    sBattleHit h = {atr, 0, 0, 8, 0, 8, 0};
    zt::StdoutCapture quiet;
    last = h;
    const s32 v = calcDmg(me.u(), &a, &h);
    last = h;
    return v;
  }
  CalcUnit me, foe;
  sBattleHit last{};
};

TEST_F(CalcHitDmg, EvadeAndGuardDrawsAtEqualHitAndEvasion) {
  me.para.HIT = foe.para.EVA = 50;
  sBattleAction a = act(5);
  s32 seen[3] = {};
  for (s32 i = 0; i < 400; ++i) {
    // peek restores the generator, so the sequence moves on only by what calcHitRate draws itself.
    // Draws of 95 and 90 give 2, 50 and 90 give 1, 50 and 20 give 0.
    const std::vector<s32> r = peek({100, 100});
    const s32 want = r[0] >= 90 ? 2 : r[1] >= 85 ? 1 : 0;
    EXPECT_EQ(calcHitRate(me.u(), &a), want) << i;
    ++seen[want];
  }
  // Without this check the loop would also pass if the draws reached just one of the three
  // outcomes.
  for (s32 k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << k;
  foe.para.HP = 0;
  for (s32 i = 0; i < 200; ++i) EXPECT_EQ(calcHitRate(me.u(), &a), 0) << "a fallen target is never missed";
}

TEST_F(CalcHitDmg, PhysicalAmounts) {
  foe.para.ST[2] |= 0x8;  // no criticals
  const struct {
    const char *what;
    s16 str, vit;
    s32 atr;
    s32 lo, hi;
  } cases[] = {
      {"negative N", 0, 100, 1, 0, 0},
      {"negative N guarded", 0, 100, 1 | 0x200, 0, 0},
      {"small N adds 0-2", 5, 0, 1, 5, 7},
      {"capped", 999, 0, 1, 9999, 9999},
  };
  for (const auto &c : cases) {
    me.para.STR = c.str;
    foe.para.VIT = c.vit;
    // At power 5 a strength of 999 stays far below the 9999 cap, so this case needs more power.
    // Nothing sets record 5 back, so the case has to stay last in the table.
    if (c.str == 999) tech(5, 0, 0, 255);
    std::set<s32> got;
    for (s32 i = 0; i < 60; ++i) {
      const s32 v = dmg(5, c.atr);
      EXPECT_GE(v, c.lo) << c.what;
      EXPECT_LE(v, c.hi) << c.what;
      got.insert(v);
    }
    // Being inside the bounds is not enough: 60 tries must produce each value of the range, so 5
    // to 7 needs three different amounts and a capped or zero result exactly one.
    EXPECT_EQ((s32)got.size(), c.hi - c.lo + 1) << c.what;
  }
}

TEST_F(CalcHitDmg, AlwaysNineThousandEvenWithoutAnAmount) {
  tech(7, 0, 0, 0, 0x08);
  me.para.STR = 0;
  foe.para.VIT = 100;
  EXPECT_EQ(dmg(7, 1), 9999);
}

TEST_F(CalcHitDmg, CriticalMultipliers) {
  d.set(zt::BAT_TEC, 5, 18, 0x121, 2);  // one attribute of each class
  load();
  const struct {
    u16 weak;
    s32 want;
  } cases[] = {{0, 150}, {0x4000 | 0x121, 350}, {0x0001, 200}};
  // An amount of 100 becomes 150 with no weakness, 200 when one of the technique's three
  // attributes matches, and 350 when all three match and 0x4000 is set.
  for (const auto &c : cases) {
    foe.para.WEAK = c.weak;
    // calcCrit clears this bit when it uses it, so it is set again on each pass.
    foe.para.ST[4] |= 0x10;  // a sure critical next
    me.work.flags |= UNIT_F_CRIT;
    sBattleAction a = act(5);
    sBattleHit h = {1, 0, 0, 8, 0, 8, 0};
    s32 amount = 100;
    zt::StdoutCapture out;
    EXPECT_EQ(calcCrit(me.u(), &a, &h, &amount), 1) << c.weak;
    EXPECT_EQ(amount, c.want) << c.weak;
    EXPECT_EQ(h.atr >> 8, 0x01);
    EXPECT_EQ(foe.para.ST[4] & 0x10, 0) << "the sure critical is spent";
  }
}

TEST_F(CalcHitDmg, DeathOrGravityTechnique) {
  foe.para.ST[2] |= 0x8;
  me.para.STR = 20;
  tech(574, 0, 0, 5);
  foe.para.HP = 800;
  EXPECT_EQ(dmg(574, 1), 200) << "gravity: a quarter of the HP";
  EXPECT_EQ(last.infGrp, 1);
  EXPECT_EQ(last.infBits, 0x2);
  // Protection against bit 0x2 of group 1, the status the gravity hit reported, brings back the
  // ordinary amount: strength 20 gives 20 to 20 + 2 + 2 = 24.
  foe.para.STP[1] = 0x2;
  const s32 kept = dmg(574, 1);
  EXPECT_GE(kept, 20) << "protected: the amount computed before";
  EXPECT_LE(kept, 24);
  foe.para.STP[1] = 0;
  d.set(zt::BAT_TEC, 574, 12, 1, 1);
  d.set(zt::BAT_TEC, 574, 13, 100, 1);
  d.set(zt::BAT_TEC, 574, 14, 0x100, 2);
  load();
  // The full 800 also shows that the earlier calls left the target's HP as it was; a status, by
  // contrast, is written to the target at once.
  EXPECT_EQ(dmg(574, 1), 800) << "death: all of it";
  EXPECT_TRUE(foe.para.ST[1] & 0x100);
  EXPECT_EQ(last.atr & 0xFF, 1);
}

TEST_F(CalcHitDmg, StrengthRisesAsHpFalls) {
  foe.para.ST[2] |= 0x8;
  me.para.STR = 40;
  me.para.ST[7] |= 0x400;
  const struct {
    s16 hp, hpmax;
    s32 s;
  } cases[] = {{500, 500, 40}, {0, 500, 140}, {5, 5, 90}, {0, 0, 140}};
  for (const auto &c : cases) {
    me.para.HP = c.hp;
    me.para.HPMAX = c.hpmax;
    for (s32 i = 0; i < 20; ++i) {
      const s32 v = dmg(5, 1);
      EXPECT_GE(v, c.s) << c.hp << "/" << c.hpmax;
      EXPECT_LE(v, c.s + c.s / 10 + 2) << c.hp << "/" << c.hpmax;
    }
  }
}

TEST_F(CalcHitDmg, WholeHitPrintsItsLinesAndPartyDamageCanBeOff) {
  me.para.STR = 30;
  me.para.HIT = 99;
  foe.para.ST[2] |= 0x8;
  sBattleAction a = act(5);
  sBattleHit h;
  {
    zt::StdoutCapture out;
    EXPECT_EQ(calcHitDmg(me.u(), &a, &h), 1);
    const std::string text = out.take();
    EXPECT_TRUE(zt::in_order(text, {"** phyArm=0 magArm=0\n", "** TGTINFO=0000 JTYPE=0 CTYPE=0 FC=0\n",
                                    "** DMG0:hitAtr=1 hitFlag=0 dmg=", "** DMG1:hitAtr=1 hitFlag=0 dmg="}))
        << text;
  }
  EXPECT_EQ(h.atr & 0xFF, 1);
  EXPECT_GE(h.dmg, 30);
  // Group 8 lies past the status groups 0 to 7, so it stands for no status inflicted and none
  // cured.
  EXPECT_EQ(h.infGrp, 8);
  EXPECT_EQ(h.cureGrp, 8);
  EXPECT_EQ(calcHpDmg(me.u(), foe.u(), h.atr & 0xFF, h.dmg), 1);
  EXPECT_EQ(foe.para.HP, 800 - h.dmg);
  cfEventSet(0x01);
  {
    zt::StdoutCapture out;
    calcHitDmg(me.u(), &a, &h);
  }
  EXPECT_EQ(h.dmg, 0);
  cfEventSet(0);
  battle_debug_ichigeki_for_tests(1);
  {
    zt::StdoutCapture out;
    calcHitDmg(me.u(), &a, &h);
    EXPECT_NE(out.take().find("** PL ICHIGEKI\n"), std::string::npos);
  }
  battle_debug_ichigeki_for_tests(0);
  // The amount is the 800 HP the target began with, not the 770 or less it has left after the
  // first hit.
  EXPECT_EQ(h.dmg, 800);
  EXPECT_EQ(h.knock, 1);
  EXPECT_EQ(calcHpDmg(me.u(), foe.u(), 1, 9999), 0) << "HP reached 0";
}

}  // namespace

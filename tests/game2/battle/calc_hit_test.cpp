// A hit's amount through its modifiers, criticals, hit and guard rolls,
// combos, the break sequence and down states, the back-attack arc and the
// broken-enemy bits.
#include "game2/battle/calc_hit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/battle/battle_common.h"
#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/stock.h"
#include "game2/battle/unit.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"

namespace {

// Sends single hits from a hand-made attacker to a hand-made target through the damage, critical,
// hit-rate, effect, combo and break calculations, and compares amounts and flag words with
// worked-out values. reset() rebuilds both units and the technique, a case then changes just the
// fields it is about, and calc() hands them over. Random amounts are predicted by next_rnd(),
// which looks at the coming draw without using it up. The seed, the save options and the data
// image are global, so the fixture puts them back.
bool take(const std::string &file) { return zt::batdat_take(file); }

TecRecord *tec(s32 id) { return zt::batdat_tec(id); }

constexpr s32 TEC = 20;  // power 20 in the fixture

struct CalcHit : testing::Test {
  BattleEntry ue = {}, te = {};
  BattleUnit user = {}, target = {};
  u32 seed[2] = {};
  u8 options[9] = {};
  void SetUp() override {
    ASSERT_TRUE(take(zt::batdat_us()));
    memcpy(seed, iRandSeed, sizeof seed);
    // Byte 1 of these nine is the difficulty, which can double an enemy's damage, so they are
    // cleared for the test and restored in TearDown.
    memcpy(options, SaveData.head + 24, sizeof options);
    memset(SaveData.head + 24, 0, sizeof options);
    unitInit();
    reset();
  }
  void TearDown() override {
    memcpy(iRandSeed, seed, sizeof seed);
    memcpy(SaveData.head + 24, options, sizeof options);
    take("");
  }
  // Leaves the random seed and the step counter alone; a test whose result depends on them sets
  // them after this call.
  void reset() {
    ue = {};
    te = {};
    ue.key = 20;
    te.key = 21;
    // Physical attack counts four times, 50 x 4, and ether attack reaches the same 200 from 40, so
    // both attack kinds share one expected amount. Power 20 cancels the division by 20.
    ue.record.physAttack = 50;  // attack 200
    ue.record.etherAttack = 40;  // attack 200
    te.record.maxHp = te.hp = 90000;
    // The units are assigned in place, so pointers to them in unitTbl stay valid across a reset.
    user = {};
    target = {};
    user.entry = &ue;
    target.entry = &te;
    TecRecord *t = tec(TEC);
    *t = TecRecord{};
    t->power = 20;
    t->effectType = 1;
  }
  BattleCalc calc() const { return {const_cast<BattleUnit *>(&user), 1, TEC, 0}; }
  // What rnd(n) will draw next, the generator left as it was.
  static s32 next_rnd(s32 n) {
    // rnd() moves both seed words on, so both are put back. The prediction holds only if the
    // tested code's first draw uses the same n and nothing draws in between.
    u32 keep[2];
    memcpy(keep, iRandSeed, sizeof keep);
    const s32 r = rnd(n);
    memcpy(iRandSeed, keep, sizeof keep);
    return r;
  }
};

TEST_F(CalcHit, DamageGoesThroughItsModifiersInOrder) {
  // Every unguarded case is made a sure critical without the big bonus (a
  // back attack at step 1 on a category raising the chance: 60 + 50), so its
  // amount is x 1.5 of what the modifiers before it give.
  const struct Case {
    const char *what;
    u8 attackKind;
    s16 defence;
    s8 down;
    u16 elements;
    s8 f0, f1;
    u16 shields;
    bool guarded;
    // Gets x, the amount before the modifiers, and repeats their integer steps in the same order,
    // since each division rounds down. With x 201 and factor 40 the critical comes first: 201 * 3
    // / 2 = 301, then 40 * 301 / 20 = 602; doubling first would give 603.
    s32 (*want)(s32 x);
    // The low bits are the hit's type and the higher ones add to it: 0x100 critical, 0x200
    // guarded, 0x1000 healed by a negative factor, 0x2000 nullified. The healing cases start as
    // type 1 and end as type 2, hence 0x1102.
    u32 wantFlags;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0, 0, 0, false, [](s32 x) { return x * 3 / 2; }, 0x101},
      {"power x attack / 20 below the defence", 0, 100, 0, 0, 0, 0, 0, false, [](s32) { return 0; }, 0x101},
      {"down state 1 raises by half", 0, 0, 1, 0, 0, 0, 0, false,
       [](s32 x) { return (x + x / 2) * 3 / 2; }, 0x101},
      {"down state 2 doubles", 0, 0, 2, 0, 0, 0, 0, false, [](s32 x) { return 2 * x * 3 / 2; }, 0x101},
      {"down state 3 doubles", 0, 0, 3, 0, 0, 0, 0, false, [](s32 x) { return 2 * x * 3 / 2; }, 0x101},
      {"an element of factor 40 doubles", 0, 0, 0, 0x1, 40, 0, 0, false,
       [](s32 x) { return 40 * (x * 3 / 2) / 20; }, 0x101},
      {"factors 40 and 0 give normal", 0, 0, 0, 0x3, 40, 0, 0, false, [](s32 x) { return x * 3 / 2; }, 0x101},
      {"a single 0 nullifies", 0, 0, 0, 0x2, 40, 0, 0, false, [](s32) { return 0; }, 0x2101},
      {"a negative factor heals -factor / 20", 0, 0, 0, 0x1, -10, 0, 0, false,
       [](s32 x) { return 10 * (x * 3 / 2) / 20; }, 0x1102},
      {"the negative factor ends the loop before a nullifying one", 0, 0, 0, 0x3, -10, 0, 0, false,
       [](s32 x) { return 10 * (x * 3 / 2) / 20; }, 0x1102},
      {"an element shield takes a quarter", 0, 0, 0, 0x1, 20, 0, 0x1, false,
       [](s32 x) { return (x - x / 4) * 3 / 2; }, 0x101},
      {"with group-4 0x100 the shield takes half", 0, 0, 0, 0x1, 20, 0, 0x101, false,
       [](s32 x) { return (x - x / 2) * 3 / 2; }, 0x101},
      {"guarded physical is half, never critical", 0, 0, 0, 0, 0, 0, 0, true, [](s32 x) { return x - 50 * x / 100; },
       0x201},
      {"guarded ether is three quarters", 1, 0, 0, 0, 0, 0, 0, true, [](s32 x) { return x - 25 * x / 100; }, 0x201},
      {"an item's attack kind deals nothing here", 2, 0, 0, 0, 0, 0, 0, false, [](s32) { return 0; }, 0x1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // At step 0 a critical may double instead of giving x 1.5, so any other step is needed for a
    // fixed result.
    actStepCounterSet(1);
    TecRecord *t = tec(TEC);
    t->attackKind = c.attackKind;
    t->elementMask = c.elements;
    // The target's record flags are 0, which is body category 0, so the first of the technique's
    // flag bytes applies.
    t->bodyFlags[0] = 0x4;
    te.record.physDefence = c.defence;
    te.downState = c.down;
    te.record.elementFactor[0] = c.f0;
    te.record.elementFactor[1] = c.f1;
    te.record.elementChance[0] = te.record.elementChance[1] = 100;
    te.status[3] = c.shields;
    BattleHit hit = {};
    hit.target = &target;
    hit.backAttack = 1;
    battle_hit_flags_set(&hit, HIT_HP_DAMAGE | (c.guarded ? HIT_GUARDED : 0));
    // Defence counts three times. Defence 0 leaves 200, to which a draw from rnd(22) is added;
    // defence 100 gives -100, which becomes 0 without a draw. The draw has to be looked at before
    // calcDmg uses it.
    const s32 x0 = 200 - 3 * c.defence;
    const s32 x = x0 < 0 ? 0 : x0 + next_rnd(x0 / 10 + 2);
    // The temporary behind the cast lives until the end of the full expression, so its address is
    // good during the call.
    EXPECT_EQ(calcDmg(&(const BattleCalc &)calc(), &hit), c.want(x)) << "x " << x;
    EXPECT_EQ(battle_hit_flags(&hit), c.wantFlags);
  }
}

TEST_F(CalcHit, ACriticalDoublesWithStepZerosBonusElseMultipliesByOneAndAHalf) {
  s32 seen[3] = {};  // none, x 1.5, x 2
  for (u32 s = 1; s <= 300; ++s) {
    reset();
    // A seed of its own for every round makes the 300 outcomes repeatable whatever ran before.
    iRandSeed[0] = s * 7919;
    iRandSeed[1] = 0;
    actStepCounterSet(0);
    const BattleCalc c = calc();
    BattleHit hit = {};
    hit.target = &target;
    battle_hit_flags_set(&hit, HIT_HP_DAMAGE);
    const s32 r = calcCrit(&c, &hit, 1000);
    const bool critical = battle_hit_flags(&hit) & HIT_CRITICAL;
    // The doubled critical is reported in the step counter; the hit's own flags only say that it
    // was critical.
    const bool big = actStepCounterGet()->bigCritFlag;
    if (!critical) {
      EXPECT_EQ(r, 1000);
      EXPECT_FALSE(big);
      ++seen[0];
    } else if (big) {
      EXPECT_EQ(r, 2000);
      ++seen[2];
    } else {
      EXPECT_EQ(r, 1500);
      ++seen[1];
    }
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0) << "the 10 % bonus shows in 300 draws";
  // Not at step 0 the bonus never comes; a guarded or healing hit is never
  // critical.
  for (u32 s = 1; s <= 100; ++s) {
    reset();
    iRandSeed[0] = s * 104729;
    actStepCounterSet(1);
    const BattleCalc c = calc();
    BattleHit hit = {};
    hit.target = &target;
    hit.backAttack = 1;
    // Flags 1 puts the target into body category 1, so the technique's second flag byte is the one
    // that raises the chance.
    te.record.flags = 1;
    tec(TEC)->bodyFlags[1] = 0x4;  // 60 + 50: always
    battle_hit_flags_set(&hit, HIT_HP_DAMAGE);
    EXPECT_EQ(calcCrit(&c, &hit, 1000), 1500);
    for (u32 other : {HIT_HP_DAMAGE | HIT_GUARDED, HIT_HP_HEAL, HIT_EP_DAMAGE}) {
      battle_hit_flags_set(&hit, other);
      EXPECT_EQ(calcCrit(&c, &hit, 1000), 1000) << other;
      EXPECT_EQ(battle_hit_flags(&hit), other);
    }
  }
}

TEST_F(CalcHit, HardDifficultyDoublesAnEnemysDamageUpToTheCap) {
  // Places decide the sides: 0 belongs to the party and 3 to the enemies, so this is an enemy
  // striking a party member, the case the difficulty changes.
  unitTbl[0] = &target;  // the target joins the party
  te.key = 2;
  unitTbl[3] = &user;
  const struct {
    u8 difficulty;
    u16 physAttack;
    s32 (*want)(s32 x);
  } cases[] = {
      {0, 50, [](s32 x) { return x; }},
      {3, 50, [](s32 x) { return 2 * x; }},
      {3, 20000, [](s32) { return 99999; }},
  };
  for (const auto &c : cases) {
    reset();
    // reset() has set the key back to an enemy's 21.
    te.key = 2;
    ue.record.physAttack = (s16)c.physAttack;
    ue.record.accuracy = 100;
    tec(TEC)->flags = 0x10;  // never misses
    actStepCounterSet(1);
    SaveData.head[24 + 1] = c.difficulty;
    // In the last case 4 * 20000 = 80000, which doubles to 160000 and is cut to 99999, with or
    // without a critical.
    const s32 x0 = 4 * c.physAttack;
    // Draws: the hit roll is skipped (never misses), then x, then the
    // critical roll (chance 10), which this seed leaves alone or not.
    const s32 x = x0 + next_rnd(x0 / 10 + 2);
    BattleHit hit = {};
    hit.target = &target;
    const BattleCalc k = calc();
    // The technique's record is the answer for a hit that was worked out; a technique outside the
    // table gives null.
    ASSERT_EQ(calcHitDmg(&k, &hit), tecRecordGet(TEC));
    // The critical roll comes after the peeked draw and is not predicted, so the flag tells which
    // base to expect.
    const s32 base = battle_hit_flags(&hit) & HIT_CRITICAL ? x * 3 / 2 : x;
    EXPECT_EQ(hit.amount, c.want(base)) << (int)c.difficulty;
    EXPECT_EQ(hit.type, HIT_HP_DAMAGE);
  }
  // The table must not keep pointers into this fixture, which is gone after the test.
  unitTbl[0] = unitTbl[3] = nullptr;
}

TEST_F(CalcHit, HitRateAnswersHitGuardOrEvade) {
  const struct {
    const char *what;
    s8 down, evadeAt, guardAt;
    u8 tecFlags;
    u16 targetFlags;
    s32 back;
    // 0 is a hit, 1 a guard and 2 an evasion. A threshold of 0 is met by any draw and 127 by none,
    // so the cases need no seed. Technique flag 0x08 rules out only the evasion and still lets the
    // target guard, while 0x10 rules out both.
    s32 want;
  } cases[] = {
      {"a target in down state 2 never evades", 2, 0, 0, 0, 0, 0, 0},
      {"a back attack is never evaded", 0, 0, 0, 0, 0, 1, 0},
      {"a technique that never misses", 0, 0, 0, 0x10, 0, 0, 0},
      {"evade threshold 0 evades", 0, 0, 0, 0, 0, 0, 2},
      {"a target that cannot evade guards", 0, 0, 0, 0, 0x40, 0, 1},
      {"a technique that cannot be evaded is guarded", 0, 0, 0, 0x08, 0, 0, 1},
      {"a target that cannot guard is hit", 0, 0, 0, 0x08, 0x20, 0, 0},
      {"under the guard threshold a plain hit", 0, 127, 127, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    TecRecord *t = tec(TEC);
    t->evadeThreshold = c.evadeAt;
    t->guardThreshold = c.guardAt;
    t->flags = c.tecFlags;
    te.downState = c.down;
    te.record.flags = c.targetFlags;
    BattleHit hit = {};
    hit.target = &target;
    hit.backAttack = c.back;
    const BattleCalc k = calc();
    EXPECT_EQ(calcHitRate(&k, &hit), c.want);
  }
  // Out of action: always hit.
  reset();
  // After reset() both thresholds are 0, which would otherwise be an evasion, so the 0 below comes
  // from this flag.
  target.flags = UNIT_OUT;
  BattleHit hit = {};
  hit.target = &target;
  const BattleCalc k = calc();
  EXPECT_EQ(calcHitRate(&k, &hit), 0);
}

TEST_F(CalcHit, EffectTypesGiveTheirHitTypes) {
  const struct {
    u8 effect, flags;
    // A want of 0 is an evaded hit: reset() leaves the thresholds at 0, so effect 1 without flag
    // 0x08 misses. With 0x08 it is guarded instead, 0x201. Flag 0x20 changes the type, 1 to 3 and
    // 2 to 4, so 0x28 gives 0x203.
    u32 want;
  } cases[] = {
      {2, 0, 2}, {2, 0x20, 4}, {3, 0, 0x802}, {4, 0, 5}, {5, 0, 6}, {0, 0, 1}, {9, 0, 1},
      {6, 0x08, 0x207},  // drains are never evaded: a target that may guard guards at threshold 0
      {7, 0x28, 0x20A},  {1, 0x08, 0x201}, {1, 0x28, 0x203}, {1, 0, 0},
  };
  for (const auto &c : cases) {
    reset();
    tec(TEC)->effectType = c.effect;
    tec(TEC)->flags = c.flags;
    BattleHit hit = {};
    hit.target = &target;
    const BattleCalc k = calc();
    EXPECT_EQ(calcHit(&k, &hit), c.want) << (int)c.effect << " " << (int)c.flags;
  }
  const struct {
    u8 effect;
    // For items the effect type is a set of bits and 0x1 goes before 0x2: 0x3 gives the 2 of 0x1,
    // not the 4 of 0x2.
    u32 want;
  } items[] = {{0x1, 2}, {0x3, 2}, {0x2, 4}, {0x4, 6}, {0x8, 0x802}, {0x40, 1}};
  for (const auto &c : items) {
    tec(TEC)->effectType = c.effect;
    const BattleCalc k = calc();
    EXPECT_EQ(calcHitItem(&k), c.want) << (int)c.effect;
  }
}

TEST_F(CalcHit, CombosCountHitsSharingAnElement) {
  const struct {
    const char *what;
    // The mask holds the elements that keep the combo going. A hit sharing one of them does not
    // narrow it: 0x3 struck with 0x1 stays 0x3.
    s32 mask, count;
    u16 elements;
    s32 wantMask, wantCount;
  } cases[] = {
      {"a first hit", 0, 0, 0x1, 0x1, 1},
      {"a shared element raises the count, the mask stays", 0x3, 2, 0x1, 0x3, 3},
      {"no shared element restarts", 0x2, 5, 0x1, 0x1, 1},
      {"no combo element restarts every time", 0, 1, 0x20, 0, 1},
      {"at most 99", 0x1, 99, 0x1, 0x1, 99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    te.comboStatus = c.mask;
    te.comboCount = c.count;
    tec(TEC)->elementMask = c.elements;
    BattleHit hit = {};
    hit.target = &target;
    const BattleCalc k = calc();
    calcComboUpdate(&k, &hit);
    EXPECT_EQ(te.comboStatus, c.wantMask);
    EXPECT_EQ(te.comboCount, c.wantCount);
  }
  // The second hit of a combo adds 10 % of the amount before the critical.
  reset();
  actStepCounterSet(1);
  tec(TEC)->elementMask = 0x1;
  // Factor 20 is neutral, 20 / 20, so only the critical and the combo change the amount.
  te.record.elementFactor[0] = 20;
  te.record.elementChance[0] = 100;
  te.comboStatus = 0x1;
  te.comboCount = 1;
  BattleHit hit = {};
  hit.target = &target;
  hit.backAttack = 1;
  tec(TEC)->bodyFlags[0] = 0x4;
  battle_hit_flags_set(&hit, HIT_HP_DAMAGE);
  // 22 is 200 / 10 + 2. An x of 210 gives 315 for the critical and 21 for the combo, 336 in all;
  // the bonus is not itself multiplied by 1.5.
  const s32 x = 200 + next_rnd(22);
  const BattleCalc k = calc();
  EXPECT_EQ(calcDmg(&k, &hit), x * 3 / 2 + x * 10 / 100);
  // calcDmg counts the hit itself, so a caller must not run calcComboUpdate for it as well.
  EXPECT_EQ(te.comboCount, 2);
}

TEST_F(CalcHit, BreaksAndDownStatesFollowTheTargetsState) {
  const struct {
    const char *what;
    s8 state;
    u8 category;
    u32 type;
    // Goes into the technique's element mask, whose bits 8 to 10 act on the down state; 0x600 is
    // bits 9 and 10.
    u16 down;
    u16 targetFlags;
    u8 sequence, kind;  // one step of the break sequence, the hit's kind
    // The answer and the target's stored state are separate: 0x600 from state 0 answers 3 but
    // leaves downState at 1. The note tells why an effect failed: 1 no back attack, 2 bit 8
    // resisted, 3 bit 9 resisted.
    s32 want, wantState, wantNote;
    bool wantBroken;
  } cases[] = {
      {"state 0, the sequence met: a break", 0, 0, 1, 0, 0, 2, 2, 1, 0, 0, true},
      {"state 0, the wrong kind: nothing", 0, 0, 1, 0, 0, 2, 1, 0, 0, 0, false},
      {"state 0, bits 9 and 10: launched", 0, 0, 1, 0x600, 0, 0, 0, 3, 1, 0, false},
      {"state 0, bits 8 and 10: knocked down", 0, 0, 1, 0x500, 0, 0, 0, 2, 1, 0, false},
      {"state 1, bit 8", 1, 0, 1, 0x100, 0, 0, 0, 2, 1, 0, false},
      {"state 1, bit 8 resisted", 1, 0, 1, 0x100, 0x08, 0, 0, 1, 1, 2, false},
      {"state 1, bit 9", 1, 0, 1, 0x200, 0, 0, 0, 3, 1, 0, false},
      {"state 1, bit 9 resisted", 1, 0, 1, 0x200, 0x04, 0, 0, 1, 1, 3, false},
      {"state 1, nothing", 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, false},
      {"state 2", 2, 0, 1, 0x600, 0, 0, 0, 2, 2, 0, false},
      {"state 3", 3, 0, 1, 0, 0, 0, 0, 3, 3, 0, false},
      {"a pair technique changes nothing", 0, 1, 1, 0x600, 0, 0, 0, 0, 0, 0, false},
      {"a healing hit changes nothing", 0, 0, 2, 0x600, 0, 0, 0, 0, 0, 0, false},
      {"a break needing a back attack", 0, 0, 1, 0, 0x10, 2, 2, 0, 0, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // Clears the broken-enemy bits, or the break of the first case would still show for key 30 in
    // the later ones.
    sdvInitSpecialWork();
    actStepCounterSet(1);
    te.key = 30;
    te.downState = c.state;
    te.record.flags = c.targetFlags;
    te.record.breakSequence[0] = c.sequence;
    te.record.hitKindMask = 0x7;
    TecRecord *t = tec(TEC);
    t->category = c.category;
    t->elementMask = c.down;
    t->hitKinds[0] = c.kind;
    BattleHit hit = {};
    hit.target = &target;
    // The guard is set beforehand so that its removal by a break can be seen.
    battle_hit_flags_set(&hit, c.type | HIT_GUARDED);
    const BattleCalc k = calc();
    EXPECT_EQ(calcHitStateStep(&k, &hit), c.want);
    EXPECT_EQ(te.downState, c.wantState);
    EXPECT_EQ(actStepCounterGet()->hitNote, c.wantNote);
    EXPECT_EQ(brokenEnemyBitGet(30), c.wantBroken ? 1 : 0);
    EXPECT_EQ((battle_hit_flags(&hit) & HIT_GUARDED) == 0, c.wantBroken) << "a break takes the guard away";
  }
  // A target already down loses its received kinds.
  reset();
  te.downState = 1;
  te.receivedCount = 3;
  te.receivedKind[0] = 2;
  BattleHit hit = {};
  hit.target = &target;
  const BattleCalc k = calc();
  EXPECT_EQ(calcHitRowGate(&k, &hit), 0);
  EXPECT_EQ(te.receivedCount, 0);
  EXPECT_EQ(te.receivedKind[0], 0);
}

TEST_F(CalcHit, TheBackAttackArcIsTheQuarterTurnBehindTheTarget) {
  // Heading 0 looks along +z and a heading of half pi along +x. On the -x side the arc reaches a
  // full quarter turn from straight behind, without its edge: (-1, 0) is outside and (-1, -0.01)
  // inside.
  const struct {
    const char *what;
    f32 x, z, heading;
    s32 want;
  } cases[] = {
      {"straight behind", 0, -1, 0, 1},
      {"in front", 0, 1, 0, 0},
      {"at the side: on the edge", -1, 0, 0, 0},
      {"just inside the edge", -1, -0.01f, 0, 1},
      {"behind a target facing +x", -1, 0, 1.5707964f, 1},
      {"behind a target facing -z", 0, 1, 3.1415927f, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    user.motion.pos[0] = c.x;
    user.motion.pos[2] = c.z;
    target.motion.pos[0] = target.motion.pos[2] = 0;
    target.motion.heading = c.heading;
    EXPECT_EQ(unitIsInFacingArc(&user, &target), c.want);
  }
  // A unit standing on the very same spot is not behind.
  EXPECT_EQ(unitIsInFacingArc(&target, &target), 0);
}

TEST_F(CalcHit, BrokenEnemyBitsTakeKeys16To143) {
  sdvInitSpecialWork();
  brokenEnemyBuf[16] = 0x5A;  // past the bits: never touched
  for (s32 key : {16, 17, 100, 143}) {
    EXPECT_EQ(brokenEnemyBitGet(key), 0);
    EXPECT_EQ(brokenEnemyBitSet(key), 1);
    EXPECT_EQ(brokenEnemyBitGet(key), 1) << key;
  }
  // Key 16 is bit 0 of byte 0, so 16 and 17 make 0x03. Key 143 is bit 127, the top bit of byte 15,
  // hence 0x80.
  EXPECT_EQ(brokenEnemyBuf[0], 0x03);
  EXPECT_EQ(brokenEnemyBuf[15], 0x80);
  for (s32 key : {0, 15, 144, -1}) {
    EXPECT_EQ(brokenEnemyBitSet(key), 0);
    EXPECT_EQ(brokenEnemyBitGet(key), 0);
  }
  sdvInitSpecialWork();
  for (s32 i = 0; i < 16; ++i)
    EXPECT_EQ(brokenEnemyBuf[i], 0);
  EXPECT_EQ(brokenEnemyBuf[16], 0x5A);
}

TEST_F(CalcHit, DataRowsOutsideTheirTablesAreSaidOnceABattle) {
  // Forgets which messages were already given, as at the start of a battle; without it an earlier
  // test could have used up the one message.
  calc_hit_reset();
  BattleHit hit = {};
  hit.target = &target;
  const BattleCalc bad = {&user, 1, 999, 0};
  {
    zt::StderrCapture log;
    EXPECT_EQ(calcHitDmg(&bad, &hit), nullptr);
    EXPECT_EQ(calcHitDmg(&bad, &hit), nullptr);
    const std::string said = log.take();
    EXPECT_EQ(zt::times_said(said, "battle: technique 999 from the data file is outside its table"), 1u) << said;
  }
  // A body category past the technique's three flag bytes: no raised
  // critical, no halving; said again in the next battle.
  calc_hit_reset();
  reset();
  actStepCounterSet(1);
  te.record.flags = 3;
  // Every valid byte would raise the critical and halve the damage, so reading a neighbouring byte
  // for category 3 would show in the amount. The half that is expected is the guard's: x 210 gives
  // 105.
  for (u8 &b : tec(TEC)->bodyFlags)
    b = 0x6;
  hit = {};
  hit.target = &target;
  battle_hit_flags_set(&hit, HIT_HP_DAMAGE | HIT_GUARDED);  // no critical roll
  zt::StderrCapture log;
  const s32 x = 200 + next_rnd(22);
  const BattleCalc k = calc();
  EXPECT_EQ(calcDmg(&k, &hit), x - x / 2);
  EXPECT_EQ(zt::times_said(log.take(), "battle: body category 3 from the data file is outside its table"), 1u);
}

}  // namespace

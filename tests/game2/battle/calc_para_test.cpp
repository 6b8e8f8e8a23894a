// The effective parameters under the status factors, the status groups with
// their turns, refreshes and upgrades, resistances, and skill bonuses.
#include "game2/battle/calc_para.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/unit.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"

namespace {

bool take(const std::string &file) { return zt::batdat_take(file); }

TecRecord *tec(s32 id) { return zt::batdat_tec(id); }

// Returns a writable view of the loaded skill, which lets a test define its category and value
// before calcSkillInit or the cure chance reads them.
SkillRecord *skill(s32 id) {
  return const_cast<SkillRecord *>(skillRecordGet(id));
}

// Most tests work on the single entry e and call the parameter and status functions on it
// directly; those that depend on a unit's flags build the unit themselves. The random seed is
// saved because setting a status can draw from it, and restoring it keeps later tests on their own
// sequence.
struct CalcPara : testing::Test {
  BattleEntry e = {};
  u32 seed[2] = {};
  void SetUp() override {
    ASSERT_TRUE(take(zt::batdat_us()));
    memcpy(seed, iRandSeed, sizeof seed);
    e.key = 20; // an enemy: no slot record, no learned skills
  }
  void TearDown() override {
    memcpy(iRandSeed, seed, sizeof seed);
    take("");
  }
  // Overwrites the bits of the four groups, where group n is stored at index n - 1. The turn bytes
  // are left as they were, so a test that cares about them sets them separately.
  void status(u16 g1, u16 g2, u16 g3, u16 g4) {
    e.status[0] = g1, e.status[1] = g2, e.status[2] = g3, e.status[3] = g4;
  }
};

// The expected numbers fit a base of the record's value times a fixed factor, with whole quarters
// or halves of that base added or taken. Ether attack 7 gives 35, and a quarter of it truncates to
// 8: 27 under g1 0x40, 43 under g4 0x400. The g2 form takes half and replaces the g1 form, hence
// 400 - 200 = 200 and not 100.
TEST_F(CalcPara, ParametersFollowTheStatusFactors) {
  const struct {
    const char *what;
    s32 (*calc)(const BattleEntry *);
    s16 value;
    u16 g1, g2, g4;
    s32 want;
  } cases[] = {
      {"physical attack plain", calcAtkPhy, 100, 0, 0, 0, 400},
      {"physical attack g1 0x8, g4 0x1000", calcAtkPhy, 100, 0x8, 0, 0x1000,
       400},
      {"physical attack g1 0x8, g4 0x1000 and 0x800", calcAtkPhy, 100, 0x8, 0,
       0x1800, 200},
      {"physical attack g2 0x8 over g1 0x8", calcAtkPhy, 100, 0x8, 0x8, 0, 200},
      {"ether attack 7 under g1 0x40", calcAtkMag, 7, 0x40, 0, 0, 27},
      {"ether attack 7 under g2 0x40", calcAtkMag, 7, 0, 0x40, 0, 18},
      {"ether attack 7 g4 0x400", calcAtkMag, 7, 0, 0, 0x400, 43},
      {"ether attack 7 g4 0x200 over 0x400", calcAtkMag, 7, 0, 0, 0x600, 27},
      {"physical defence 9 under g1 0x10", calcDefPhy, 9, 0x10, 0, 0, 21},
      {"physical defence 9 g4 0x1000", calcDefPhy, 9, 0, 0, 0x1000, 21},
      {"physical defence 9 g4 0x800", calcDefPhy, 9, 0, 0, 0x1800, 33},
      {"ether defence 10 under g2 0x80", calcDefMag, 10, 0x80, 0x80, 0, 20},
      {"ether defence 10 g4 0x400", calcDefMag, 10, 0, 0, 0x400, 30},
      {"ether defence 10 g4 0x200", calcDefMag, 10, 0, 0, 0x600, 50},
      {"accuracy 60 under g1 0x4", calcHitParaGet, 60, 0x4, 0, 0, 0},
      {"accuracy 60 under g2 0x4", calcHitParaGet, 60, 0x4, 0x4, 0, 20},
      {"evasion 90 under g1 0x4", calcEvadeRate, 90, 0x4, 0, 0, 10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    e = {};
    // Zeroing the entry also cleared its key, so it must be made an enemy again.
    e.key = 20;
    BatUnitRecord &r = e.record;
    // The fields share one value, so a case needs only its function pointer to choose which
    // parameter is tested.
    r.physAttack = r.physDefence = r.etherAttack = r.etherDefence = c.value;
    r.accuracy = r.evasion = (s8)c.value;
    status(c.g1, c.g2, 0, c.g4);
    // Group-4 bits trade attack for defence, and 0x800 and 0x200 win over 0x1000 and 0x400. With
    // 0x1800, physical attack 400 - 100 - 100 = 200 while physical defence is 27 + 6 = 33.
    // Accuracy and evasion lose a flat amount instead and stop at 0: 90 becomes 10, but 60 becomes
    // 0.
    EXPECT_EQ(c.calc(&e), c.want);
  }
}

// Skill 28 doubles the evasion only while the unit is charged (its flag
// 0x4000), whatever its data record's flags say; the party's skill check
// asks the party's places only.
TEST_F(CalcPara, ChargedUnitsWithSkill28EvadeTwiceAndOnlyThePartysSkillsCount) {
  BattleUnit u = {};
  u.entry = &e;
  const struct {
    const char *what;
    s32 place;
    u32 unitFlags;
    u16 recordFlags;
    s16 skill;
    s32 evade, party;
  } cases[] = {
      {"charged with the skill", 3, UNIT_CHARGED, 0, 28, 60, 0},
      {"the record's flag only", 3, 0, 0x4000, 28, 30, 0},
      {"charged without the skill", 3, UNIT_CHARGED, 0, 0, 30, 0},
      {"charged, in no place", -1, UNIT_CHARGED, 0, 28, 30, 0},
      {"a charged member with the skill", 1, UNIT_CHARGED, 0, 28, 60, 1},
      {"a member without it", 1, 0, 0, 7, 30, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The table is emptied for each case, or the unit would still be found at the place of the
    // case before.
    unitInit();
    // The evasion call receives only the entry and finds the charged flag through the unit table.
    // A unit in no place therefore keeps its plain 30, even with the flag and the skill.
    if (c.place >= 0) unitTbl[c.place] = &u;
    u.flags = c.unitFlags;
    e.record.flags = c.recordFlags;
    e.record.evasion = 30;
    e.record.skills[0] = c.skill;
    EXPECT_EQ(calcEvadeRate(&e), c.evade);
    EXPECT_EQ(calcSkillEquChkAll(28), c.party);
  }
  // The unit is a local variable and this fixture's TearDown leaves the table alone, so the
  // pointer has to be removed here.
  unitInit();
}

// Index 3 of a resistance array belongs to bit 0x8. Group 1 gives 40 + 10 = 50 and group 2 gives
// 70 + 10 = 80. Groups 3 and 4 have protection fields that read as present states but no
// resistance, so asking for one returns 0.
TEST_F(CalcPara, GroupsReadProtectionAndResistanceOnlyWhereTheyHaveThem) {
  e.record.protect3 = 0x20;
  e.record.protect4 = 0x1000;
  e.record.resist1[3] = 40;
  e.record.resist2[3] = 70;
  EXPECT_EQ(calcStatGet(&e, 3, 0xFFFF), 0x20);
  EXPECT_EQ(calcStatGet(&e, 4, 0x1000), 0x1000);
  EXPECT_EQ(calcStatGet(&e, 0, 0xFFFF), 0);
  EXPECT_EQ(calcStatResist(&e, 1, 0x8), 50)
      << "group-3 0x20 from protection adds 10";
  EXPECT_EQ(calcStatResist(&e, 2, 0x8), 80);
  EXPECT_EQ(calcStatResist(&e, 3, 0x8), 0);
  EXPECT_EQ(calcStatResist(&e, 1, 0x18), 0) << "one bit only";
  EXPECT_EQ(calcStatResist(&e, 1, 0x10000), 0);
  EXPECT_EQ(calcStatSet(&e, 1, 0x200), 1);
  // The bonus of 10 stays, because it comes from the protection field and not from a status that
  // could be removed: 40 + 10 - 20 = 30.
  EXPECT_EQ(calcStatResist(&e, 1, 0x8), 30) << "group-1 0x200 takes 20";
  EXPECT_EQ(calcStatSet(&e, 5, 0x1), 0);
  EXPECT_EQ(calcStatSet(&e, 1, 0x10000), 0);
}

// Setting an ailment that is already present either resets its turns to 5 or moves it to the same
// bit of group 2, where the turn byte 255 marks it as lasting.
TEST_F(CalcPara, APresentAilmentRefreshesOrOneTimeInFiveTurnsStronger) {
  // The seed is fixed so that the count below is exact. Adding a draw inside calcStatSet, or
  // another random call in this loop, would change it.
  iRandSeed[0] = ZGL_RAND_SEED;
  iRandSeed[1] = 0;
  s32 upgraded = 0;
  for (s32 i = 0; i < 1000; ++i) {
    status(0x8, 0, 0, 0);
    // Starting from 1 makes a refresh to 5 visible; the starting value could not be mistaken for
    // it.
    e.statusTurn[0][3] = 1;
    ASSERT_EQ(calcStatSet(&e, 1, 0x8), 1);
    if (e.status[1] & 0x8) {
      ++upgraded;
      EXPECT_EQ(e.status[0], 0);
      EXPECT_EQ((u8)e.statusTurn[1][3], 255);
    } else {
      EXPECT_EQ(e.status[0], 0x8);
      EXPECT_EQ(e.statusTurn[0][3], 5) << "refreshed";
    }
  }
  EXPECT_EQ(upgraded, 173) << "the start seed's draws, near one in five";
  status(0x200, 0, 0, 0);
  // Fifty tries are enough for an ordinary ailment to upgrade almost surely, so an empty group 2
  // shows the exception.
  for (s32 i = 0; i < 50; ++i)
    calcStatSet(&e, 1, 0x200);
  EXPECT_EQ(e.status[1], 0) << "0x200 never turns stronger";
  status(0, 0x8, 0, 0);
  EXPECT_EQ(calcStatSet(&e, 1, 0x8), 0) << "already the stronger form";
}

// The three statuses cover the kinds of turn byte: 255 stays, 0 ends at the next call, and an
// ordinary ailment counts down from 5, showing 4 after one turn end and gone well before the
// hundredth.
TEST_F(CalcPara, TurnEndsExpireStatusesByTheirTurnBytes) {
  status(0, 0x1, 0, 0);
  ASSERT_EQ(calcStatSet(&e, 2, 0x1), 1);
  ASSERT_EQ(calcStatSet(&e, 4, 0x2), 1);
  EXPECT_EQ(e.statusTurn[3][1], 0);
  ASSERT_EQ(calcStatSet(&e, 1, 0x10), 1);
  calcStatTurn(&e);
  EXPECT_EQ(e.status[1], 0x1) << "turn byte 255 never expires";
  EXPECT_EQ(e.status[3], 0) << "0 turns expire at the next turn end";
  EXPECT_EQ(e.status[0], 0x10);
  EXPECT_EQ(e.statusTurn[0][4], 4);
  for (s32 i = 0; i < 100; ++i)
    calcStatTurn(&e);
  EXPECT_EQ(e.status[1], 0x1);
  EXPECT_EQ(e.status[0], 0);
}

// Each row places one state first and then sets its opposite, which must replace it. The last row
// is the same ailment in its stronger form, so the group-1 bit gives way to the group-2 bit.
TEST_F(CalcPara, OpposingStatesRemoveEachOther) {
  const struct {
    s32 group;
    u32 bit;
    s32 offGroup;
    u16 off;
  } cases[] = {
      {3, 0x40, 1, 0x1},    {3, 0x40, 3, 0x80}, {4, 0x800, 4, 0x1000},
      {4, 0x200, 4, 0x400}, {1, 0x1, 3, 0x40},  {1, 0x200, 3, 0x20},
      {2, 0x8, 1, 0x8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.bit);
    status(0, 0, 0, 0);
    e.status[c.offGroup - 1] = c.off;
    ASSERT_EQ(calcStatSet(&e, c.group, c.bit), 1);
    EXPECT_EQ(e.status[c.offGroup - 1] & c.off, 0);
    EXPECT_NE(e.status[c.group - 1] & c.bit, 0u);
  }
}

// Bonuses are written into the record itself, so each call adds to what the previous one left.
// Resistance 90 + 20 stops at 100, while -30 + 20 = -10 shows that negative values are kept.
// Physical attack 980 + 50 stops at 999 and agility 3 + 50 at 15.
TEST_F(CalcPara, SkillBonusesRaiseTheirFieldsUpToTheirCaps) {
  skill(5)->category = 0x2000 | (4 << 4) | 15; // +20 to all 32 resistances
  skill(6)->category = 0x8000;
  skill(6)->value = 0x8000 | 0x0200 | 50; // physical attack and agility +50
  skill(7)->category = 0x8000;
  skill(7)->value = 0x0100 | 100; // maximum HP and EP doubled
  skill(8)->category = 0x4000 | 4;
  skill(8)->value = 0x0081;
  e.record.skills[0] = 5;
  e.record.resist1[0] = 90;
  e.record.resist2[15] = -30;
  e.record.physAttack = 980;
  e.record.agility = 3;
  ASSERT_EQ(calcSkillInit(&e), 1);
  for (s32 i = 0; i < 16; ++i) {
    EXPECT_EQ(e.record.resist1[i], i == 0 ? 100 : 20) << i;
    EXPECT_EQ(e.record.resist2[i], i == 15 ? -10 : 20) << i;
  }
  e.record.skills[0] = 6;
  e.record.skills[1] = 7;
  e.record.skills[2] = 8;
  e.record.maxHp = 6000;
  e.record.maxEp = 60;
  // Skill 5 has been replaced in slot 0, so this call adds no resistance. Doubling takes 6000 HP
  // to 12000 and 60 EP to 120, both cut to their caps.
  calcSkillInit(&e);
  EXPECT_EQ(e.record.physAttack, 999);
  EXPECT_EQ(e.record.agility, 15);
  EXPECT_EQ(e.record.maxHp, 9999);
  EXPECT_EQ(e.record.maxEp, 99);
  EXPECT_EQ(e.record.protect4, 0x0081);
  // Key 12 makes the entry a mech, and the doubled 120000 HP is then held to the higher limit.
  e.key = 12;
  e.record.maxHp = 60000;
  calcSkillInit(&e);
  EXPECT_EQ(e.record.maxHp, 99999) << "a mech's cap";
  e.record.skills[3] = 200; // no such skill
  e.record.skills[0] = e.record.skills[1] = e.record.skills[2] = 0;
  // The comparison covers the whole entry, so a bonus written to an unexpected field would be
  // noticed as well.
  const BattleEntry before = e;
  calcSkillInit(&e);
  EXPECT_EQ(memcmp(&before, &e, sizeof e), 0)
      << "an unknown id changes nothing";
}

// A sure roll (100) always succeeds and a roll at 0 never does, so these
// cases hold for any draw.
TEST_F(CalcPara, AHitInflictsTheTechniquesStatusesItsTargetDoesNotResist) {
  // The results go into the hit: a return of 1 comes with the group and the bits that took hold,
  // and a return of 0 leaves both at zero. Each bit is rolled separately, so 0x18 against a target
  // that resists 0x10 wholly inflicts 0x8 alone.
  const struct {
    const char *what;
    u8 group;
    u16 bits;
    u32 hitType;
    u16 bodyCategory;
    u8 bodyFlags;
    s32 want, wantGroup;
    u32 wantBits;
  } cases[] = {
      {"both bits, the resisted one left out", 1, 0x18, 1, 0, 0, 1, 1, 0x8},
      {"a group-2 bit", 2, 0x4, 1, 0, 0, 1, 2, 0x4},
      {"a drain hit inflicts too", 1, 0x8, 7, 0, 0, 1, 1, 0x8},
      {"a missed hit", 1, 0x8, 0, 0, 0, 0, 0, 0},
      {"a cure", 1, 0x8, 6, 0, 0, 0, 0, 0},
      {"no status group", 0, 0x8, 1, 0, 0, 0, 0, 0},
      {"a group the data file cannot have", 5, 0x8, 1, 0, 0, 0, 0, 0},
      {"body category 2 takes no statuses", 1, 0x8, 1, 2, 0x1, 0, 0, 0},
      {"body category 1's flags do not bind category 0", 1, 0x8, 1, 0, 0x1, 1, 1, 0x8},
      {"a group-3 state has no resistance", 3, 0x20, 1, 0, 0, 1, 3, 0x20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TecRecord *t = tec(9);
    t->statusRate = 100;
    t->statusGroup = c.group;
    t->statusBits = c.bits;
    t->bodyFlags[0] = t->bodyFlags[1] = t->bodyFlags[2] = 0;
    // For body category 0 the flags are stored under category 1 instead, which shows that only the
    // entry of the target's own category can block a status.
    t->bodyFlags[c.bodyCategory == 0 && c.bodyFlags ? 1 : c.bodyCategory] = c.bodyFlags;
    BattleEntry target = {};
    // The low bits of the record's flags hold the body category, so this assignment selects which
    // technique flags apply.
    target.record.flags = c.bodyCategory;
    target.record.resist1[4] = 100; // 0x10 resisted whole
    BattleHit hit = {};
    hit.type = (u8)c.hitType;
    EXPECT_EQ(calc_stat_atk(&target, 9, &hit), c.want);
    EXPECT_EQ(hit.inflictGroup, c.wantGroup);
    EXPECT_EQ(hit.inflictBits, c.wantBits);
  }
  BattleHit hit = {};
  hit.type = 1;
  EXPECT_EQ(calc_stat_atk(nullptr, 9, &hit), 0) << "no target";
  BattleEntry target = {};
  EXPECT_EQ(calc_stat_atk(&target, 0, &hit), 0) << "no technique";
  EXPECT_EQ(hit.inflictBits, 0u);
}

// The chance is the user's rate plus the target's cure skills, less 15 for a group-1 status or 25
// for a group-2 one, kept within 0 to 100. With rate 50 and the skill, 50 + 30 - 15 = 65. An item
// starts at 200, so 185 is still cut to 100.
TEST_F(CalcPara, TheCureChanceTakesTheUsersRateTheTargetsSkillsAndThePenalty) {
  skill(10)->category = 0x800;
  skill(10)->value = 0x4000 | 30;
  const struct {
    const char *what;
    s32 kind;
    s8 userRate;
    s32 group;
    u32 bit;
    s8 resist;
    bool skilled;
    s32 want;
  } cases[] = {
      {"the user's rate less the group-1 penalty", 1, 50, 1, 0x1, 0, false, 35},
      {"a resistance value spares the penalty", 1, 50, 1, 0x1, 10, false, 50},
      {"the target's cure skills add", 1, 50, 1, 0x1, 0, true, 65},
      {"a group-2 penalty", 1, 50, 2, 0x1, 0, false, 25},
      {"never below 0", 1, 5, 2, 0x1, 0, false, 0},
      {"an item's 200 stops at 100", 4, 0, 1, 0x1, 0, false, 100},
      {"no penalty for group 3", 1, 40, 3, 0x1, 0, false, 40},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    e.record.statusRate = c.userRate;
    BattleEntry target = {};
    target.key = 20;
    (c.group == 2 ? target.record.resist2 : target.record.resist1)[0] = c.resist;
    // The skill is given to the target and not to the user, since the one being cured brings the
    // bonus.
    target.record.skills[0] = c.skilled ? 10 : 0;
    EXPECT_EQ(calc_stat_inflict_rate(&e, c.kind, &target, c.group, c.bit), c.want);
  }
}

// The return value says whether the technique is a cure at all, not whether it cured anything.
// What it cures is reported in the hit, and the target's own statuses are left for a later step.
TEST_F(CalcPara, ACureTechniqueMarksTheTargetsStatusesOfItsGroup) {
  BattleEntry target = {};
  target.key = 20;
  target.status[0] = 0x9;
  target.status[1] = 0x2;
  TecRecord *t = tec(9);
  t->statusGroup = 1;
  t->effectType = 5;
  BattleHit hit = {};
  // An item's chance is sure.
  ASSERT_EQ(calc_stat_clr(&e, 4, &target, 9, &hit), 1);
  EXPECT_EQ(hit.cureGroup, 1);
  EXPECT_EQ(hit.cureBits, 0x9u) << "group 1's statuses only";
  EXPECT_EQ(target.status[0], 0x9) << "marked, not removed";

  e.record.statusRate = 0; // less the penalties: no chance
  // Rate 0 less the group-1 penalty leaves no chance, yet the call returns 1 and clears the marks
  // that the successful cure above had left in the same hit.
  ASSERT_EQ(calc_stat_clr(&e, 1, &target, 9, &hit), 1);
  EXPECT_EQ(hit.cureGroup, 0);
  EXPECT_EQ(hit.cureBits, 0u);

  target.status[0] = 0;
  // Stale marks are planted on purpose, so zeros afterwards prove that the call writes the fields
  // even when it finds nothing. The non-cure case below checks the same.
  hit.cureGroup = 1, hit.cureBits = 0x9;
  ASSERT_EQ(calc_stat_clr(&e, 4, &target, 9, &hit), 1);
  EXPECT_EQ(hit.cureGroup, 0) << "nothing to cure";
  EXPECT_EQ(hit.cureBits, 0u);

  target.status[0] = 0x9;
  t->effectType = 1;
  hit.cureGroup = 1, hit.cureBits = 0x9;
  EXPECT_EQ(calc_stat_clr(&e, 4, &target, 9, &hit), 0) << "not a cure";
  EXPECT_EQ(hit.cureGroup, 0);
  EXPECT_EQ(hit.cureBits, 0u);
}

} // namespace

// Every condition has to hold before the gauge is rolled, so the first row meets them all and the
// later rows each break one. The percentages are 100 and 0, which makes the outcome certain
// whatever number is drawn.
TEST_F(CalcPara, ACounterAttackNeedsTheGaugeTheChargeAndAPlainCloseTechnique) {
  const struct {
    const char *what;
    u8 targetFlags, rangeKind, tecFlags;
    u16 recordFlags;
    u32 userFlags, unitFlags;
    s16 percent;
    s32 want;
  } cases[] = {
      {"a full gauge always counters", 0, 0, 0, 0x800, 0, UNIT_CHARGED, 100, 1},
      {"an empty gauge never", 0, 0, 0, 0x800, 0, UNIT_CHARGED, 0, 0},
      {"no percent gauge", 0, 0, 0, 0, 0, UNIT_CHARGED, 100, 0},
      {"not charged", 0, 0, 0, 0x800, 0, 0, 100, 0},
      {"an all-targets technique", 0x08, 0, 0, 0x800, 0, UNIT_CHARGED, 100, 0},
      {"a technique with a range", 0, 2, 0, 0x800, 0, UNIT_CHARGED, 100, 0},
      {"a technique without the gauge roll", 0, 0, 0x04, 0x800, 0, UNIT_CHARGED, 100, 0},
      {"the target out of action", 0, 0, 0, 0x800, 0, UNIT_CHARGED | UNIT_OUT, 100, 0},
      {"the user out of action", 0, 0, 0, 0x800, UNIT_OUT, UNIT_CHARGED, 100, 0},
  };
  BattleEntry ue = {};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TecRecord *t = tec(9);
    t->targetFlags = c.targetFlags;
    t->rangeKind = c.rangeKind;
    t->flags = c.tecFlags;
    // The gauge belongs to the one who was attacked: record flag 0x800 says the entry has a
    // percent gauge, and percent is its chance to counter.
    e.record.flags = c.recordFlags;
    e.percent = c.percent;
    BattleUnit user = {}, target = {};
    user.entry = &ue;
    user.flags = c.userFlags;
    target.entry = &e;
    // The charge is read from the unit's flags and not from its record, so it is set here, apart
    // from the gauge flag.
    target.flags = c.unitFlags;
    EXPECT_EQ(calcStatusHitRoll(&user, &target, 9), c.want);
  }
  BattleUnit target = {};
  target.entry = &e;
  EXPECT_EQ(calcStatusHitRoll(nullptr, &target, 9), 0);
  // The target also stands in as the user, so that the technique id 0, and not a null user, is
  // what ends this call.
  EXPECT_EQ(calcStatusHitRoll(&target, &target, 0), 0) << "no technique";
}

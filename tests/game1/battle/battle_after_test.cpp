// Special actions on fixture units (steal, prayer, analysis, escape),
// status damage and revival, deaths with their gains and drops, and the
// victory step.
#include "game1/battle/battle_after.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game1/battle/calc_rig.h"
#include "game1/battle/scenario.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/menu/battle_win.h"
#include "game1/world/battle_names.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcUnit;

// The foe's kind, which is also its row in the gain table and its number in the monster database.
constexpr s16 FOE = 40;
constexpr s32 RARE = 7, NORMAL = 3;

// Advances the shared generator until the next rnd(n) is `want`.
void seek(s32 n, s32 want) {
  for (int i = 0; i < 100000; ++i) {
    // The seed is saved before the draw and put back on a match, so the next caller's rnd(n)
    // repeats the wanted value. The loop is bounded so that a value rnd cannot give fails the test
    // instead of hanging it.
    const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
    const s32 v = rnd(n);
    if (v == want) {
      iRandSeed[0] = seed[0], iRandSeed[1] = seed[1];
      return;
    }
  }
  ADD_FAILURE() << "rnd(" << n << ") never gave " << want;
}

// Puts one hero and one foe on the field with known gains, and empties the item box, save data,
// gain totals and escape flag, which are global and would otherwise carry over between tests.
class Specials : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    // The table is static because its address is handed over and used after this call returns. The
    // name buffer is shared as well, so a returned name is good only until the next lookup.
    static const BatTestTables names = {[](BatNameTable t, s32 id) -> const char * {
                                          if (t != BAT_NAMES_ITEM) return nullptr;
                                          static char text[16];
                                          snprintf(text, sizeof text, "Item%d", id);
                                          return id == 13 ? nullptr : text;  // item 13 has no name
                                        },
                                        nullptr};
    bat_tables_for_tests(&names);
    memset(itmBox, 0, sizeof itmBox);
    memset(&SaveData, 0, sizeof SaveData);
    monsGainInit();
    escapeFlag = 0;
    // A fixed seed makes the drop and prayer rolls the same on every run.
    zglRandSeedInit();
    // The foe's gains: 40 experience, 70 money, points 1, 2, 3; normal
    // drop 3 (50%), rare drop 7 (100%), change item 4.
    d.set(zt::BAT_GAIN, FOE, 0, 40, 4);
    d.set(zt::BAT_GAIN, FOE, 4, 70, 4);
    d.set(zt::BAT_GAIN, FOE, 8, 1, 1);
    d.set(zt::BAT_GAIN, FOE, 9, 2, 1);
    d.set(zt::BAT_GAIN, FOE, 10, 3, 1);
    d.set(zt::BAT_GAIN, FOE, 11, 50, 1);
    d.set(zt::BAT_GAIN, FOE, 12, 100, 1);
    d.set(zt::BAT_GAIN, FOE, 16, NORMAL, 1);
    d.set(zt::BAT_GAIN, FOE, 17, RARE, 1);
    d.set(zt::BAT_GAIN, FOE, 18, 4, 1);
    // Table edits come before the load. A test that changes the table afterwards has to load
    // again, as the one with the nameless item does.
    load();
    hero.make(1, false, 1, 200);
    foe.make(FOE, true, 1, 300);
    place(hero);
    place(foe);
    // Gains are paid only for a foe with a known last attacker, so the fixture names the hero;
    // tests that want no gains clear it.
    foe.para.lastAttacker = &hero.para;
  }
  // The name table and scenario source are globals, so they are put back before the base fixture
  // tears down.
  void TearDown() override {
    bat_tables_for_tests(nullptr);
    scenarioSrc = {};
    CalcRig::TearDown();
  }
  CalcUnit hero, foe;
};

TEST_F(Specials, TechNinetyStealsTheRareItemThenTheNormalOneThenNothing) {
  scenarioSrc.tech = 90;
  zt::StdoutCapture out;
  EXPECT_EQ(specNusumuProc(hero.u(), foe.u()), 1);
  EXPECT_STREQ(battleMsgWork(), "Stole Item7!");
  EXPECT_EQ(dataItmBoxChk(RARE), 1);
  EXPECT_EQ(specNusumuProc(hero.u(), foe.u()), 1);
  EXPECT_STREQ(battleMsgWork(), "Stole Item3!");
  EXPECT_EQ(dataItmBoxChk(NORMAL), 1);
  // Both items are gone by now, so the third try returns 0, logs item 0 and leaves the box as it
  // was.
  EXPECT_EQ(specNusumuProc(hero.u(), foe.u()), 0);
  EXPECT_STREQ(battleMsgWork(), "Couldn't steal anything!");
  EXPECT_EQ(dataItmBoxChk(RARE), 1);
  const std::string text = out.take();
  EXPECT_TRUE(zt::in_order(text, {"** Nusumu grp=0 item=7\n", "** Nusumu grp=0 item=3\n", "** Nusumu grp=0 item=0\n"}))
      << text;
  // A stolen rare item never drops: the normal one may, the rare never.
  for (int i = 0; i < 20; ++i) {
    // Emptying the totals keeps experience at 40 instead of adding up over the rounds. It does not
    // bring the stolen items back, which the check on the drop relies on.
    monsGainInit();
    monsGainSet(foe.u());
    const sMonsGain *g = monsGainPtrGet();
    EXPECT_EQ(g->exp, 40);
    EXPECT_EQ(g->money, 70);
    // The normal drop has a chance of 50, so a round may give nothing; the item is checked only
    // when there is one.
    if (g->num) {
      EXPECT_EQ(g->item[0], NORMAL);
    }
  }
}

TEST_F(Specials, DropsNeedAKillerAndTheListTakesEight) {
  monsGainSet(foe.u());
  sMonsGain *g = monsGainPtrGet();
  EXPECT_EQ(g->exp, 40);
  // The three kinds of points are 1, 2 and 3, adding up to 6.
  EXPECT_EQ(g->tp + g->ep + g->sp, 6);
  ASSERT_EQ(g->num, 1);
  EXPECT_EQ(g->item[0], RARE) << "a rare chance of 100";
  // With the kill above this makes eleven certain drops, more than the list holds. The count must
  // stop at GAIN_ITEMS.
  for (int i = 0; i < 10; ++i) monsGainSet(foe.u());
  EXPECT_EQ(g->num, GAIN_ITEMS);
  foe.para.lastAttacker = nullptr;
  monsGainInit();
  monsGainSet(foe.u());
  EXPECT_EQ(g->exp, 0) << "no killer, no gains";
  EXPECT_EQ(g->num, 0);
}

TEST_F(Specials, AStealOfAnItemWithoutANameTakesNothingAndSaysNothing) {
  // Replaces the rare item with 13, the one id the name table answers with null. The steal then
  // ends there: it neither falls back to the normal item nor shows the failure message.
  d.set(zt::BAT_GAIN, FOE, 17, 13, 1);
  load();
  scenarioSrc.tech = 90;
  EXPECT_EQ(specNusumuProc(hero.u(), foe.u()), 0);
  EXPECT_STREQ(battleMsgWork(), "");
  EXPECT_EQ(dataItmBoxChk(13), 0);
}

TEST_F(Specials, PrayerRollsPickFromTheirRows) {
  struct Case {
    s32 roll;
    std::set<s32> items;
  };
  const Case cases[] = {{3, {9, 11}}, {11, {15, 17, 20, 24, 25}}, {49, {10, 12, 13, 14, 16}}, {99, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Case &c : cases) {
    memset(itmBox, 0, sizeof itmBox);
    // Sets up the generator so that the prayer's own rnd(99) gives the roll of this case. The last
    // case asks for 99 itself, so the range includes its upper end.
    seek(99, c.roll);
    zt::StdoutCapture out;
    specInoriProc();
    const std::string text = out.take();
    // Stays 0 if nothing was received, and 0 is in none of the sets, so an empty prayer fails the
    // check. The box is emptied for each case, so an item found here comes from this prayer.
    s32 got = 0;
    for (s32 item = 1; item <= 30; ++item)
      if (dataItmBoxChk(item)) got = item;
    EXPECT_EQ(c.items.count(got), 1u) << c.roll << ": " << got;
    EXPECT_NE(text.find("** Inori item=" + std::to_string(got) + "\n"), std::string::npos) << text;
  }
}

TEST_F(Specials, AnalysisOpensWindowThreeAndEnrollsTheKindEscapeEndsTheBattle) {
  eBattleWinInit();
  foe.para.HP = 123;
  sScenarioSrc src{};
  sScenarioDst dst{};
  // The scenario records carry units as 32-bit numbers, so a unit's address has to fit in 32 bits
  // to survive the trip.
  src.unit = (s32)(u32)(uintptr_t)hero.u();
  src.tech = 555;
  dst.unit = (s32)(u32)(uintptr_t)foe.u();
  flowSpecProcInit(&src, &dst);
  EXPECT_TRUE(OxaDataBaseAnalisisCheck(FOE));
  ASSERT_NE(BW3, nullptr);
  EXPECT_NE(BW3->active, 0);
  // The step returns 0 while the window waits and 1 once CROSS closes it. The press is taken back
  // afterwards because the pad data is global.
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  PadData[0].word2.pressed = ZGL_PAD_CROSS;
  EXPECT_EQ(flowSpecProc(&src, &dst), 1);
  PadData[0].word2.pressed = 0;

  src.tech = 556;
  flowSpecProcInit(&src, &dst);
  EXPECT_EQ(escapeFlag, 1);
  // The end check decides nothing while an action is executing, so the state is set to idle first.
  batCtrlGet()->exec = EXEC_IDLE;
  EXPECT_EQ(battleEndChk(), 0);
  EXPECT_EQ(battleRetCodeGet(), BAT_ESCAPED);
}

TEST_F(Specials, APoisonKillGivesNoExperienceNorItems) {
  foe.para.HP = 50;
  foe.para.STA[0] = 0x800;  // poison: a fifth of 300
  sStatUnit last = {foe.u(), 7, 0};
  EXPECT_EQ(stat1Proc(&last), 1);
  // A fifth of 300 is 60, more than the 50 left, and HP stops at 0 instead of going to -10.
  EXPECT_EQ(foe.para.HP, 0);
  // The fixture had named the hero as attacker. The poison death clears that, and this is why no
  // experience or items follow, though the kind is still entered in the database.
  EXPECT_EQ(foe.para.lastAttacker, nullptr);
  zt::StdoutCapture out;
  EXPECT_EQ(battleExecDead(), 1);
  EXPECT_NE(out.take().find("** DEAD! ->40 "), std::string::npos);
  EXPECT_EQ(batCtrlGet()->exec, EXEC_WAIT_PARTY);
  EXPECT_EQ(batCtrlGet()->execNext, EXEC_CYCLE_END);
  EXPECT_EQ(monsGainPtrGet()->exp, 0);
  EXPECT_EQ(monsGainPtrGet()->num, 0);
  EXPECT_TRUE(OxaDataBaseMonsterCheck(FOE));
}

TEST_F(Specials, AFullRevivalComesBackAtMaximumHpWithTheRevivalFlag) {
  hero.para.HP = 0;
  hero.work.flags |= UNIT_F_DEAD;
  // This bit holds the pending revival. It is used up when it fires, so the second call below
  // finds nothing to do and returns 0.
  hero.para.STA[2] = 0x4000;
  field_calls_clear_for_tests();
  EXPECT_EQ(stat2Proc(), 1);
  EXPECT_EQ(hero.para.HP, 200);
  EXPECT_FALSE(calcStatGet(hero.u(), 2, 0x4000));
  EXPECT_NE(std::string(field_calls_for_tests()).find("objDmgNumCreate(1, 200, 0x802)"), std::string::npos)
      << field_calls_for_tests();
  EXPECT_EQ(stat2Proc(), 0) << "once";
}

TEST_F(Specials, TheVictoryPoseEndsOnCircleOrWhenNoUnitIsBusy) {
  battleRetCodeSet(BAT_WON);
  batMainFlag = 1;
  zt::StdoutCapture out;
  EXPECT_EQ(battleAfter(), 1);
  EXPECT_NE(out.take().find("** PL Win!\n"), std::string::npos);
  EXPECT_TRUE(hero.work.flags & OBJ_F_BUSY) << "the pose";
  EXPECT_EQ(battleAfter(), 1);
  // The hero is still busy here, so the 0 can come only from the button. The press is then dropped
  // and the busy flag cleared to reach the same result the other way.
  PadData[0].word2.pressed = ZGL_PAD_CIRCLE;
  EXPECT_EQ(battleAfter(), 0) << "CIRCLE: the fade-out at once";
  PadData[0].word2.pressed = 0;
  hero.work.flags &= ~OBJ_F_BUSY;
  EXPECT_EQ(battleAfter(), 0);
  // Event bit 0x20 turns the win into an escape: no pose.
  cfEventSet(0x20);
  // With the foe dead and the hero standing this would be a win; the event bit alone makes it an
  // escape.
  foe.work.flags |= UNIT_F_DEAD;
  batCtrlGet()->exec = EXEC_IDLE;
  EXPECT_EQ(battleEndChk(), 0);
  EXPECT_EQ(battleRetCodeGet(), BAT_ESCAPED);
  // Set again so that battleAfter goes through its opening step a second time, now with the escape
  // result.
  batMainFlag = 1;
  zt::StdoutCapture esc;
  EXPECT_EQ(battleAfter(), 0);
  EXPECT_NE(esc.take().find("** PL Esc!\n"), std::string::npos);
}

// A summon, step by step: the others fade out, the summoner becomes kind
// 190 at position 8, turns, starts and acts; once it rests it changes back
// at its home and fades in, then the others fade in.
TEST_F(Specials, ASummonChangesTheSummonerAndBackWhileTheOthersFade) {
  CalcUnit ally;
  ally.make(2, false, 2, 100);
  place(ally);
  hero.para.partner = &hero.para;  // its base record
  sScenarioSrc src{};
  sScenarioDst dst{};
  src.unit = (s32)(u32)(uintptr_t)hero.u();
  src.tech = 566;
  flowSpecProcInit(&src, &dst);
  // Gives the command word at a place in the unit's list, or -1 past its end, so that leftovers
  // beyond cmdNum are not mistaken for live commands.
  auto top = [](CalcUnit &c, s32 at) { return c.work.cmdNum > at ? c.work.cmd[at][0] : -1; };
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  EXPECT_EQ(top(ally, 0), UNIT_CMD_FADEOUT);
  EXPECT_EQ(hero.work.cmdNum, 0);
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);  // the summoner has faded out
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  ASSERT_EQ(hero.work.cmdNum, 4);
  // The words after the command are the position and the kind to change to: 8 and 190 here, and 1
  // and 1 on the way home.
  EXPECT_EQ(hero.work.cmd[0][0], UNIT_CMD_UNITCHANGE);
  EXPECT_EQ(hero.work.cmd[0][1], 8);
  EXPECT_EQ(hero.work.cmd[0][2], 190);
  EXPECT_EQ(hero.work.cmd[1][0], UNIT_CMD_TURNCHA);
  EXPECT_EQ(hero.work.cmd[2][0], UNIT_CMD_BTST);
  EXPECT_EQ(hero.work.cmd[3][0], UNIT_CMD_MOT);
  EXPECT_EQ(hero.work.cmd[3][1], 7);
  EXPECT_EQ(flowSpecProc(&src, &dst), 0) << "busy: the being acts";
  // Nothing in this test plays the queued commands, so the busy flag is cleared by hand to show
  // the flow that the being has come to rest.
  hero.work.flags &= ~OBJ_F_BUSY;
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  ASSERT_EQ(hero.work.cmdNum, 3);
  EXPECT_EQ(hero.work.cmd[0][0], UNIT_CMD_UNITCHANGE);
  EXPECT_EQ(hero.work.cmd[0][1], 1) << "home";
  EXPECT_EQ(hero.work.cmd[0][2], 1);
  EXPECT_EQ(hero.work.cmd[2][0], UNIT_CMD_FADEIN);
  EXPECT_EQ(flowSpecProc(&src, &dst), 0) << "still coming back";
  // The ally keeps its fade-out until the summoner is back and at rest; only then does the flow
  // give it the fade-in.
  EXPECT_EQ(top(ally, 0), UNIT_CMD_FADEOUT);
  hero.work.flags &= ~OBJ_F_BUSY;
  EXPECT_EQ(flowSpecProc(&src, &dst), 0);
  EXPECT_EQ(top(ally, 0), UNIT_CMD_FADEIN);
  EXPECT_EQ(flowSpecProc(&src, &dst), 1);
}

}  // namespace

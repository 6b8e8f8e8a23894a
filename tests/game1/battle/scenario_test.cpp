// The action scenario played frame by frame on pool units whose motions
// mark their hits in their event blocks: the damage number on the last hit
// of a tech, on an item's first, a dodge shown once; counters, the safe
// status and techs 588 and 589 when the results are applied; the
// destination limit, an unknown reaction, the bound on a motion that never
// ends, a tech the data lack; and the execution machine's waits.
#include "game1/battle/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/calc.h"
#include "game1/battle/unit_rig.h"
#include "game1/effect/effect_fixture.h"
#include "game1/engine/scalar.h"

namespace {

constexpr s32 TECH = 7, ITEM = 4;
constexpr s32 MOT_SWING = 12, MOT_ITEM = 39;

s32 word(const sObjWork *u) { return (s32)(u32)(uintptr_t)u; }

class Scenario : public ur::UnitRig {
 protected:
  void SetUp() override {
    batdat.set(zt::BAT_TEC, TECH, 11, 3, 1);   // three hits
    batdat.set(zt::BAT_TEC, TECH, 2, 0x80, 1);  // can be countered
    batdat.set(zt::BAT_TEC, TECH, 20, MOT_SWING, 2);
    batdat.set(zt::BAT_TEC, 588, 20, MOT_SWING, 2);
    batdat.set(zt::BAT_TEC, 589, 20, MOT_SWING, 2);
    batdat.set(zt::BAT_ITM, ITEM, 8, 0, 1);
    ur::UnitRig::SetUp();
    u = make(1, 1, false);
    e = make(40, 2, true);
    unit_para(e)->HP = unit_para(e)->HPMAX = 500;
    unit_para(u)->HP = unit_para(u)->HPMAX = 500;
    // Swing and item motions mark hits on frames 2, 4 and 6.
    block = zt::motion_event_block({{MOT_SWING, {{1, {2, 4, 6}}}}, {MOT_ITEM, {{1, {2, 4, 6}}}}});
    sBatActorMot *m = bat_actor_mot(unit_body(u));
    m->event[0] = (const u8 *)block.data();
    m->eventSize[0] = (u32)block.size();
    battle_ctrl_init();
    scenarioBatInit();
    field_calls_clear_for_tests();
  }
  // The scenario of one action on the enemy.
  void action(s32 kind, s32 tech, s32 arg, s32 reaction, s32 value, s32 result) {
    const s32 cmd = kind == SRC_ITEM ? UNIT_CMD_ITEM : UNIT_CMD_ATK;
    push(u, cmd, tech, 0, arg);  // current while the scenario plays
    const s32 src[SCENARIO_SRC_WORDS] = {word(u), kind, tech, arg, 1};
    const s32 dst[SCENARIO_DST_WORDS] = {word(e), reaction, value, result, 0, 0, 8, 0, 8, 0};
    scenarioSrcSet(src);
    ASSERT_EQ(scenarioDstSet(dst), 1);
  }
  // Frames until the scenario ends (at most `limit`), the acting unit's
  // motion clock at the frame count since its motion began and its end on
  // frame `end`; the frames at which a damage number was created (and, with
  // `sounds`, those at which a sound of the action was played).
  std::vector<int> play(int end = 8, int limit = 700, std::vector<int> *sounds = nullptr) {
    std::vector<int> numbers;
    zt::StdoutCapture c;
    sActor *b = unit_body(u);
    s32 motion = -1;
    int since = 0;
    for (frames = 0; frames < limit; ++frames) {
      const size_t before = calls("objDmgNumCreate").size(), played = calls("sndSePlay").size();
      const s32 r = scenarioBatExec();
      if (calls("objDmgNumCreate").size() != before) numbers.push_back(since);
      if (sounds && calls("sndSePlay").size() != played) sounds->push_back(since);
      if (r) break;
      if (b->anim.motion != (u32)motion) motion = (s32)b->anim.motion, since = 0;
      ++since;
      b->anim.time = (f32)since / 30.0f;
      if (end >= 0 && since >= end) end_motion(u);
    }
    out += c.take();
    return numbers;
  }
  int count(const std::string &needle) const {
    int n = 0;
    for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
    return n;
  }
  sObjWork *u = nullptr, *e = nullptr;
  std::string block;
  int frames = 0;
};

TEST_F(Scenario, AThreeHitTechShowsItsNumberOnceOnTheThirdHit) {
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 120, 1);
  const std::vector<int> numbers = play();
  EXPECT_EQ(numbers, std::vector<int>({6})) << out;
  EXPECT_EQ(count("** HP DMG = 120\n"), 1) << out;
  EXPECT_EQ(scenarioDst[0].hits, 3);
  EXPECT_EQ(calls("objDmgNumCreate"), std::vector<std::string>({"objDmgNumCreate(40, 120, 0x1)"}));
  EXPECT_EQ(unit_para(e)->HP, 380) << "applied once the scenario ended";
  EXPECT_FALSE(e->flags & UNIT_F_HIT) << "cleared with the results";
  EXPECT_EQ(unitCmdPtrGet(e)[0], UNIT_CMD_DMG) << "the target plays its hit";
  EXPECT_LT(frames, 20);
}

// A party kind's normal attack 3: its move sound 33 goes out with the
// motion, and its hit sounds from 34 on play on the frames its motion marks.
TEST_F(Scenario, TheHitsOfNormalAttackThreePlayTheirSoundsOnTheHitFrames) {
  unit_para(u)->normal[3] = TECH;
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 120, 1);
  std::vector<int> sounds;
  play(8, 700, &sounds);
  EXPECT_EQ(calls("sndSeTransPlay"), std::vector<std::string>({"sndSeTransPlay(1, 6, 33)"}));
  EXPECT_EQ(calls("sndSePlay"),
            std::vector<std::string>({"sndSePlay(1, 6, 34)", "sndSePlay(1, 6, 35)", "sndSePlay(1, 6, 36)"}));
  EXPECT_EQ(sounds, std::vector<int>({2, 4, 6}));
}

// An item ends with its effect, so its hits are driven on their own here.
TEST_F(Scenario, AnItemShowsItsNumberOnItsFirstHit) {
  action(SRC_ITEM, 0, ITEM, UNIT_CMD_REC, 50, 2);
  unitMotSet(u, MOT_ITEM);
  std::vector<int> numbers;
  zt::StdoutCapture c;
  for (int f = 0; f <= 8; ++f) {
    unit_body(u)->anim.time = (f32)f / 30.0f;
    const size_t before = calls("objDmgNumCreate").size();
    scenarioBatExecMain(&scenarioSrc);
    if (calls("objDmgNumCreate").size() != before) numbers.push_back(f);
  }
  out += c.take();
  EXPECT_EQ(numbers, std::vector<int>({2})) << out;
  EXPECT_EQ(count("** HP REC = 50\n"), 1) << out;
  EXPECT_EQ(scenarioDst[0].hits, 3);
}

TEST_F(Scenario, ADodgeShowsAMissOnceWithoutCountingAHit) {
  action(SRC_ATK, TECH, 0, UNIT_CMD_EVA, 0, 0);
  const std::vector<int> numbers = play();
  EXPECT_EQ(numbers, std::vector<int>({2})) << out;
  EXPECT_EQ(count("** MISS !\n"), 1) << out;
  EXPECT_EQ(calls("objDmgNumCreate"), std::vector<std::string>({"objDmgNumCreate(40, 0, 0x0)"}));
  EXPECT_EQ(scenarioDst[0].hits, 0);
  EXPECT_EQ(unit_para(e)->HP, 500);
}

TEST_F(Scenario, AnEnemyThatPassesItsCounterActsNextAheadOfTheStock) {
  unit_para(e)->C_RATE = 100;
  // The counter check's draw: skip the one value that would fail it.
  const u32 seed[2] = {iRandSeed[0], iRandSeed[1]};
  const s32 draw = rnd(100);
  if (draw != 100) iRandSeed[0] = seed[0], iRandSeed[1] = seed[1];
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 10, 1);
  play();
  EXPECT_EQ(actStockGet()->boost[0], e) << out;
  char line[32];
  snprintf(line, sizeof line, "** Counter =%d\n", unitNoGet(e));
  EXPECT_EQ(count(line), 1) << out;
  EXPECT_EQ(actStockPick(), e) << "the counter comes before the stock";
}

TEST_F(Scenario, NoCounterWhenTheTechCannotBeCounteredOrTheTargetFalls) {
  unit_para(e)->C_RATE = 100;
  batdat.set(zt::BAT_TEC, TECH, 2, 0, 1);
  const std::string b = batdat.bytes();
  bat_data_set_for_tests(b.data(), (u32)b.size());
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 10, 1);
  play();
  EXPECT_EQ(actStockGet()->boost[0], nullptr);
  EXPECT_EQ(count("** Counter"), 0) << out;
}

TEST_F(Scenario, ASafeTargetThatWouldFallKeepsOneHpAndLosesTheStatus) {
  unit_para(e)->ST[2] |= 0x1;
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 900, 1);
  play();
  EXPECT_EQ(unit_para(e)->HP, 1);
  EXPECT_FALSE(calcStatGet(e, 2, 0x1));
  EXPECT_EQ(count("** Dmg: SAFE\n"), 1) << out;
  EXPECT_EQ(count("** Counter"), 0) << "a fallen target does not counter";
}

TEST_F(Scenario, Tech588ResetsTheWaitCounterAnd589ClearsTheStatuses) {
  UnitPara *p = unit_para(e);
  p->WCT = 3;
  p->AGLPLUS = 40;
  const s32 want = calcWct(e);  // of the delay the target had
  action(SRC_ATK, 588, 0, UNIT_CMD_DMG, 1, 1);
  play();
  EXPECT_EQ(p->AGLPLUS, 0);
  EXPECT_EQ(p->WCT, want);
  EXPECT_NE(p->WCT, 3);

  scenarioBatInit();
  p->ST[1] |= 0x4000;
  p->ST[4] |= 0x40;
  action(SRC_ATK, 589, 0, UNIT_CMD_DMG, 1, 1);
  play();
  for (s32 g = 0; g < 8; ++g) EXPECT_EQ(p->ST[g], 0) << "group " << g;
}

TEST_F(Scenario, AThirteenthDestinationIsRefusedAndPastTheFilledNone) {
  const s32 dst[SCENARIO_DST_WORDS] = {word(e), UNIT_CMD_DMG, 1, 1, 0, 0, 8, 0, 8, 0};
  for (int i = 0; i < SCENARIO_DSTS; ++i) EXPECT_EQ(scenarioDstSet(dst), 1) << i;
  EXPECT_EQ(scenarioDstSet(dst), 0);
  EXPECT_NE(scenarioDstGet(11), nullptr);
  EXPECT_EQ(scenarioDstGet(12), nullptr);
  EXPECT_EQ(scenarioDstGet(-1), nullptr);
  scenarioBatInit();
  EXPECT_EQ(scenarioDstGet(0), nullptr);
}

TEST_F(Scenario, AnUnknownReactionIsLoggedAndLeavesTheTarget) {
  action(SRC_ATK, TECH, 0, 50, 10, 1);
  push(e, UNIT_CMD_MOT, 3);
  play();
  EXPECT_GE(count("** scenarioBatExecDst err: 50\n"), 1) << out;
  ASSERT_NE(unitCmdPtrGet(e), nullptr);
  EXPECT_EQ(unitCmdPtrGet(e)[0], UNIT_CMD_MOT);
}

TEST_F(Scenario, AMotionThatNeverEndsIsGivenUpWithinTheBound) {
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 30, 1);
  play(-1, SCENARIO_FRAME_BOUND + 50);
  EXPECT_LT(frames, SCENARIO_FRAME_BOUND + 10);
  EXPECT_EQ(count("** scenario: gave up waiting after 600 frames (tech=7 unit=1)\n"), 1) << out;
  EXPECT_EQ(unit_para(e)->HP, 470) << "the results applied all the same";
}

TEST_F(Scenario, AMotionTheUnitLacksCountsAsDone) {
  batdat.set(zt::BAT_TEC, TECH, 20, 200, 2);  // beyond the unit's 40 motions
  const std::string b = batdat.bytes();
  bat_data_set_for_tests(b.data(), (u32)b.size());
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 30, 1);
  play(-1);
  EXPECT_LT(frames, 10) << out;
  EXPECT_EQ(unit_para(e)->HP, 470);
}

// Without its motion the unit's attack lasts as long as its effect: the
// effect's hit signal at its frame 5 gives the target its hit then, not at
// once, and the attack ends when the effect has.
TEST_F(Scenario, AnAttackWithoutItsMotionTakesItsHitFromItsEffect) {
  constexpr s32 EFFECT = 2003;
  batdat.set(zt::BAT_TEC, TECH, 20, 200, 2);  // beyond the unit's 40 motions
  batdat.set(zt::BAT_TEC, TECH, 11, 1, 1);
  batdat.set(zt::BAT_TEC, TECH, 22, EFFECT, 2);
  const std::string b = batdat.bytes();
  bat_data_set_for_tests(b.data(), (u32)b.size());
  zt_effect::reset_schedulers();
  zt::EffectScriptData d = zt_effect::script_data();
  const u16 t = d.add(zt::effect_table({{0x2000 | 5}, {12}}));
  const zt_effect::PlacedScript p = zt_effect::place(d);
  EffectRequest r = zt_effect::request_of(EFFECT);
  r.reaction = 1;
  r.actor = unit_body(u);
  r.target = unit_body(e);
  action(SRC_ATK, TECH, 0, UNIT_CMD_DMG, 30, 1);
  std::vector<int> numbers;
  int effect_at = -1;
  zt::StdoutCapture c;
  for (frames = 0; frames < 40; ++frames) {
    const size_t before = calls("objDmgNumCreate").size();
    const s32 done = scenarioBatExec();
    if (calls("objDmgNumCreate").size() != before) numbers.push_back(frames - effect_at);
    if (done) break;
    if (effect_at < 0 && scenarioPtr.func == scenarioBatExecPhase40) {
      effect_at = frames;
      ASSERT_GE(sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1), 0);
      sefCreateBattleActorTbl(EFFECT);
    }
    sefExecScheduler();
  }
  out += c.take();
  ASSERT_GE(effect_at, 0) << out;
  EXPECT_EQ(numbers, std::vector<int>({6})) << "the frame after the signal's step\n" << out;
  EXPECT_EQ(unitCmdPtrGet(e)[0], UNIT_CMD_DMG) << "the target plays its hit";
  EXPECT_EQ(frames - effect_at, 13) << "over with the effect's last line\n" << out;
  EXPECT_EQ(unit_para(e)->HP, 470);
}

TEST_F(Scenario, ATechTheDataLackEndsAsAMiss) {
  action(SRC_ATK, 900, 0, UNIT_CMD_DMG, 30, 1);
  play();
  EXPECT_LT(frames, 3);
  EXPECT_EQ(count("** scenario: no record for tech 900, a miss\n"), 1) << out;
  EXPECT_EQ(count("** MISS !\n"), 1);
  EXPECT_EQ(unit_para(e)->HP, 500);
}

TEST_F(Scenario, DamageNumbersByResultType) {
  struct Case {
    s32 result;
    const char *line;
    int numbers;
  };
  static const Case kCases[] = {
      {1 | 0x100, "** CRIT HP DMG = 9\n", 1}, {3 | 0x200, "** DEF EP DMG = 9\n", 1},
      {5 | 0x400, "** STAT STAT SET\n", 1},   {2 | 0x800, "** WAKE HP REC = 9\n", 1},
      {7, "** HP DRAIN = 9\n", 2},            {10, "** EP DRAIN2 = 9\n", 2},
      {12, "** Dmg Type err\n", 1},           {11, "", 0},
  };
  sScenarioSrc s = {word(u), SRC_ATK, TECH, 0, 1};
  for (const Case &c : kCases) {
    sScenarioDst d = {word(e), UNIT_CMD_DMG, 9, c.result, 0, 0, 8, 0, 8, 0};
    field_calls_clear_for_tests();
    zt::StdoutCapture cap;
    dmgValPut(&s, &d);
    EXPECT_EQ(cap.take(), c.line) << c.result;
    EXPECT_EQ((int)calls("objDmgNumCreate").size(), c.numbers) << c.result;
  }
}

// The waits: 7 all units, 8 the executing unit, 9 the party and the
// counter; each then goes on to the next state.
TEST_F(Scenario, TheWaitStatesGoOnAsTheirUnitsAndCounterAllow) {
  sBatCtrl *c = batCtrlGet();
  struct Case {
    s32 state;
    bool partyBusy, enemyBusy;
    s32 wait;
    s32 wantState, wantWait;
  };
  static const Case kCases[] = {
      {EXEC_WAIT_ALL, false, false, 0, 42, 0}, {EXEC_WAIT_ALL, false, true, 0, EXEC_WAIT_ALL, 0},
      {EXEC_WAIT_ALL, true, false, 0, EXEC_WAIT_ALL, 0},
      {EXEC_WAIT_PARTY, false, true, 0, 42, 0}, {EXEC_WAIT_PARTY, false, false, 2, EXEC_WAIT_PARTY, 1},
      {EXEC_WAIT_PARTY, true, false, 0, EXEC_WAIT_PARTY, 0},
  };
  for (const Case &k : kCases) {
    u->flags = k.partyBusy ? (u->flags | OBJ_F_BUSY) : (u->flags & ~OBJ_F_BUSY);
    e->flags = k.enemyBusy ? (e->flags | OBJ_F_BUSY) : (e->flags & ~OBJ_F_BUSY);
    *c = {1, k.state, 42, k.wait};
    battleExec();
    EXPECT_EQ(c->exec, k.wantState) << k.state << " " << k.partyBusy << k.enemyBusy << " " << k.wait;
    EXPECT_EQ(c->wait, k.wantWait) << k.state;
  }
  // 8: the unit a command was given to.
  fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
  const s32 guard[OBJ_CMD_WORDS] = {UNIT_CMD_GUARD};
  cmdListSet(u, guard);
  *c = {1, EXEC_IDLE, 0, 0};
  battleExec();
  EXPECT_EQ(execUnitGet(), u);
  EXPECT_EQ(c->exec, EXEC_GIVEN);
  battleExec();
  EXPECT_EQ(c->exec, EXEC_WAIT_UNIT) << "no scenario: wait for the unit";
  e->flags &= ~OBJ_F_BUSY;
  battleExec();
  EXPECT_EQ(c->exec, EXEC_WAIT_UNIT) << "still guarding";
  u->flags &= ~OBJ_F_BUSY;
  battleExec();
  EXPECT_EQ(c->exec, EXEC_IDLE);
}

// A turn end clears the executing unit and waits for all before the turn's
// status processing, the deaths and the cycle's end.
TEST_F(Scenario, ATurnEndWaitsForAllThenFellsTheUnitsAtZeroHp) {
  sBatCtrl *c = batCtrlGet();
  fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
  const s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END};
  cmdListSet(u, end);
  unit_para(e)->HP = 0;
  *c = {1, EXEC_IDLE, 0, 0};
  zt::StdoutCapture cap;
  battleExec();
  EXPECT_EQ(execUnitGet(), nullptr);
  EXPECT_EQ(c->exec, EXEC_WAIT_ALL);
  EXPECT_EQ(c->execNext, EXEC_TURN_END);
  EXPECT_EQ(lastUnitGet(), u);
  u->flags &= ~OBJ_F_BUSY;
  e->flags &= ~OBJ_F_BUSY;
  battleExec();  // 7 -> 4
  battleExec();  // 4, 5: the enemy falls, wait for the party going on to 6
  EXPECT_EQ(c->exec, EXEC_WAIT_PARTY);
  EXPECT_EQ(c->execNext, EXEC_CYCLE_END);
  ASSERT_NE(unitCmdPtrGet(e), nullptr);
  EXPECT_EQ(unitCmdPtrGet(e)[0], UNIT_CMD_DEAD);
  u->flags &= ~OBJ_F_BUSY;
  battleExec();  // 9 -> 6
  battleExec();  // 6 -> 1
  EXPECT_EQ(c->exec, EXEC_IDLE);
}

TEST_F(Scenario, TheHairWindMovesTheOtherPartyUnits) {
  sObjWork *v = make(2, 2, false);
  ASSERT_NE(v, nullptr);
  hairWindOn(u);
  EXPECT_TRUE(unit_body(v)->flags & 0x100000);
  EXPECT_FALSE(unit_body(u)->flags & 0x100000);
  EXPECT_FALSE(unit_body(e)->flags & 0x100000) << "party units only";
  hairWindOff(u);
  EXPECT_FALSE(unit_body(v)->flags & 0x100000);
}

TEST_F(Scenario, DecorationEffectsByCharacterKindAndKind) {
  struct Case {
    s32 unitKind, kind;
    const char *call;
  };
  static const Case kCases[] = {{0, 0, "scCreateScript(2509)"}, {0, 1, "scCreateScript(2512)"},
                                {0, 101, "scCreateScript(2600)"}, {0, 100, "scCreateScript(2621)"},
                                {1, 0, ""}};
  for (const Case &c : kCases) {
    field_calls_clear_for_tests();
    decoEffCall(c.unitKind == 0 ? u : e, c.kind);
    EXPECT_EQ(calls("scCreateScript").size(), *c.call ? 1u : 0u) << c.kind;
    if (*c.call) {
      EXPECT_EQ(calls("scCreateScript")[0], c.call);
    }
  }
}

TEST_F(Scenario, AWeaponFadesInAndOutATenthAFrame) {
  sActor *w = ACT_create(-1, 0x2001);
  ASSERT_NE(w, nullptr);
  unit_actor_set(u, UNIT_ACT_WEAPON, w);
  w->flags |= ACT_F_HIDDEN;
  transWepIn(u, 0);
  EXPECT_FALSE(w->flags & ACT_F_HIDDEN);
  int draws = 0;
  while (w->pre_draw && draws < 20) w->pre_draw(w), ++draws;
  EXPECT_EQ(draws, 10);
  EXPECT_FLOAT_EQ(unit_actor_alpha(w), 1.0f);
  transWepOut(u, 0);
  for (draws = 0; w->pre_draw && draws < 20; ++draws) w->pre_draw(w);
  EXPECT_EQ(draws, 10);
  EXPECT_TRUE(w->flags & ACT_F_HIDDEN);
  // An ether shows and hides the slot at once.
  sScenarioSrc s = {word(u), SRC_ETHER, TECH, 0, 1};
  spWepDispOn(&s, 0);
  EXPECT_FALSE(w->flags & ACT_F_HIDDEN);
  EXPECT_EQ(w->pre_draw, nullptr);
  spWepDispOff(&s, 0);
  EXPECT_TRUE(w->flags & ACT_F_HIDDEN);
  unit_actor_set(u, UNIT_ACT_WEAPON, nullptr);
  ACT_dispose(w);
}

TEST_F(Scenario, AnEtherWindsUpWithItsVoiceAndWindAndLandsItsRecovery) {
  unit_para(u)->HP = 100;
  const s32 src[SCENARIO_SRC_WORDS] = {word(u), SRC_ETHER, TECH, 2, 1};
  const s32 dst[SCENARIO_DST_WORDS] = {word(u), UNIT_CMD_REC, 60, 2, 0, 0, 8, 0, 8, 0};
  push(u, UNIT_CMD_ETHER, TECH, 0, 2);
  scenarioSrcSet(src);
  ASSERT_EQ(scenarioDstSet(dst), 1);
  sObjWork *v = make(2, 2, false);
  ASSERT_NE(v, nullptr);
  {
    zt::StdoutCapture cap;
    EXPECT_EQ(scenarioBatExec(), 0);
  }
  EXPECT_TRUE(unit_body(v)->flags & 0x100000) << "the wind blows while the ether winds up";
  play(3);
  EXPECT_LT(frames, 20) << out;
  const std::string c = field_calls_for_tests();
  EXPECT_TRUE(zt::in_order(c, {"scCreateScript(2509)", "sndSysSePlay(29)", "sndSeTransPlay(1, 23, 4)", "camEventExec(1)"}))
      << c;
  EXPECT_FALSE(unit_body(v)->flags & 0x100000) << "the wind stopped";
  EXPECT_EQ(unit_para(u)->HP, 160);
}

}  // namespace

// One battle through its frame loop, with the battle's later parts in their
// least forms noting their calls: the entry steps in order, the party and
// monster-set tables that decide how many units are made, the voices and
// the victory music, which results show the result screen, the mod
// options' extra steps, the soft reset from any step, the waits that give
// up, the clock-seeded draws and the teardown.
#include "game1/battle/battle_proc.h"
#include "game1/battle/presentation/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/encount.h"
#include "game1/battle/test_unit.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "common/engine/clock.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/menu/mod_options.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/effect_file.h"
#include "support/fake_tsd.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/nml_rig.h"

namespace {

constexpr u32 FIELD_LEAVE = 0x10000000u;

const std::map<BattleStep, std::string> &step_names() {
  static const std::map<BattleStep, std::string> names = {
      {entryPhase00, "00"}, {entryPhase10, "10"}, {entryPhase15, "15"}, {entryPhase16, "16"},
      {entryPhase20, "20"}, {entryPhase25, "25"}, {entryPhase26, "26"}, {entryPhase30, "30"},
      {entryPhase31, "31"}, {entryPhase35, "35"}, {entryPhase36, "36"}, {entryPhase40, "40"},
      {entryPhase45, "45"}, {entryPhase50, "50"}, {entryPhase51, "51"}, {entryPhase60, "60"},
      {entryPhase70, "70"}, {entryPhase80, "80"}, {entryPhase90, "90"}, {entryPhase100, "100"}};
  return names;
}

std::string name_of(BattleStep s) {
  auto it = step_names().find(s);
  return it == step_names().end() ? "?" : it->second;
}

// What one frame showed: the step that runs next, the display mode, the
// draw hook.
struct Frame {
  std::string next;
  s32 dispMode;
  bool objects_hooked;
};

struct BattleRun {
  std::vector<Frame> frames;
  std::function<void(int frame, const std::string &next)> each;
  bool stopped = false;
};
BattleRun *run_now;

void on_frame() {
  BattleRun &r = *run_now;
  const BattleProcView v = battle_proc_view_for_tests();
  r.frames.push_back({name_of(v.seq), v.dispMode, sRender.callback[6] != nullptr});
  // The result screen pages on with CIRCLE, a new press every other frame.
  if (v.seq == entryPhase90 && !r.stopped) PadData[0].word1.pressed = r.frames.size() % 2 ? ZGL_PAD_CIRCLE : 0;
  if (r.each) r.each((int)r.frames.size() - 1, r.frames.back().next);
  if (r.frames.size() > 20000 && !r.stopped) {
    // A battle that never ends: the soft reset ends it so the test can fail.
    r.stopped = true;
    PadData[0].word2.held = ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_SELECT;
    PadData[0].word1.pressed = ZGL_PAD_START;
  }
}

using zt_battle::TestUnit;

class BattleProc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    GameLoopState.flags = 0;
    // No timer bonus and no mod option multiply the gains these tests count.
    hud_timer_start_for_tests(0);
    zmodOptDefaults(zmodOpt());
    mapNoSet(3);
    monsSetNoSet(0);
    cfEncountSet(0);
    cfEventSet(0);
    cameraFlagSet(1);
    memset(PartyDataGet()->slot, 0, sizeof PartyDataGet()->slot);
    memset(dataThinkAdrGet(), 0, THINK_BUF_BYTES);
    thinkNoSet(0);
    unitInit();
    battle_ctrl_decide_for_tests(BAT_WON, nullptr);
    batCtrlGet()->exec = 0;
    battle_load_pending_for_tests(0);
    memset(&PadData[0], 0, sizeof PadData[0]);
    sModOptions *o = zmodOpt();
    o->battleSpeed = 0;
    o->mash = 0;
    battle_frame_wait_for_tests(on_frame);
    field_calls_clear_for_tests();
  }
  void TearDown() override { battle_frame_wait_for_tests(nullptr); }

  // Runs a battle; its standard output and the stand-ins' calls.
  void battle() {
    run_now = &r;
    zt::StdoutCapture out;
    battleProc();
    stdout_text = out.take();
    calls = lines(field_calls_for_tests());
    EXPECT_FALSE(r.stopped) << "the battle did not end by itself";
  }
  static std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // The calls that begin with one of the names, in order.
  // After the first call `after` when it is given.
  std::vector<std::string> calls_of(std::initializer_list<const char *> names, const char *after = nullptr) const {
    std::vector<std::string> v;
    bool on = !after;
    for (const std::string &c : calls) {
      if (!on) {
        on = c == after;
        continue;
      }
      for (const char *n : names)
        if (c.rfind(n, 0) == 0) {
          v.push_back(c);
          break;
        }
    }
    return v;
  }
  // Runs `place` after the battle's set-up (its first frame) has emptied
  // the unit table.
  void after_setup(std::function<void()> place) {
    r.each = [place](int frame, const std::string &) {
      if (frame == 0) place();
    };
  }
  // The kinds of the side's units, in table order.
  static std::vector<s16> kinds_in(s32 side) {
    sObjWork **t;
    const s32 n = unitTblGet(side, &t);
    std::vector<s16> v;
    for (s32 i = 0; i < n; ++i)
      if (t[i]) v.push_back(unit_para(t[i])->id);
    return v;
  }
  size_t count_lines(const std::string &start) const {
    size_t n = 0;
    for (const std::string &l : lines(stdout_text)) n += l.rfind(start, 0) == 0;
    return n;
  }
  // Every enemy kind has a model (the program's table knows none of them).
  // Kind 1 alone in the party fights the battle out, the disc's reads
  // turning each frame.
  // `every` (if any) runs each frame too.
  void fight_kind_one(std::function<void()> every = nullptr) {
    const sPartySlot party[1] = {{1, 1, 0}};
    memcpy(PartyDataGet()->slot, party, sizeof party);
    battle_ctrl_decide_for_tests(BAT_RUNNING, nullptr);
    // The player attacks with SQUARE and ends a turn left open with CROSS.
    r.each = [every](int, const std::string &) {
      if (every) every();
      for (int i = 0; i < 8; ++i) zgl_cd_turn();
      PadData[0].word2.pressed = manWorkGet()->state == 1 ? ZGL_PAD_CROSS : ZGL_PAD_SQUARE;
    };
    battle();
    memset(&PadData[0], 0, sizeof PadData[0]);
  }
  // The disc booted and the battle's first set-up run from it; map 1 and
  // think000's monster set 1 (kind 10) next.
  void set_one_on(const zt::GameDisc &disc) {
    image = zt::game_disc_image(disc);
    zt_cd::boot_cd(image);
    {
      zt::StdoutCapture first;
      entryFirstInit();
    }
    for (const zt::ArcFile &f : zt::keldrosa_files())
      if (f.path == "keldrosa/think/think000.bin") memcpy(dataThinkAdrGet(), f.data.data(), THINK_BUF_BYTES);
    mapNoSet(1);
    monsSetNoSet(1);
  }
  static void enemy_models() {
    static const BatTestTables t = {nullptr, [](bool weapon, s32 id) { return !weapon && id >= 33 ? 0x4001 : -1; }};
    bat_tables_for_tests(&t);
  }
  bool called(const std::string &call) const {
    for (const std::string &c : calls)
      if (c == call) return true;
    return false;
  }
  // The steps run, in order: the first and then the one each frame left next.
  // The steps frame by frame; the result screen's frames of step 90 count once.
  std::vector<std::string> steps() const {
    std::vector<std::string> s = {"00"};
    for (const Frame &f : r.frames)
      if (f.next != "90" || s.back() != "90") s.push_back(f.next);
    return s;
  }
  static void think_file(const std::vector<std::vector<s16>> &sets) {
    std::vector<std::vector<zt::ThinkEnemy>> enemies;
    for (const std::vector<s16> &set : sets) {
      enemies.emplace_back();
      for (size_t e = 0; e < set.size(); ++e) enemies.back().push_back({set[e], (s16)(e + 1)});
    }
    const std::string f = zt::think_file(enemies);
    memcpy(dataThinkAdrGet(), f.data(), THINK_BUF_BYTES);
  }

  BattleRun r;
  std::string image;  // the disc of set_one_on
  std::string stdout_text;
  std::vector<std::string> calls;
};

TEST_F(BattleProc, AnEmptyBattleRunsEveryStepInOrderAndPrintsItsLines) {
  battle();
  // A won battle's victory step runs twice: the pose starts, then no unit is
  // busy; step 70 waits for the fade-out (two frames of delay, 32 steps of 4).
  const std::vector<std::string> want = {"00", "10", "15", "16", "20", "25", "30", "31", "35", "40",
                                         "45", "50", "51", "60", "60", "70", "80", "90", "100"};
  std::vector<std::string> once;
  size_t waits = 0;
  for (const std::string &step : steps()) {
    waits += step == "70";
    if (once.empty() || step != "70" || once.back() != "70") once.push_back(step);
  }
  EXPECT_EQ(once, want);
  EXPECT_GE(waits, 2u + 32u) << "the fade-out's frames";
  EXPECT_LE(waits, 2u + 32u + 2u);
  EXPECT_EQ(stdout_text.rfind("** Battle Start! **\n", 0), 0u) << stdout_text;
  EXPECT_NE(stdout_text.find("** map=3 monsSet=0/0 Think=0 cfEncount=0 cfEvent=0**\n"), std::string::npos);
  EXPECT_NE(stdout_text.find("** Exp = 0 Money = 0\n** Tp = 0 Ep = 0 Sp = 0\n"), std::string::npos);
  EXPECT_EQ(stdout_text.find("** Battle End! **\n"), stdout_text.size() - 18) << "printed once, last";
  EXPECT_EQ(battleRetCodeGet(), BAT_WON);
  EXPECT_EQ(GameLoopState.flags & FIELD_LEAVE, 0u);
  EXPECT_EQ(battle_proc_view_for_tests().seq, entryPhase00) << "ready for the next battle";
  // Nothing until the map is up, the scene until the result screen.
  const std::vector<std::string> setting_up = {"10", "15", "16", "20"}, result = {"80", "90", "100"};
  auto in = [](const std::vector<std::string> &v, const std::string &x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  for (const Frame &f : r.frames) {
    const s32 want_mode = in(result, f.next) ? BAT_DISP_RESULT : in(setting_up, f.next) ? BAT_DISP_NONE : BAT_DISP_SCENE;
    EXPECT_EQ(f.dispMode, want_mode) << f.next;
    EXPECT_EQ(f.objects_hooked, f.dispMode != BAT_DISP_RESULT) << "slot 6 until the teardown of step 70";
  }
  EXPECT_EQ(sRender.callback[6], nullptr);
  EXPECT_EQ(calls_of({"GameDefocusSet", "GameDefocusQuickSet"}),
            (std::vector<std::string>{"GameDefocusSet(-1, 0)"}))
      << "all defocus cleared once the battle is decided";
}

TEST_F(BattleProc, ThePartyTableDecidesTheUnitsAndTheStatusDisplayFollowsTheLastOne) {
  struct Case {
    s16 slot[3];
    std::vector<s16> units;  // in the party half, in order
  };
  const Case cases[] = {
      {{1, 0, 3}, {1, 3}}, {{1, 2, 3}, {1, 2, 3}}, {{0, 2, 0}, {2}}, {{5, 0, 0}, {5}}, {{0, 0, 0}, {}},
  };
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    for (int i = 0; i < 3; ++i) PartyDataGet()->slot[i].id = (u16)c.slot[i];
    // Each frame: the party units made so far, and whether the status
    // display was made yet.
    std::vector<std::pair<s32, bool>> seen;
    r.each = [&](int, const std::string &) {
      const bool shown = std::string(field_calls_for_tests()).find("menuStatDispCreate()") != std::string::npos;
      seen.push_back({unitNumGet(0), shown});
    };
    battle();
    const std::string what = std::to_string(c.slot[0]) + std::to_string(c.slot[1]) + std::to_string(c.slot[2]);
    EXPECT_EQ(kinds_in(0), c.units) << what;
    EXPECT_EQ(count_lines("** Create (ID="), c.units.size()) << what;
    EXPECT_EQ(calls_of({"menuStatDispCreate"}).size(), c.units.empty() ? 0u : 1u) << what;
    for (const auto &f : seen) EXPECT_EQ(f.second, !c.units.empty() && f.first == (s32)c.units.size()) << what;
    std::string party_steps;
    for (const std::string &s : steps())
      if (s == "25" || s == "26") party_steps += s + " ";
    std::string want;
    for (size_t i = 0; i < c.units.size(); ++i) want += "25 26 ";
    EXPECT_EQ(party_steps, want + "25 ") << what;
  }
}

TEST_F(BattleProc, AMonsterSetMakesItsEnemiesUpToFiveAndStopsAtAnIdOfZero) {
  struct Case {
    std::vector<s16> set1;
    s32 monsSet;
    std::vector<s16> units;
    s32 fought;  // the set the battle takes
  };
  const Case cases[] = {
      {{40, 41, 42, 43, 44}, 1, {40, 41, 42, 43, 44}, 1},
      {{40, 41, 42, 43, 44, 45}, 1, {40, 41, 42, 43, 44}, 1},
      {{50, 51, 0, 52}, 1, {50, 51}, 1},
      {{50}, 0, {33}, 0},
      {{50}, 2, {33}, 0},  // past the table: set 0
      {{50}, -1, {33}, 0},
  };
  enemy_models();
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    think_file({{33}, c.set1});
    monsSetNoSet(c.monsSet);
    battle();
    EXPECT_EQ(kinds_in(1), c.units) << c.monsSet;
    EXPECT_EQ(count_lines("** Create (ID="), c.units.size()) << c.monsSet;
    char line[96];
    snprintf(line, sizeof line, "** map=3 monsSet=%d/2 Think=0", c.fought);
    EXPECT_NE(stdout_text.find(line), std::string::npos) << stdout_text;
    snprintf(line, sizeof line, "** monsSet: over -> %d", c.monsSet);
    EXPECT_EQ(count_lines(line), c.fought == c.monsSet ? 0u : 1u) << stdout_text;
  }
  bat_tables_for_tests(nullptr);
}

TEST_F(BattleProc, AnEnemyListOutsideTheThinkFileGivesNoEnemies) {
  u8 *t = dataThinkAdrGet();
  const u16 table = 0x10, list = THINK_BUF_BYTES - 16;
  memcpy(t, &table, 2);
  memcpy(t + table, &list, 2);
  const s16 enemy = 40;
  memcpy(t + list, &enemy, 2);
  enemy_models();
  zt::StderrCapture err;
  battle();
  bat_tables_for_tests(nullptr);
  EXPECT_EQ(unitNumGet(1), 0);
  EXPECT_EQ(count_lines("** Create (ID="), 0u);
  EXPECT_NE(err.take().find("battle: monster set 0's enemy list at 0x3ff0 lies outside the think file; no enemies"),
            std::string::npos);
}

TEST_F(BattleProc, TheVictoryVoiceIsTheLastActorsOrARandomSpeakersOrNobodys) {
  struct Case {
    const char *what;
    s32 result;
    s16 kinds[3];
    bool dead[3];
    int last;  // party slot of the unit that acted last, -1 none
    std::vector<s16> speakers;  // the kinds that may speak
  };
  const Case cases[] = {
      {"the last actor", BAT_WON, {3, 5, 6}, {false, false, false}, 0, {3}},
      {"the last actor fell", BAT_WON, {3, 5, 9}, {true, false, false}, 0, {5}},
      {"kind 9 does not speak", BAT_WON, {9, 2, 7}, {false, false, false}, 0, {2, 7}},
      {"no last actor", BAT_WON, {2, 6, 0}, {false, false, false}, -1, {2, 6}},
      {"nobody can", BAT_WON, {9, 2, 0}, {false, true, false}, 0, {}},
      {"lost", BAT_LOST, {3, 5, 6}, {false, false, false}, 0, {}},
      {"escaped", BAT_ESCAPED, {3, 5, 6}, {false, false, false}, 0, {}},
  };
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    TestUnit units[3];
    for (int i = 0; i < 3; ++i)
      if (c.kinds[i]) units[i].make(c.kinds[i], c.dead[i] ? (u32)UNIT_F_DEAD : 0u);
    after_setup([&] {
      for (TestUnit &u : units)
        if (u.para.id) unitTblSet(0, &u.work);
    });
    battle_ctrl_decide_for_tests(c.result, c.last >= 0 ? &units[c.last].work : nullptr);
    const auto place = r.each;
    r.each = [&, place](int frame, const std::string &next) {
      place(frame, next);
      for (TestUnit &u : units) u.work.flags &= ~OBJ_F_BUSY;
    };
    battle();
    // The battle is decided in battleMain's first call; what follows is the victory.
    const std::vector<std::string> wins = calls_of({"dataSndSeLoad", "sndSeTransPlay"}, "battleMain()");
    if (c.speakers.empty()) {
      EXPECT_TRUE(wins.empty()) << c.what << ": " << testing::PrintToString(wins);
      continue;
    }
    ASSERT_EQ(wins.size(), 3u) << c.what << ": " << testing::PrintToString(wins);
    int kind = 0;
    ASSERT_EQ(sscanf(wins[0].c_str(), "dataSndSeLoad(%d, 25)", &kind), 1) << wins[0];
    EXPECT_NE(std::find(c.speakers.begin(), c.speakers.end(), kind), c.speakers.end()) << c.what << " " << kind;
    EXPECT_EQ(wins[1], "dataSndSeLoad2(" + std::to_string(kind) + ")");
    EXPECT_EQ(wins[2], "sndSeTransPlay(" + std::to_string(kind) + ", 25, 1)");
  }
}

TEST_F(BattleProc, TheStartVoiceIsARandomSpeakerOfThePartyLoadedBeforeTheEnemies) {
  TestUnit units[2];
  units[0].make(9);
  units[1].make(4);
  after_setup([&] {
    unitTblSet(0, &units[0].work);
    unitTblSet(0, &units[1].work);
  });
  // The units' victory poses end at once.
  const auto place = r.each;
  r.each = [&, place](int frame, const std::string &next) {
    place(frame, next);
    for (TestUnit &u : units) u.work.flags &= ~OBJ_F_BUSY;
  };
  battle();
  EXPECT_EQ(calls_of({"dataSndSeLoad", "sndSeTransPlay"}),
            (std::vector<std::string>{"dataSndSeLoad(4, 24)", "dataSndSeLoad2(4)", "sndSeTransPlay(4, 24, 1)",
                                      "dataSndSeLoad(4, 25)", "dataSndSeLoad2(4)", "sndSeTransPlay(4, 25, 1)"}));
}

TEST_F(BattleProc, TheMusicFollowsTheMapAndTheEventWordAndNoJingleOnTheLastBoss) {
  struct Case {
    s32 map;
    s32 event;
    s32 result;
    std::vector<std::string> music;
  };
  const Case cases[] = {
      {3, 0, BAT_WON, {"dataSndMuLoad(0)", "sndMuTransPlay(0)", "sndMuStop()", "sndMuTransPlay(1)", "sndMuStop()"}},
      {52, 0, BAT_WON, {"dataSndMuLoad(2)", "sndMuTransPlay(0)", "sndMuStop()", "sndMuStop()"}},
      {52, 0x08, BAT_WON, {"dataSndMuLoad(2)", "sndMuTransPlay(0)", "sndMuStop()", "sndMuStop()"}},
      {3, 0x08, BAT_LOST, {"dataSndMuLoad(1)", "sndMuTransPlay(0)", "sndMuStop()"}},
      {3, 0x18, BAT_LOST, {"dataSndMuLoad(0)", "sndMuTransPlay(0)", "sndMuStop()"}},
  };
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    mapNoSet(c.map);
    cfEventSet(c.event);
    battle_ctrl_decide_for_tests(c.result, nullptr);
    battle();
    EXPECT_EQ(calls_of({"dataSndMuLoad", "sndMu"}), c.music) << c.map << " " << c.event;
    EXPECT_EQ(lastBossBtlChk(), c.map == 52);
    EXPECT_EQ(bossBtlChk(), c.event == 0x08);
  }
}

TEST_F(BattleProc, WinsAndEscapesShowTheResultScreenUnlessTheEventWordSaysNo) {
  struct Case {
    s32 result;
    s32 event;
    bool shown;
  };
  const Case cases[] = {{BAT_WON, 0, true},      {BAT_ESCAPED, 0, true}, {BAT_LOST, 0, false},
                        {BAT_WON, 0x10, false}, {BAT_ESCAPED, 0x10, false}, {BAT_LOST, 0x10, false},
                        {BAT_WON, 0x20, true}};
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    cfEventSet(c.event);
    battle_ctrl_decide_for_tests(c.result, nullptr);
    battle();
    const std::vector<std::string> shown = {"SeisanInit()", "MBattleDestroy()", "SeisanMain()"};
    const std::vector<std::string> skipped = {"MBattleDestroy()"};
    EXPECT_EQ(calls_of({"SeisanInit", "SeisanMain", "MBattleDestroy"}),
              c.shown ? shown : skipped)
        << c.result << " " << c.event;
    const std::vector<std::string> tail = {"70", "80", "90", "100"};
    std::vector<std::string> s = steps();
    std::vector<std::string> ending(s.end() - (c.shown ? 4 : 2), s.end());
    EXPECT_EQ(ending, c.shown ? tail : (std::vector<std::string>{"70", "100"}));
    EXPECT_EQ(r.frames.back().dispMode, c.shown ? BAT_DISP_RESULT : BAT_DISP_NONE);
    EXPECT_EQ(stdout_text.find("** Exp = ") != std::string::npos, c.shown);
    EXPECT_EQ(battleRetCodeGet(), c.result);
  }
}

TEST_F(BattleProc, ExtraStepsRunTheSameStepsInFewerFramesAndAnEndInOneDrawsNothing) {
  battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
  battle();
  const std::vector<std::string> plain_calls = calls;
  const size_t plain_frames = r.frames.size();
  ASSERT_EQ(r.frames.back().next, "100") << "a plain battle draws the frame before its last step";

  // Battle speed: one extra step in each frame of the battle scene.
  SetUp();
  r = BattleRun{};
  battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
  zmodOpt()->battleSpeed = 1;
  battle();
  EXPECT_EQ(calls, plain_calls);
  EXPECT_LT(r.frames.size(), plain_frames);

  // Mashing during an action: three extra steps, the last step in one of them.
  SetUp();
  r = BattleRun{};
  battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
  zmodOpt()->mash = 1;
  // An action runs; the fade-out is taken as over at once, so that the end
  // comes in an extra step.
  r.each = [](int, const std::string &) {
    batCtrlGet()->exec = 3;
    fadeFlag = 1;
  };
  PadData[0].word1.held = ZGL_PAD_CIRCLE;
  battle();
  EXPECT_EQ(calls, plain_calls);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_NE(r.frames.back().next, "100") << "no frame drawn once an extra step ended the battle";
  EXPECT_EQ(stdout_text.find("** Battle End! **\n"), stdout_text.size() - 18);
  EXPECT_EQ(battle_proc_view_for_tests().seq, entryPhase00);
  EXPECT_EQ(PadData[0].word1.held, ZGL_PAD_CIRCLE) << "held words stay";
}

TEST_F(BattleProc, SoftResetEndsTheBattleAtAnyStepWithWinAndTheLeaveFlag) {
  const char *targets[] = {"10", "15", "16", "20", "25", "26", "30", "31", "35", "36",
                           "40", "45", "50", "51", "60", "70", "80", "90", "100"};
  for (const char *target : targets) {
    SetUp();
    r = BattleRun{};
    PartyDataGet()->slot[0].id = 1;
    think_file({{40}});
    battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
    cfEventSet(0);
    // A lost battle skips the result screen, which a reset at 80 or 90 needs.
    if (!strcmp(target, "80") || !strcmp(target, "90")) battle_ctrl_decide_for_tests(BAT_WON, nullptr);
    bool seen = false;
    r.each = [&](int, const std::string &next) {
      if (next != target || seen) return;
      seen = true;
      PadData[0].word2.held = ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_SELECT;
      PadData[0].word1.pressed = ZGL_PAD_START;
      field_calls_clear_for_tests();
    };
    battle();
    ASSERT_TRUE(seen) << target;
    EXPECT_EQ(r.frames.back().next, target) << "nothing ran after the reset";
    EXPECT_EQ(battleRetCodeGet(), BAT_WON) << target;
    EXPECT_EQ(GameLoopState.flags & FIELD_LEAVE, FIELD_LEAVE) << target;
    EXPECT_EQ(sRender.callback[6], nullptr) << target;
    EXPECT_EQ(calls_of({"MBattleDestroy", "MCamReleaseControl", "sndMuStop"}),
              (std::vector<std::string>{"MBattleDestroy()", "MCamReleaseControl()", "sndMuStop()"}))
        << target;
    EXPECT_EQ(battle_proc_view_for_tests().seq, entryPhase00);
  }
}

TEST_F(BattleProc, NoResetWithoutAllThreeHeldOrWithoutANewStart) {
  struct Case {
    u16 held, pressed;
  };
  const Case cases[] = {{ZGL_PAD_L1 | ZGL_PAD_R1, ZGL_PAD_START},
                        {ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_SELECT, 0},
                        {ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_CIRCLE}};
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
    r.each = [&](int frame, const std::string &) {
      if (frame != 2) return;
      PadData[0].word2.held = c.held;
      PadData[0].word1.pressed = c.pressed;
    };
    battle();
    EXPECT_EQ(steps().back(), "100") << c.held << " " << c.pressed;
    EXPECT_EQ(GameLoopState.flags & FIELD_LEAVE, 0u);
    EXPECT_EQ(battleRetCodeGet(), BAT_LOST);
  }
}

TEST_F(BattleProc, AWaitThatNeverEndsIsGivenUpAfter900FramesWithOneLine) {
  struct Case {
    const char *step;
    bool hidden_unit;
    const char *line;
  };
  const Case cases[] = {
      {"15", false, "battle: entryPhase15 waited 900 frames for reads; going on without them"},
      {"31", false, "battle: entryPhase31 waited 900 frames for reads; going on without them"},
      {"51", false, "battle: entryPhase51 waited 900 frames for reads; going on without them"},
      {"45", true, "battle: entryPhase45 waited 900 frames for effect loads and hidden units; going on without them"},
  };
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    sActor body{};
    body.flags = 0x8;
    TestUnit unit;
    unit.make(9);
    unit.work.work[0] = (u32)(uintptr_t)&body;
    r.each = [&](int frame, const std::string &next) {
      if (frame == 0 && c.hidden_unit) unitTblSet(1, &unit.work);
      // A read that never completes, issued by the step before.
      if (!c.hidden_unit && next == c.step && dataCdSync() == 0) battle_load_pending_for_tests(1);
    };
    zt::StderrCapture err;
    battle();
    const std::string log = err.take();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(log.find(c.line), log.rfind(c.line)) << "once";
    int frames = 0;
    for (const std::string &s : steps()) frames += s == c.step;
    EXPECT_EQ(frames, BATTLE_WAIT_FRAMES + 1) << c.step;
    EXPECT_EQ(steps().back(), "100") << "the battle went on";
    battle_load_pending_for_tests(0);
  }
}

TEST_F(BattleProc, TheClocksSecondsAdvanceTheRandomGeneratorBeforeTheBattle) {
  struct Case {
    u8 bcd_seconds;
    int draws;
  };
  const Case cases[] = {{0x00, 0}, {0x07, 700 & 0xFF}, {0x59, 5900 & 0xFF}, {0x32, 3200 & 0xFF}};
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    ReadClockInterval = 5;  // the clock read last stands
    PresentTime[1] = c.bcd_seconds;
    iRandSeed[0] = 0x1234;
    iRandSeed[1] = 0;
    for (int i = 0; i < c.draws; ++i) zglSRand();
    const u32 want[2] = {iRandSeed[0], iRandSeed[1]};
    iRandSeed[0] = 0x1234;
    iRandSeed[1] = 0;
    // Lost: the result screen's background draws noise of its own.
    battle_ctrl_decide_for_tests(BAT_LOST, nullptr);
    battle();
    EXPECT_EQ(iRandSeed[0], want[0]) << c.draws;
    EXPECT_EQ(iRandSeed[1], want[1]) << c.draws;
  }
}

TEST_F(BattleProc, TheCameraIsTakenAndGivenBackOnlyWhileTheFlagIsSet) {
  for (s32 flag : {1, 0}) {
    SetUp();
    r = BattleRun{};
    cameraFlagSet(flag);
    battle();
    EXPECT_EQ(cameraFlagGet(), flag);
    const std::vector<std::string> both = {"MCamTakeControl()", "MCamReleaseControl()"};
    EXPECT_EQ(calls_of({"MCamTakeControl", "MCamReleaseControl"}), flag ? both : std::vector<std::string>{});
  }
}

TEST_F(BattleProc, EncounterBitsStartTheirEffectsWhenTheBattleProperBegins) {
  struct Case {
    s32 word;
    std::vector<std::string> effects;
  };
  const Case cases[] = {{0, {}},
                        {0x01, {"scCreateScript(2626)"}},
                        {0x06, {"scCreateScript(2627)", "scCreateScript(2628)"}},
                        {0xFF, {"scCreateScript(2626)", "scCreateScript(2627)", "scCreateScript(2628)"}}};
  for (const Case &c : cases) {
    SetUp();
    r = BattleRun{};
    cfEncountSet(c.word);
    battle();
    // Through the effect system to its interpreter.
    EXPECT_EQ(calls_of({"scCreateScript"}), c.effects) << c.word;
    // Bit 0 starts the event timer.
    if (c.word & 1) {
      EXPECT_TRUE(called("menuTimeSet(1)")) << c.word;
    }
  }
}

TEST_F(BattleProc, SelectPLKeepsThePreferredSpeakerOrDrawsAmongThePartysSpeakers) {
  TestUnit units[3];
  units[0].make(2);
  units[1].make(8);
  units[2].make(6, UNIT_F_DEAD);
  for (TestUnit &u : units) unitTblSet(0, &u.work);
  EXPECT_EQ(selectPL(&units[0].work), &units[0].work);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(selectPL(&units[2].work), &units[0].work) << "the only one of kinds 1-7 alive";
  units[0].para.ST[5] = 0x4000;  // cannot act
  EXPECT_EQ(selectPL(nullptr), nullptr);
  units[1].work.flags |= UNIT_F_DEAD;
  units[0].work.flags |= UNIT_F_DEAD;
  EXPECT_EQ(selectPL(&units[1].work), nullptr) << "nobody of the party lives";
}

// The game's first set-up and a battle on the synthetic disc, with the CD
// step turning each frame as its thread does: the data file is read whole,
// the battle's files are queued and counted down, and the battle ends; with
// the test variable's missing file too.
TEST_F(BattleProc, OnTheDiscTheFirstSetUpReadsTheDataFileAndABattleQueuesItsReads) {
  const std::string image = zt::game_disc_image(zt::game1_disc());
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "with a missing file" : "all files there");
    if (missing) setenv("ZORV_PC_TEST_NB_MISSING", "1", 1);
    battle_load_forget_env_for_tests();
    zt_cd::boot_cd(image);
    zt::StdoutCapture first;
    entryFirstInit();
    const std::string first_text = first.take();
    EXPECT_NE(first_text.find("** read: data\\keldrosa\\batdat.bin / " +
                              std::to_string(zt::keldrosa_batdat().size()) + "\n"),
              std::string::npos)
        << first_text;
    EXPECT_EQ(mapNoGet(), 1);
    r.each = [](int, const std::string &) {
      for (int i = 0; i < 8; ++i) zgl_cd_turn();
    };
    zt::StderrCapture err;
    battle();
    const std::string err_text = err.take();
    EXPECT_NE(stdout_text.find("** NBread: (1) data\\keldrosa\\stat\\stat.ztx = "), std::string::npos)
        << stdout_text;
    EXPECT_NE(stdout_text.find("** NBread: end 0 *\n"), std::string::npos) << stdout_text;
    EXPECT_EQ(stdout_text.find("** Battle End! **\n"), stdout_text.size() - 18) << stdout_text;
    EXPECT_EQ(err_text.find("waited 900 frames"), std::string::npos) << err_text;
    EXPECT_EQ(dataCdSync(), 0);
    EXPECT_EQ(missing, stdout_text.find("** NBread: err -2\n") != std::string::npos) << stdout_text;
    EXPECT_EQ(battleRetCodeGet(), BAT_WON);
    zt_cd::leave_cd();
    unsetenv("ZORV_PC_TEST_NB_MISSING");
    battle_load_forget_env_for_tests();
    r = BattleRun{};
    SetUp();
  }
}

// The synthetic disc's battle: the party table's two characters and the
// monster set's two enemies are made as units at their table points (the
// enemies mirrored, facing the party), fade in through the battle start,
// and the arena's model from the map file is entered each frame of the
// scene; the battle still ends at once.
TEST_F(BattleProc, OnTheDiscThePartyAndTheMonsterSetStandInTheArena) {
  const std::string image = zt::game_disc_image(zt::game1_disc());
  zt_cd::boot_cd(image);
  {
    zt::StdoutCapture first;
    entryFirstInit();
  }
  // What the field's map set-up hands the battle: the map's think file.
  const std::string think = zt::keldrosa_think();
  for (const zt::ArcFile &f : zt::keldrosa_files()) {
    if (f.path == "keldrosa/think/think000.bin") {
      ASSERT_EQ(f.data, think) << "the disc's monster set";
    }
  }
  memcpy(dataThinkAdrGet(), think.data(), THINK_BUF_BYTES);
  mapNoSet(1);
  const sPartySlot party[2] = {{1, 1, 0}, {2, 2, 0}};
  memcpy(PartyDataGet()->slot, party, sizeof party);
  enemy_models();
  ASSERT_NE(zt::nml_rig_camera(0, {0, 6, 20, 1}), nullptr);
  // Each frame: where the units stand, and whether the arena was entered.
  struct Seen {
    s16 id;
    f32 x, z, facing;
  };
  std::map<s16, Seen> stood;
  // The frames each unit was first seen, first shown and first opaque.
  struct Fade {
    int seen = -1, shown = -1, opaque = -1;
    f32 alpha_shown = -1.0f;
  };
  std::map<s16, Fade> fades;
  bool arena = false;
  r.each = [&](int frame, const std::string &) {
    for (int i = 0; i < 8; ++i) zgl_cd_turn();
    for (s32 i = 0; i < UNIT_SLOTS; ++i)
      if (const sObjWork *u = unitPtrGet(i))
        if (const sActor *b = unit_body(u)) {
          stood.emplace(unit_para(u)->id, Seen{unit_para(u)->pos, b->position.x, b->position.z, b->rotation[1]});
          Fade &f = fades[unit_para(u)->id];
          if (f.seen < 0) f.seen = frame;
          if (f.shown < 0 && !(b->flags & ACT_F_HIDDEN)) f.shown = frame, f.alpha_shown = b->filter[0];
          if (f.opaque < 0 && b->filter[0] == 1.0f) f.opaque = frame;
        }
    const u8 *map = dataMapLoadAdrGet();
    for (s32 k = 0; k < nml::s_nModel; ++k)
      arena |= (const u8 *)nml::s_apModelLayout[k]->model == map + zt::header_word(zt::arena_map(zt::keldrosa_camera()), 2);
  };
  battle();
  bat_tables_for_tests(nullptr);
  zt_cd::leave_cd();
  for (s16 id : {1, 2, 40, 41})
    EXPECT_NE(stdout_text.find("** Create (ID=" + std::to_string(id) + ") U="), std::string::npos) << id << stdout_text;
  ASSERT_EQ(stood.size(), 4u) << stdout_text;
  struct Want {
    s16 id, pos;
    f32 facing;
  };
  const f32 pi = 3.14159265f;
  for (const Want &w : {Want{1, 1, 1.5f * pi}, Want{2, 2, 1.5f * pi}, Want{40, -2, pi / 2}, Want{41, -3, pi / 2}}) {
    const Seen &s = stood[w.id];
    const BatPos *at = dataPosTblGet(w.pos);
    EXPECT_EQ(s.id, w.pos) << w.id;
    EXPECT_EQ(s.x, w.pos < 0 ? -at->x : at->x) << w.id;
    EXPECT_EQ(s.z, at->z) << w.id;
    EXPECT_NEAR(s.facing, w.facing, 1e-6f) << w.id;
  }
  // The battle start fades every unit in from hidden: the party's to full
  // opacity ten frames after it shows, the enemies' after their delay.
  for (s16 id : {1, 2, 40, 41}) {
    const Fade &f = fades[id];
    EXPECT_GT(f.shown, f.seen) << "hidden when made: " << id;
    EXPECT_EQ(f.alpha_shown, 0.0f) << id;
  }
  for (s16 id : {1, 2}) EXPECT_EQ(fades[id].opaque, fades[id].shown + 10) << id;
  EXPECT_TRUE(arena) << "the arena's model entered while the scene shows";
  EXPECT_EQ(stdout_text.find("** Battle End! **\n"), stdout_text.size() - 18) << stdout_text;
  EXPECT_EQ(battleRetCodeGet(), BAT_WON);
}

// Monster set 1 of the synthetic disc: kind 10, a foe with a model, is
// fought by kind 1 until it falls, and the battle is won.
TEST_F(BattleProc, OnTheDiscMonsterSetOneIsFoughtAndWon) {
  set_one_on(zt::game1_disc());
  fight_kind_one();
  zt_cd::leave_cd();
  // The foe chooses by its attack script (at 0x1000), its set's scripts
  // print their lines.
  EXPECT_EQ(zt::missing_in_order(stdout_text, {"** Create (ID=10) U=", "** thinkInit ** 1", zt::KELDROSA_SET1_INIT,
                                                "** Pick=", "(ID=10)", "** thinkTurnStart ** 1",
                                                "** think Atk (3) ** 1000\n", "R16 = 3\n", "** DMG1:hitAtr=1", "** Pick=", "(ID=1)",
                                                "** thinkTurnStart ** 1", "R16 = 0\n", "** DMG1:hitAtr=1",
                                                "** DEAD! ->10 /TID=3\n",
                                                "** Remove (10) U=", "** PL Win!\n", "** Exp = 0 Money = 0\n",
                                                "** Battle End! **\n"}),
            "")
      << stdout_text;
  EXPECT_EQ(battleRetCodeGet(), BAT_WON);
}

// A fought battle's gains on the disc's files: kind 40 (given a model row)
// falls to kind 1; its experience, points, money and sure rare drop are
// logged, and the result (set up before the lines) puts them into the
// party records (a level-up) and the inventory.
TEST_F(BattleProc, AFoughtBattlesGainsReachThePartyRecordsAndTheInventory) {
  const std::string image = zt::game_disc_image(zt::game1_disc());
  zt_cd::boot_cd(image);
  {
    zt::StdoutCapture first;
    entryFirstInit();
  }
  zt::BatDat d;
  d.set(zt::BAT_UNIT_INIT, 1, 0, 120, 2);
  d.set(zt::BAT_UNIT_INIT, 1, 20, 1, 1);
  d.set(zt::BAT_NORM_INIT, 1, 0, 3, 2);
  d.technique(3, 1, 20);
  d.set(zt::BAT_UNIT_INIT, 40, 0, 3, 2);  // a foe of 3 HP
  d.set(zt::BAT_NORM_INIT, 40, 0, 3, 2);
  d.set(zt::BAT_GAIN, 40, 0, 30, 4);   // experience
  d.set(zt::BAT_GAIN, 40, 4, 70, 4);   // money
  d.set(zt::BAT_GAIN, 40, 8, 4, 1);    // TP
  d.set(zt::BAT_GAIN, 40, 12, 100, 1);  // a sure rare drop
  d.set(zt::BAT_GAIN, 40, 17, 7, 1);   // item 7
  // and the normal drop the same item: one 100 % chance misses once in 101
  // fights (`rnd(100)` draws 0 to 100), both once in 10,201.
  d.set(zt::BAT_GAIN, 40, 11, 100, 1);
  d.set(zt::BAT_GAIN, 40, 16, 7, 1);
  d.set(zt::BAT_EXP, 2, 0, 100, 4);
  const std::string bytes = d.bytes();
  bat_data_set_for_tests(bytes.data(), (u32)bytes.size());
  dataPlUnitInit();
  memset(itmBox, 0, sizeof itmBox);
  moneyBox[0] = moneyBox[1] = 0;
  think_file({{40}});
  monsSetNoSet(0);
  mapNoSet(1);
  enemy_models();
  zmodOptDefaults(zmodOpt());  // the boot may have taken other options
  fight_kind_one();
  bat_tables_for_tests(nullptr);
  zt_cd::leave_cd();
  // The event timer moves on every cycle: a fight of a few misses can end
  // on its bonus, which multiplies the points (and says by how much).
  int mul = 1;
  std::smatch m;
  if (std::regex_search(stdout_text, m, std::regex("\\*\\* POINT up: EventTimer B \\(x([0-9]+)\\)\n")))
    mul = std::stoi(m[1].str());
  const std::string points = "** Tp = " + std::to_string(4 * mul) + " Ep = 0 Sp = 0\n";
  EXPECT_EQ(zt::missing_in_order(stdout_text, {"** DEAD! ->40 /TID=3\n", "** PL Win!\n", "Lv UP! (ID=1) 2\n",
                                                "** Exp = 30 Money = 70\n", points,
                                                "** 0: grp=0 item=7\n", "** Battle End! **\n"}),
            "")
      << stdout_text;
  EXPECT_EQ(plChaData[0].exp, 30);
  EXPECT_EQ(plChaData[0].TPts, 4 * mul);
  EXPECT_EQ(orgData[0].LV, 2);
  EXPECT_EQ(dataMoneyBoxChk(), 70);
  EXPECT_EQ(dataItmBoxChk(7), 1);
  bat_data_set_for_tests(nullptr, 0);
}

class BattleTeardown : public BattleProc {
 protected:
  void SetUp() override {
    BattleProc::SetUp();
    zt::fake_tsd_install();
    GameLoopState.player = nullptr;
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
  }
  void TearDown() override {
    zt::fake_tsd_settle();
    BattleProc::TearDown();
  }
};

TEST_F(BattleTeardown, SendsTheBattleBanksEmptyStopsBankZeroAndUnhooksTheObjects) {
  u8 bank[256] = {'s', 'w', 'd', 'm'}, effects[64] = {'s', 'e', 'd', 's'};
  const u32 bank_size = sizeof bank, effects_size = sizeof effects;
  memcpy(bank + 8, &bank_size, 4);
  memcpy(effects + 8, &effects_size, 4);
  for (s32 slot : {0, 1, 14, 15}) {
    const u16 id = (u16)(0x40 + slot);
    memcpy(bank + 18, &id, 2);
    ASSERT_GE(zglSoundSendEffect(bank, effects, slot), 0) << slot;
  }
  ASSERT_TRUE(zt::fake_tsd_settle());
  const sSoundSlot kept0 = SoundWork.effect[0], kept15 = SoundWork.effect[15];
  ASSERT_NE(kept0.data, ZGL_SOUND_NONE);
  zt::fake_tsd_clear_calls();
  sRender.callback[6] = [](ZglPacket *) {};
  battleProcEnd();
  ASSERT_TRUE(zt::fake_tsd_settle());
  for (s32 slot = 1; slot <= 14; ++slot) {
    EXPECT_EQ(SoundWork.effect[slot].bank, ZGL_SOUND_NONE) << slot;
    EXPECT_EQ(SoundWork.effect[slot].data, ZGL_SOUND_NONE) << slot;
  }
  EXPECT_EQ(SoundWork.effect[0].data, kept0.data);
  EXPECT_EQ(SoundWork.effect[15].bank, kept15.bank);
  const std::vector<zt::FakeTsdCall> c = zt::fake_tsd_calls();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back().fno, 122) << "the effect file of bank 0 stopped last";
  EXPECT_EQ(c.back().head.word[0], kept0.data);
  int disposed_banks = 0;
  for (const zt::FakeTsdCall &call : c) disposed_banks += call.fno == 34;
  EXPECT_EQ(disposed_banks, 2) << "the waves of banks 1 and 14";
  EXPECT_EQ(sRender.callback[6], nullptr);
}

// On the synthetic disc kind 1 and the foe fight with technique 3, whose
// effect (2150, a fixture file under "esd/") plays its sound key at once:
// each technique's effect sends the sound of the bank in slot 1 (set each
// frame, as a battle's loaded bank would stand there) to the driver once.
TEST_F(BattleTeardown, OnTheDiscATechniquesEffectSendsItsSoundKeyToTheDriver) {
  constexpr int EFFECT = 2150;
  constexpr s32 TECH_SOUND_SLOT = zt::TECH_EFFECT_SOUND >> 16;
  constexpr u16 BANK = 0x40;
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : files)
    if (f.path == "keldrosa/batdat.bin") zt::set_tech_effect(f.data, 3, EFFECT);
  zt::put_files(files, zt::tech_effect_files(EFFECT, "b_tec"));
  set_one_on(disc);
  ASSERT_TRUE(zt::fake_tsd_settle());
  zt::fake_tsd_clear_calls();
  // The frame's sound packets go out as the frame's draw sends them.
  fight_kind_one([] {
    SoundWork.effect[TECH_SOUND_SLOT].bank = BANK;
    zglSendSePacket();
  });
  zt_cd::leave_cd();
  ASSERT_TRUE(zt::fake_tsd_settle());
  EXPECT_EQ(zt::missing_in_order(stdout_text, {"** think Atk (3) ** 1000\n", "** DEAD! ->10 /TID=3\n", "** PL Win!\n"}),
            "")
      << stdout_text;
  int played = 0;
  for (const zt::FakeTsdCall &c : zt::fake_tsd_calls())
    played += c.fno == 112 && c.head.word[0] == ((u32)BANK << 16 | (u32)(zt::TECH_EFFECT_SOUND & 0xFFFF));
  EXPECT_EQ(played, 2) << "the foe's technique and kind 1's";
}

}  // namespace

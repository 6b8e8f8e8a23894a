// The result screen: closed at once with nobody to show, the counting's
// states and sounds with the confirm button from a double, the item page's
// entries and full mark, and the clear time's cap.
#include "game2/battle/result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_turn_rig.h"
#include "game2/battle/batdat.h"
#include "game2/engine/render.h"
#include "game2/field/resource.h"

namespace {

s32 frames = 0;
std::vector<u32> sounds;
const ResultCalls kCounting = {[] { ++frames; }, [](u32 code) { sounds.push_back(code); }};

struct ResultScreen : zt::BattleTurnRig {
  BattleResultEntry entries[RESULT_ENTRIES] = {};
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    frames = 0;
    sounds.clear();
    result_calls_for_tests(&kCounting);
    battleResultState = RESULT_ROWS_APPEAR;
    battleResultStateTimer = 0;
    battleResultEntryCount = 0;
    dataBoxClearAll();
  }
  void TearDown() override {
    result_calls_for_tests(nullptr);
    battleResultEntries = nullptr;
    dataBoxClearAll();
    zt::BattleTurnRig::TearDown();
  }
  // Steps from `state` with confirm held or not until the state changes:
  // how many frames it took (0: not within `most`).
  static s32 frames_in(s32 state, bool held, s32 most, s32 rewards = 1) {
    battleResultState = state;
    battleResultStateTimer = 0;
    for (s32 i = 1; i <= most; ++i)
      if (battle_result_step(held, false, false, false, 0, rewards) != state) return i;
    return 0;
  }
};

TEST_F(ResultScreen, WithNoMemberFightingItClosesAtOnce) {
  GameResourceInit(0x00900040, 0x300000);  // the work area the disc arena takes
  zt::StderrCapture said;
  battleResultScene(0);
  const std::string text = said.take();
  EXPECT_EQ(text.find("result screen shown"), std::string::npos) << text;
  EXPECT_EQ(frames, 1) << "the one frame before the rewards are shared";
  EXPECT_NE(text.find("battle: rewards: 0 experience"), std::string::npos) << text;
}

// The screen's frames start from a screen cleared to black (the field's
// clear may be depth only, or skipped under the battle): a count's digits
// change width, and the last frame's would stay under the next's.
TEST_F(ResultScreen, ItsFramesStartFromAClearedScreenAndTheCallersClearComesBack) {
  GameResourceInit(0x00900040, 0x300000);
  const sClearEnv original = ClearEnv;
  const u32 original_rgba = zgl_render_clear_rgba();
  const u8 original_skip = zglRenderClearSkip;
  zglRenderClearFrame();
  const u128 frame_test = ClearEnv.test;
  zglRenderClearColor(0x80204060u);
  zglRenderClearDepth();
  zglRenderClearSkipOn();
  const sClearEnv caller = ClearEnv;
  struct Seen {
    u128 test;
    u32 rgba;
    u8 skip;
  };
  static Seen seen;
  seen = {};
  static const ResultCalls looking = {[] { seen = {ClearEnv.test, zgl_render_clear_rgba(), zglRenderClearSkip}; },
                                      [](u32) {}};
  result_calls_for_tests(&looking);
  battleResultScene(0);
  EXPECT_EQ(memcmp(&seen.test, &frame_test, sizeof frame_test), 0) << "the frame cleared, not only its depth";
  EXPECT_EQ(seen.rgba, 0x80000000u) << "to black";
  EXPECT_EQ(seen.skip, 0) << "the clear not skipped";
  EXPECT_EQ(memcmp(&ClearEnv, &caller, sizeof caller), 0) << "the caller's clear back";
  EXPECT_EQ(zglRenderClearSkip, 1);
  zglRenderClearColor(original_rgba);
  ClearEnv = original;
  zglRenderClearSkip = original_skip;
}

TEST_F(ResultScreen, TheCountingTakesItsFramesAndSounds) {
  struct Case {
    const char *what;
    s32 score_max;
    bool held;
    s32 rewards;
    s32 least, most;  // frames until the totals
    size_t ticks_least, ticks_most;
  };
  const Case cases[] = {
      {"nothing gained: state 1 ends on its second frame, silent", 1, false, 0, 2, 2, 0, 0},
      {"held, small gains: about 32 frames", 1000, true, 1000, 30, 33, 7, 8},
      {"held, large gains: about 32 frames too", 9999999, true, 9999999, 30, 33, 7, 8},
      {"not held: a frame a point", 50, false, 50, 51, 51, 12, 13},
  };
  for (const Case &c : cases) {
    sounds.clear();
    battleResultScoreMax = c.score_max;
    const s32 n = frames_in(RESULT_COUNTING, c.held, 20000000, c.rewards);
    EXPECT_GE(n, c.least) << c.what;
    EXPECT_LE(n, c.most) << c.what;
    EXPECT_EQ(battleResultState, RESULT_TOTALS) << c.what;
    EXPECT_EQ(battleResultStateTimer, c.score_max) << c.what;
    EXPECT_GE(sounds.size(), c.ticks_least) << c.what;
    EXPECT_LE(sounds.size(), c.ticks_most) << c.what;
  }
}

TEST_F(ResultScreen, TheRowsWaitForTheButtonsReleaseOrTheirFrames) {
  EXPECT_EQ(frames_in(RESULT_ROWS_APPEAR, true, 1000), 181) << "held and never released: 180 frames";
  battleResultState = RESULT_ROWS_APPEAR;
  battleResultStateTimer = 0;
  sounds.clear();
  EXPECT_EQ(battle_result_step(false, false, false, true, 0, 5), RESULT_COUNTING) << "a release";
  EXPECT_EQ(sounds.size(), 1u) << "the first tick";
  // Totals: a level gained sounds three times, once; the item page follows.
  battleResultEntryCount = 1;
  battleResultState = RESULT_TOTALS;
  sounds.clear();
  EXPECT_EQ(battle_result_step(false, false, false, false, 2, 5), RESULT_TOTALS);
  EXPECT_EQ(battle_result_step(false, false, false, false, 2, 5), RESULT_TOTALS);
  EXPECT_EQ(sounds.size(), 3u);
  EXPECT_EQ(battle_result_step(true, true, false, false, 2, 5), RESULT_ITEMS);
  EXPECT_EQ(battle_result_step(true, true, false, false, 2, 5), RESULT_DONE);
}

TEST_F(ResultScreen, CopiesOfOneItemMakeOneEntryMarkedFullWhenTheBoxWouldReachAHundred) {
  battleResultEntries = entries;
  struct Case {
    const char *what;
    s32 held;  // already in the box
    s32 full;
  };
  // Eight copies (the most one battle drops): 92 held make 100.
  const Case cases[] = {{"91 held: 99 in all", 91, 0}, {"92 held: 100 in all", 92, 1}};
  for (const Case &c : cases) {
    dataBoxClearAll();
    for (s32 i = 0; i < c.held; ++i) dataBoxInc(1, 5);
    BattleRewards r = {};
    for (s32 i = 0; i < BATTLE_DROPS; ++i) r.category[i] = 1, r.index[i] = 5;
    r.drops = BATTLE_DROPS;
    ASSERT_EQ(battleResultBuildEntries(&r), 1) << c.what;
    EXPECT_EQ(entries[0].count, BATTLE_DROPS) << c.what;
    EXPECT_EQ(entries[0].full, c.full) << c.what;
  }
  // A count past the eight drops the total holds reads only those eight,
  // and never more entries than the page's rows.
  BattleRewards r = {};
  for (s32 i = 0; i < BATTLE_DROPS; ++i) r.category[i] = 1 + i % 4, r.index[i] = 1 + i;
  r.drops = 12;
  EXPECT_EQ(battleResultBuildEntries(&r), BATTLE_DROPS);
}

TEST_F(ResultScreen, AClearTimeAboveNinetyNineHoursShowsNinetyNineFiftyNineFiftyNine) {
  struct Case {
    s32 frames, h, m, s;
  };
  const Case cases[] = {{0, 0, 0, 0}, {3723 * 30 + 29, 1, 2, 3}, {RESULT_CLEAR_FRAMES_MAX, 99, 59, 59},
                        {RESULT_CLEAR_FRAMES_MAX + 5000000, 99, 59, 59}};
  for (const Case &c : cases) {
    s32 h, m, s;
    battle_result_clear_time(c.frames, &h, &m, &s);
    EXPECT_EQ(h, c.h) << c.frames;
    EXPECT_EQ(m, c.m) << c.frames;
    EXPECT_EQ(s, c.s) << c.frames;
  }
}

}  // namespace

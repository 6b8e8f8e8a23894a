// The game-over choice on doubles: where the cursor starts after a lost
// battle and after a scripted game over, the wrap of UP and DOWN over the
// rows each may reach, the choice returned.
#include "game2/field/screens.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "platform/console/gs_lib.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"

namespace {

std::vector<u16> script;  // the pad by frame after the fade
u32 frame_no = 0;
std::vector<u32> sounds;

GameOverCalls doubles() {
  return {[] { ++frame_no; },
          [] { return frame_no < script.size() ? script[frame_no] : (u16)ZGL_PAD_CIRCLE; },
          [] { return frame_no < script.size() ? script[frame_no] : (u16)0; },
          [](u32 key) { sounds.push_back(key); }};
}

TEST(Game2GameOver, TheCursorStartsOnRetryAfterABattleAndOnLoadSaveOtherwiseAndWraps) {
  constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, C = ZGL_PAD_CIRCLE;
  static const struct {
    s32 from_battle;
    std::vector<u16> keys;
    s32 choice;
    u32 cursor_sounds;
  } cases[] = {
      {1, {C}, GAME_OVER_RETRY, 0},
      {0, {C}, GAME_OVER_LOAD, 0},
      {0, {U, C}, GAME_OVER_TITLE, 1},          // UP on Load Save wraps to Return to Title
      {0, {D, D, C}, GAME_OVER_LOAD, 2},        // DOWN past Return to Title back to Load Save
      {0, {U, U, U, C}, GAME_OVER_TITLE, 3},    // Retry and Open Menu never reached
      {1, {U, C}, GAME_OVER_TITLE, 1},
      {1, {D, D, C}, GAME_OVER_LOAD, 2},
      {1, {D, D, D, D, C}, GAME_OVER_RETRY, 4},
  };
  const GameOverCalls c = doubles();
  game_over_calls_for_tests(&c);
  for (const auto &k : cases) {
    // 32 frames of fade take no input.
    script.assign(32, ZGL_PAD_CIRCLE | ZGL_PAD_UP);
    for (u16 key : k.keys) {
      script.push_back(key);
      script.push_back(0);
    }
    frame_no = 0;
    sounds.clear();
    zt::StderrCapture cap;
    EXPECT_EQ(GameOverChoice(k.from_battle), k.choice) << k.from_battle << " " << k.keys.size();
    u32 moves = 0;
    for (u32 s : sounds) moves += s == 0x1000001;
    EXPECT_EQ(moves, k.cursor_sounds);
    EXPECT_EQ(sounds.back(), 0x1000002u);
  }
  game_over_calls_for_tests(nullptr);
}

TEST(Game2GameOver, EachStepStaysWithinTheRowsItMayReach) {
  for (s32 lowest : {0, 2})
    for (s32 cursor = lowest; cursor <= 3; ++cursor)
      for (u16 key : {(u16)ZGL_PAD_UP, (u16)ZGL_PAD_DOWN, (u16)0}) {
        const s32 to = game_over_cursor_step(cursor, lowest, key);
        EXPECT_GE(to, lowest);
        EXPECT_LE(to, 3);
        if (!key) EXPECT_EQ(to, cursor);
      }
}

// A paused field frame through the frame step and the GS: the pause hook
// darkens the whole frame once, then leaves its slot for the next paused
// frame to set again.
TEST(Game2Pause, TheHookDarkensTheFrameOnceAndClearsItself) {
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  zglRenderInit();
  zgl_font_reset_for_tests();
  zglRenderVSyncInterval = 1;
  zglRenderClearColor(0x80C08040u);
  auto frame = [] {
    const u32 page = sRender.sRenderDispfbBase;
    zglRenderMove();
    sceGsSyncPath(0, 0);
    return zt::live_gs_read_rgb(page * 32, 8, 512, 448, 0, 0);
  };
  pauseStart();
  EXPECT_EQ(pauseDrawHook, &pauseDrawTitleHook);
  const std::vector<u8> paused = frame();
  EXPECT_EQ(pauseDrawHook, nullptr) << "the hook runs once";
  const std::vector<u8> after = frame();
  ASSERT_EQ(paused.size(), 512u * 448 * 3);
  const u8 clear[3] = {0x40, 0x80, 0xC0};
  for (size_t i = 0; i < paused.size(); i += 3 * 97)
    for (int k = 0; k < 3; ++k) {
      ASSERT_NEAR(paused[i + k], clear[k] * 48 / 128, 2) << "darkened at pixel " << i / 3;
      ASSERT_EQ(after[i + k], clear[k]) << "the next frame, not paused, as it is";
    }
}

}  // namespace


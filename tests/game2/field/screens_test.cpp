// The game-over choice on doubles: where the cursor starts after a lost
// battle and after a scripted game over, the wrap of UP and DOWN over the
// rows each may reach, the choice returned.
#include "game2/field/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "platform/console/gs_lib.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "game2/engine/live_render.h"

namespace {

std::vector<u16> script;  // the pad by frame after the fade
u32 frame_no = 0;
std::vector<u32> sounds;
std::vector<std::string> music;
std::vector<s32> saves;

GameOverCalls doubles() {
  return {[] { ++frame_no; },
          [] { return frame_no < script.size() ? script[frame_no] : (u16)ZGL_PAD_CIRCLE; },
          [] { return frame_no < script.size() ? script[frame_no] : (u16)0; },
          [](u32 key) { sounds.push_back(key); },
          [](const char *name) { music.push_back(name ? name : "(stop)"); },
          [](s32 from_title) {
            saves.push_back(from_title);
            return 0;
          }};
}

// The screens draw into the frame packet and copy frames through the GS.
void screens_live() {
  game2_live_render();
  zgl_font_reset_for_tests();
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
  screens_live();
  const GameOverCalls c = doubles();
  game_over_calls_for_tests(&c);
  for (const auto &k : cases) {
    // A frame for the picture, then 32 of fade take no input.
    script.assign(33, ZGL_PAD_CIRCLE | ZGL_PAD_UP);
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

// The game-over music plays while the choice is shown and stops after it.
TEST(Game2GameOver, ItsMusicPlaysAndStopsWhenChosen) {
  screens_live();
  const GameOverCalls c = doubles();
  game_over_calls_for_tests(&c);
  script.clear();
  frame_no = 0;
  music.clear();
  zt::StderrCapture cap;
  GameOverChoice(0);
  EXPECT_EQ(music, (std::vector<std::string>{"203_game_over", "(stop)"}));
  game_over_calls_for_tests(nullptr);
}

// The intermission and the game end: CIRCLE saves; CROSS asks again, where
// CIRCLE goes on without saving and CROSS goes back to the first question;
// an intermission right after a load is skipped; a save at an intermission
// resumes in the next scene.
TEST(Game2Intermission, TheOfferToSaveAndItsConfirmation) {
  screens_live();
  constexpr u16 C = ZGL_PAD_CIRCLE, X = ZGL_PAD_CROSS;
  static const struct {
    bool game_end;
    s16 resume;
    std::vector<u16> keys;  // one a frame once the question shows
    u32 saves;
  } cases[] = {
      {false, 0, {C}, 1},
      {false, 0, {X, C}, 0},
      {false, 0, {X, X, C}, 1},  // back to the first question, then yes
      {false, 1, {C}, 0},        // just loaded: skipped
      {true, 0, {C}, 1},
      {true, 0, {X, C}, 0},
      {true, 0, {X, X, X, C}, 0},
  };
  const GameOverCalls c = doubles();
  game_over_calls_for_tests(&c);
  for (const auto &k : cases) {
    SCOPED_TRACE(testing::Message() << (k.game_end ? "game end " : "intermission ") << k.keys.size());
    // The fade in (64 frames) and the hold before the question.
    const size_t asked_from = 1 + 64 + (k.game_end ? 120 : 5);
    script.assign(asked_from, C);
    for (u16 key : k.keys) {
      script.push_back(key);
      script.push_back(0);
    }
    frame_no = 0;
    saves.clear();
    gameWork.resume = k.resume;
    gameWork.currentSceneId = 7001;
    gameWork.nextSceneId = 7002;
    zt::StderrCapture cap;
    if (k.game_end)
      GameEnd();
    else
      Intermission(0);
    const std::string said = cap.take();
    EXPECT_EQ(saves.size(), k.saves) << said;
    for (s32 s : saves) EXPECT_EQ(s, 0);
    if (!k.game_end)
      EXPECT_EQ(gameWork.currentSceneId, k.saves ? 7002 : 7001) << "a save resumes in the next scene";
    if (k.resume == 1) {
      EXPECT_EQ(frame_no, 0u);
      EXPECT_NE(said.find("intermission 0 skipped"), std::string::npos) << said;
    } else {
      EXPECT_GT(frame_no, asked_from) << "the question waited for its answer";
    }
  }
  gameWork.resume = 0;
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
  screens_live();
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


// The picture screens: the lost-battle choice (rows, wrap, the picks), the
// game-over wait for its music plus 120 frames or a press, the intermission
// skipped right after a load, and pictures that are missing or broken.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/field/field_frame.h"
#include "game1/flow/game_over.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/live_gs.h"
#include "support/theatre_fixture.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The arena starts at 16 MiB and is 16 MiB long; the picture tests read decoded pixels back from
// it through GameResourceGetFreeAddr().
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;

// Shared by the frame hook and the test bodies. Assigning {} before a screen restarts the count
// and drops the previous script.
struct Frames {
  int n = 0;
  std::function<u16(int)> press;  // the buttons newly pressed in frame n
};
Frames frames;

void next_frame() {
  // Counted before the script is asked, so the first frame a screen waits for is frame 1.
  ++frames.n;
  zglPacketInit();
  zgl_font_reset_for_tests();
  const u16 b = frames.press ? frames.press(frames.n) : 0;
  PadData[0].word1.pressed = b;
  PadData[0].word1.repeat = b;
  if (frames.n > 5000) {
    // A screen that never ends fails the test instead of hanging it.
    PadData[0].word1.pressed = PadData[0].word1.repeat = ZGL_PAD_CIRCLE | ZGL_PAD_START;
  }
}

void red(int, int, uint8_t *rgb) { rgb[0] = 200, rgb[1] = 10, rgb[2] = 10; }

class Screens : public ::testing::Test {
 protected:
  // The screens copy frames on the GS.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zt_cd::disc({{"oskavi/gameov.jpg", zt::jpeg_picture(512, 448, red, 80)}});
    GameResourceInit(ARENA, ARENA_BYTES);
    memset(&GameLoopState, 0, sizeof GameLoopState);
    game_over_choice_for_tests(-1);
    frames = {};
    game_frame_wait_for_tests(next_frame);
  }
  void TearDown() override {
    // The hook is global, so leaving it installed would let later tests in the process run on this
    // script.
    game_frame_wait_for_tests(nullptr);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  static constexpr int FADE = 64;  // frames of the fade in, 128 by 2
};

TEST_F(Screens, TheChoiceMovesWithUpAndDownAndWraps) {
  struct Case {
    std::vector<u16> presses;
    s32 choice;
  };
  // Rows run from 0 to 3: up from row 0 gives 3, and five downs go 1, 2, 3, 0, 1. CIRCLE and START
  // both pick.
  const Case cases[] = {
      {{ZGL_PAD_CIRCLE}, 0},
      {{ZGL_PAD_UP, ZGL_PAD_CIRCLE}, 3},
      {{ZGL_PAD_DOWN, ZGL_PAD_CIRCLE}, 1},
      {{ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_START}, 1},
  };
  for (const Case &c : cases) {
    frames = {};
    frames.press = [&](int n) -> u16 {
      // With FADE at 64 the first press lands in frame 66 and the others follow one a frame; past
      // the end of the list no button is down.
      const int i = n - FADE - 2;
      return i >= 0 && i < (int)c.presses.size() ? c.presses[(size_t)i] : 0;
    };
    EXPECT_EQ(GameOverChoice(), c.choice) << c.presses.size();
  }
}

TEST_F(Screens, PressesDuringTheFadeAreNotTaken) {
  // DOWN is held along with CIRCLE in frames 1 to 63, so a row other than 0 would show that the
  // fade had taken a move. The pick that counts comes in frame 74.
  frames.press = [](int n) -> u16 { return n < FADE ? ZGL_PAD_CIRCLE | ZGL_PAD_DOWN : n == FADE + 10 ? ZGL_PAD_CIRCLE : 0; };
  EXPECT_EQ(GameOverChoice(), 0);
  EXPECT_GE(frames.n, FADE + 10);
}

TEST_F(Screens, GameOverWaitsForItsMusicAndThen120FramesUnlessPressed) {
  GameLoopState.sceneId = 9999;
  GameOver();
  const int quiet = frames.n;
  // Fade in, 120 frames after the music (none plays here), one more, the fade out, one more.
  EXPECT_EQ(quiet, FADE + 120 + 1 + 64 + 1);
  frames = {};
  frames.press = [](int n) -> u16 { return n == FADE + 5 ? ZGL_PAD_START : 0; };
  GameOver();
  // The press in frame 69 replaces the 120-frame wait: 69 + 1 + 64 + 1 = 135 frames, against 250
  // when nothing is pressed.
  EXPECT_EQ(frames.n, FADE + 5 + 1 + 64 + 1) << "START ends the wait";
}

TEST_F(Screens, AnIntermissionRightAfterALoadIsSkipped) {
  GameLoopState.resume = 1;
  GameLoopState.mapNo = 7;
  Intermission(3);
  // With resume set the call returns without waiting for a single frame, and mapNo keeps its 7.
  EXPECT_EQ(frames.n, 0);
  EXPECT_EQ(GameLoopState.mapNo, 7);
  GameLoopState.resume = 0;
  frames.press = [](int n) -> u16 { return n == 80 ? ZGL_PAD_CROSS : 0; };
  zt::StderrCapture err;
  // 103 modulo 100 names picture 03, while mapNo takes the whole number plus one, 104. The disc
  // holds only gameov.jpg, so the screen also has to carry on without its picture until the press
  // in frame 80.
  Intermission(103);
  EXPECT_EQ(GameLoopState.mapNo, 104);
  EXPECT_NE(err.take().find("im03.jpg is not on the disc"), std::string::npos) << "the number modulo 100";
  EXPECT_GT(frames.n, 80);
}

TEST_F(Screens, AMissingOrBrokenPictureShowsBlack) {
  zt_cd::disc({{"oskavi/gameov.jpg", "not a jpeg at all"}});
  // The non-zero fill makes the zeros checked below mean that the screen wrote black, not that the
  // memory happened to be empty.
  memset((void *)(uintptr_t)ARENA, 0x55, 512 * 448 * 4);
  frames.press = [](int n) -> u16 { return n == FADE + 1 ? ZGL_PAD_CIRCLE : 0; };
  zt::StderrCapture err;
  EXPECT_EQ(GameOverChoice(), 0);
  EXPECT_NE(err.take().find("cannot be decoded: the screen shows black"), std::string::npos);
  const u32 *image = (const u32 *)(uintptr_t)GameResourceGetFreeAddr();
  // 997 shares no factor with the 512-pixel row, so the 231 samples wander over the columns
  // instead of staying in one.
  for (int i = 0; i < 512 * 448; i += 997) ASSERT_EQ(image[i], 0u) << i;
}

TEST_F(Screens, TheFixturePictureIsDecodedForTheChoice) {
  frames.press = [](int n) -> u16 { return n == FADE + 1 ? ZGL_PAD_CIRCLE : 0; };
  GameOverChoice();
  const u32 *image = (const u32 *)(uintptr_t)GameResourceGetFreeAddr();
  // Pixel (100, 100), red in the low byte and green in the next. The margin of 6 allows for JPEG's
  // loss.
  const u32 px = image[100 * 512 + 100];
  EXPECT_NEAR((int)(px & 0xFF), 200, 6);
  EXPECT_NEAR((int)((px >> 8) & 0xFF), 10, 6);
}

}  // namespace

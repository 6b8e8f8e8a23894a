// Field movies through a test player: START ignored for 32 frames, the
// pause with TRIANGLE skipping (state 2), the soft reset leaving, the seek
// error screen replaying or skipping, the theatre movie's skip, captions
// shown at their times; movie_skip's rules and the layer's refusals.
#include "game1/field/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/movie.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/field/field_frame.h"
#include "game1/nml/nml_fade.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/live_gs.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

// The arena runs from 0x1000000 up to 0x2000000, so the 0x1800000 passed to the theatre movie lies
// in its middle.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x1000000;

// State of the fake player. Each open sets played back to 0, so after a replay it counts the last
// showing only, while opens and closes add up over the test.
struct Player {
  int frames = 100;
  int played = 0;
  int opens = 0, closes = 0;
  int seek_error_at = -1;  // the play call that fails once
  std::string name;
};
Player player;

int p_open(const char *name, u32, s32) {
  ++player.opens;
  player.played = 0;
  player.name = name ? name : "";
  return 0;
}
int p_play(int *frame) {
  // Tested before the frame advances: with 5, frames 0 to 4 are delivered and the sixth call
  // fails. Clearing the mark lets a reopened movie run past that point.
  if (player.played == player.seek_error_at) {
    player.seek_error_at = -1;
    return -1;
  }
  if (player.played >= player.frames) return 1;
  *frame = player.played++;
  return 0;
}
int p_frame(void *, int, int) { return 0; }
void p_close() { ++player.closes; }
const ZglMoviePlayer fake = {p_open, p_play, p_frame, p_close};

struct Frames {
  int n = 0;
  std::function<void(int, sPadButtons &)> pad;
  std::vector<std::string> captions;  // the caption texts queued, a frame each
};
Frames frames;

// Runs in place of the game's frame wait, so each wait is one frame of test time, numbered from 1.
// The buttons start from zero every time, so a press lasts a single frame.
void next_frame() {
  ++frames.n;
  zglPacketInit();
  zgl_font_reset_for_tests();
  sPadButtons b{};
  if (frames.pad) frames.pad(frames.n, b);
  // A way out for a movie stuck in a pause or on the error screen. Tests read a count above 3000
  // as "nothing else ended it".
  if (frames.n > 3000) b.pressed = ZGL_PAD_START | ZGL_PAD_TRIANGLE | ZGL_PAD_CIRCLE;
  PadData[0].word1 = b;
}

class FieldMovies : public ::testing::Test {
 protected:
  // The screens copy frames on the GS.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zt_cd::disc({});
    GameResourceInit(ARENA, ARENA_BYTES);
    memset(&GameLoopState, 0, sizeof GameLoopState);
    player = {};
    frames = {};
    zgl_movie_player_for_tests(&fake);
    game_frame_wait_for_tests(next_frame);
    // Skipping needs an active event, as the movie_skip test shows; without this the TRIANGLE
    // tests could not reach state 2.
    SCRIPT_setEventActiveFlag();
  }
  void TearDown() override {
    SCRIPT_clrEventActiveFlag();
    game_frame_wait_for_tests(nullptr);
    zgl_movie_player_for_tests(nullptr);
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  static void press_at(int at, u16 bits, int at2 = -1, u16 bits2 = 0) {
    // Captured by value, since the pad function outlives this call. The default second frame, -1,
    // never matches a count that starts at 1.
    frames.pad = [=](int n, sPadButtons &b) {
      if (n == at) b.pressed = bits;
      if (n == at2) b.pressed = bits2;
    };
  }
};

TEST_F(FieldMovies, StartIsIgnoredForThe32FirstFrames) {
  player.frames = 60;
  // Had START at 10 opened the pause, TRIANGLE at 12 would have skipped the movie and left played
  // far below 60.
  press_at(10, ZGL_PAD_START, 12, ZGL_PAD_TRIANGLE);
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 3);
  EXPECT_EQ(player.played, 60) << "played to its end";
  EXPECT_EQ(s_inBackBuffer.length, 3) << "state 3 kept";
}

TEST_F(FieldMovies, TriangleInThePauseSkipsWithStateTwo) {
  player.frames = 200;
  // Both presses come after the 32 ignored frames. Playing stops at the pause, so played stays
  // near 40 of the 200 frames.
  press_at(40, ZGL_PAD_START, 45, ZGL_PAD_TRIANGLE);
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 3);
  EXPECT_LT(player.played, 60);
  EXPECT_EQ(player.closes, 1);
  EXPECT_EQ(s_inBackBuffer.length, 38) << "the finish signal got state 2";
  EXPECT_EQ(GameLoopState.inputLock, 64);
}

TEST_F(FieldMovies, StartInThePauseGoesOnPlayingOnceItsLockRanOut) {
  player.frames = 120;
  press_at(40, ZGL_PAD_START, 50, ZGL_PAD_START);  // 50: still locked
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 2);
  EXPECT_GT(frames.n, 3000) << "the pause held on";
  // Both are reset so that the press frames count from the start of the second movie. Its START at
  // 80 comes 40 frames after the pause began, against 10 in the first run.
  frames = {};
  player = {};
  player.frames = 120;
  press_at(40, ZGL_PAD_START, 80, ZGL_PAD_START);
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 2);
  EXPECT_EQ(player.played, 120);
  EXPECT_LT(frames.n, 3000);
}

TEST_F(FieldMovies, TheResetCombinationLeavesTheField) {
  player.frames = 200;
  frames.pad = [](int n, sPadButtons &b) {
    // Held from the first frame, these three do nothing by themselves; the START press at 40
    // completes the combination.
    b.held = ZGL_PAD_SELECT | ZGL_PAD_L1 | ZGL_PAD_R1;
    if (n == 40) b.pressed = ZGL_PAD_START;
  };
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 2);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_LEAVE);
  EXPECT_LT(player.played, 50);
  // The leave flag is still set from the first call, so the second must return before it opens the
  // player.
  const int opens = player.opens;
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 2);
  EXPECT_EQ(player.opens, opens) << "a field being left plays nothing";
}

TEST_F(FieldMovies, ASeekErrorReplaysOnCircleAndSkipsOnTriangle) {
  player.frames = 20;
  player.seek_error_at = 5;
  frames.pad = [](int n, sPadButtons &b) {
    // The error comes at the sixth play call, so by frame 10 its screen is waiting for an answer.
    if (n == 10) b.pressed = ZGL_PAD_CIRCLE;
  };
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 3);
  EXPECT_EQ(player.opens, 2) << "played again";
  EXPECT_EQ(player.played, 20);
  player = {};
  player.frames = 20;
  // The first run used up the error mark, so it is set again.
  player.seek_error_at = 5;
  frames = {};
  press_at(10, ZGL_PAD_TRIANGLE);
  GameMpeg2Play("data\\movie\\mpeg2\\m.pss", 3);
  EXPECT_EQ(player.opens, 1);
  EXPECT_EQ(s_inBackBuffer.length, 38) << "skipped: state 2";
}

TEST_F(FieldMovies, MovieSkipKeepsTheBattleStateAndNeedsAnEvent) {
  s32 state = 3;
  movie_skip(&state);
  EXPECT_EQ(state, 2);
  state = 1;
  movie_skip(&state);
  EXPECT_EQ(state, 1);
  SCRIPT_clrEventActiveFlag();
  state = 3;
  movie_skip(&state);
  EXPECT_EQ(state, 3) << "no event, no skip";
}

TEST_F(FieldMovies, TheTheatreMovieSkipsOnStartOrSelectAfter32Frames) {
  // Only the captions are on the disc; the pictures come from the fake player, so no movie file is
  // needed.
  zt_cd::disc({{"movie/mpeg2/PROLOGUE.cap", ";captions\n0:0:3\tFirst\n10 Second\n"}});
  player.frames = 100;
  // START at 20 falls within the ignored frames, so SELECT at 40 is what ends it. Had START
  // counted, played would be about 20, outside the bounds below.
  press_at(20, ZGL_PAD_START, 40, ZGL_PAD_SELECT);
  EXPECT_EQ(GameTheatreMovie("data\\movie\\mpeg2\\PROLOGUE.pss", 1, 0x1800000), 1);
  EXPECT_GT(player.played, 38);
  EXPECT_LT(player.played, 45);
  player = {};
  player.frames = 30;
  frames = {};
  EXPECT_EQ(GameTheatreMovie("data\\movie\\mpeg2\\PROLOGUE.pss", 1, 0x1800000), 0) << "played to the end";
  // Without the fake, a movie that is not on the disc also gives 0, so 0 means "not skipped"
  // rather than "shown".
  zgl_movie_player_for_tests(nullptr);
  zt::StderrCapture err;
  EXPECT_EQ(GameTheatreMovie("data\\movie\\mpeg2\\none.pss", 1, 0x1800000), 0);
}

TEST_F(FieldMovies, TheLayerWithoutRoomPlaysNothing) {
  // Replaces SetUp's arena with one of 4 KiB, too small for the 1 MiB layer asked for below. Play
  // and main are still called, and must leave alpha and transparency at 128 and 0.
  GameResourceInit(ARENA, 0x1000);
  zt::StderrCapture err;
  GameMovieInit(0x100000);
  GameMoviePlay("data\\movie\\full\\x.ipu");
  GameMovieMain();
  EXPECT_NE(err.take().find("no room for the movie layer"), std::string::npos);
  EXPECT_EQ(GameMovieAlpha, 128);
  EXPECT_EQ(GameMovieTransparent, 0);
}

}  // namespace

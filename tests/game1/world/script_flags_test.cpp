// The flag words between the scene scripts and the field loop.
#include "game1/world/script_flags.h"

#include <gtest/gtest.h>

#include "game1/world/game_loop_state.h"

namespace {

// Drives the fade, scene-change and event-end words through their setters and checks that a
// negative fade time is kept as 0, the countdown stops at 0, and the skip signal works in mode 3
// but not in mode 2.
TEST(ScriptFlags, FlagWordsKeepTheirRanges) {
  SCRIPT_fade(-5);
  EXPECT_EQ(SCRIPT_getFadeTime(), 0);
  EXPECT_EQ(SCRIPT_fadeGet(), 0);
  SCRIPT_fade(12);
  EXPECT_EQ(SCRIPT_fadeGet(), 12);
  SCRIPT_sceneChangeTimeInit();
  SCRIPT_sceneChangeTimeDec();
  EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 0);
  SCRIPT_sceneChangeTimeSet(2);
  SCRIPT_sceneChangeTimeDec();
  EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 1);
  s_nScriptEventFin = 0;
  GameLoopState.mode = 2;
  SCRIPT_sendMovieSkipSignal();
  EXPECT_EQ(s_nScriptEventFin, 0) << "only during an event";
  GameLoopState.mode = 3;
  SCRIPT_sendMovieSkipSignal();
  EXPECT_EQ(s_nScriptEventFin, 1);
  s_nScriptEventFin = 0;
}

}  // namespace

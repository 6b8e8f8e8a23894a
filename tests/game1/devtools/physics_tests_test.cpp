// The physics test programs: the point particle, and each program's loop
// with a scripted pad: the exit chord, the hair test's pause, browsing and
// motion wrap, the wind test's power floor, the ball-box hit text.
#include "game1/devtools/physics_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/game1/devtools/pad_script.h"
#include "common/engine/exit_chord.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "support/console_memory.h"

namespace {

// ppInit is checked over a dirty particle, then two frames are stepped by hand. Position lags
// velocity by a frame: after the first ppNextStart and ppNextEnd pair velocity.y is -0.05, and the
// second ppNextStart carries it into position.y, which is read before ppNextEnd runs.
TEST(PointParticles, OneFrameAtRestAndTheHelpers) {
  PointParticle p;
  // Fills each float with a huge value, so a field that ppInit left unset would fail the exact
  // comparisons below.
  memset(&p, 0x7F, sizeof p);
  p.position.w = 7;
  ppInit(&p);
  EXPECT_EQ(p.gravity, -0.05f);
  EXPECT_EQ(p.damping, 0.8f);
  EXPECT_EQ(p.position.w, 7.0f) << "w is never touched";
  ppNextStart(&p);
  ppNextEnd(&p);
  EXPECT_FLOAT_EQ(p.velocity.y, -0.05f);
  ppNextStart(&p);
  EXPECT_FLOAT_EQ(p.position.y, -0.05f) << "down by 0.05 in the next frame";
  ppNextEnd(&p);
  const ZglVector kick = {1, 0, 0, 0};
  ppMove(&p, &kick);
  const f32 vx = p.velocity.x, vy = p.velocity.y;
  // previous must follow the new position while the velocity saved just above stays as it was.
  ppSetPos(&p, 2, 3, 4);
  EXPECT_EQ(p.previous.x, 2.0f);
  EXPECT_EQ(p.velocity.x, vx) << "the velocity is kept";
  EXPECT_EQ(p.velocity.y, vy);
  struct Wall {
    f32 y, after;
  };
  // The wall is a floor at y = 0: -0.3 is lifted to 0, while 0.2 and 0 itself stay.
  for (const Wall w : {Wall{-0.3f, 0.0f}, Wall{0.2f, 0.2f}, Wall{0.0f, 0.0f}}) {
    p.position.y = w.y;
    ppCheckWall(&p);
    EXPECT_EQ(p.position.y, w.after) << w.y;
  }
}

using namespace dev_pad;

class Programs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    script = Script{};
    // PadData is global, so buttons left by an earlier test would otherwise reach the first frame
    // of this one.
    memset(PadData, 0, sizeof PadData);
    dev_frame_for_tests(frame_end);
    zgl_font_reset_for_tests();
    zglFontSetFlags(ZGL_FONT_PRINT);
    zglFontDebugMode(1);
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    // Drops the test's own model table, so that a later test does not browse it.
    hair_models_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    zglFontDebugMode(0);
  }
};

TEST_F(Programs, EachLeavesOnlyOnTheExitChord) {
  for (PhysicsTest p : funclist) {
    script = Script{};
    // SELECT alone, START alone, START held from before: none leaves.
    script.step = [](int f, sPadButtons &b) {
      // The second word, the newly pressed buttons, stays 0 in all three frames, so frame 4 holds
      // both buttons without a new press.
      if (f == 2) b = {ZGL_PAD_SELECT, 0, 0, 0};
      if (f == 3) b = {ZGL_PAD_START, 0, 0, 0};
      if (f == 4) b = {ZGL_PAD_SELECT | ZGL_PAD_START, 0, 0, 0};
    };
    script.chord_at = 6;
    run(p);
    EXPECT_EQ(script.frames, 6);
  }
  // The chord before the first frame: back at once.
  script = Script{};
  script.chord_at = 1;
  run(ColliTest);
  EXPECT_EQ(script.frames, 1);
}

TEST_F(Programs, TheHairTestPausesBrowsesWithSquareAndWrapsItsMotions) {
  static const HairModelRow rows[] = {{0x101, "first"}, {0x102, "second"}, {0x103, "third"}, {0, ""}};
  hair_models_for_tests(rows);
  script.step = [](int f, sPadButtons &b) {
    // Two steps down with SQUARE held take the selection from row 0 to row 2, while the load count
    // stays at 1 until the release in frame 4.
    if (f == 2) b = {ZGL_PAD_SQUARE | ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    if (f == 3) b = {ZGL_PAD_SQUARE | ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    if (f == 4) {
      EXPECT_EQ(hair_loads_for_tests(), 1) << "square held: browsing, nothing loaded";
      b = {0, 0, 0, 0};  // square released: row 2 loads
    }
    if (f == 5) {
      EXPECT_EQ(hair_loads_for_tests(), 2);
      // Emptied here so that the texts found in frame 6 were queued after the load.
      clear_queue();
      b = {ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_LEFT, 0};
    }
    if (f == 6) {
      EXPECT_TRUE(queued("\vmotion:  0/  0")) << "one motion: left from 0 gives the last, 0";
      EXPECT_TRUE(queued("\vmodel:  2/third"));
      b = {ZGL_PAD_START, ZGL_PAD_START, 0, 0};
    }
    if (f == 7) {
      clear_queue();
      b = {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, 0};
    }
    if (f == 8) {
      EXPECT_TRUE(queued("\v* PUASE *")) << "start alone pauses";
      EXPECT_TRUE(queued("\vmodel:  2/third")) << "paused: no browsing";
    }
  };
  script.chord_at = 9;
  run(HairTest);
  EXPECT_EQ(script.frames, 9);
  EXPECT_EQ(hair_loads_for_tests(), 2);
}

TEST_F(Programs, TheWindPowerStopsAtZero) {
  script.step = [](int f, sPadButtons &b) {
    // 249 steps of 0.005 come to 1.245, so without the floor the power would end near -0.245.
    if (f < 250) b = {ZGL_PAD_DOWN, 0, ZGL_PAD_DOWN, 0};
    // Discards the earlier frames' texts, so the zero must be printed at the very end.
    if (f == 249) clear_queue();
  };
  script.chord_at = 251;
  run(WindTest);
  EXPECT_TRUE(queued("WindPow:0.000000")) << "1 less 0.005 a frame for 249 frames stops at 0";
}

TEST_F(Programs, TheCollisionTestTellsAHit) {
  struct Case {
    const char *name;
    bool sweep;  // CIRCLE first: ball B moves, swept from ball A
    u16 dir;
    int frames;
    bool hit;
  };
  // The balls start at (0, 0, 3); box A covers z -0.401 to 2.2, box B
  // z -3.2 to -1.41 behind it.
  static const Case cases[] = {
      {"standing", false, 0, 3, false},
      {"pushed along box A, box B never reached", false, ZGL_PAD_UP, 60, false},
      {"the sweep from ball A into box B", true, ZGL_PAD_UP, 52, true},
      {"a sweep the other way", true, ZGL_PAD_DOWN, 20, false},
  };
  for (const Case &c : cases) {
    script = Script{};
    // The step lambda captures nothing and reads the running case through this static, which must
    // be set before run.
    static const Case *now;
    now = &c;
    script.step = [](int f, sPadButtons &b) {
      // Only texts queued from the case's last scripted frame on count; for 52 frames the queue is
      // emptied at 52 and the chord comes at 53.
      if (f == now->frames) clear_queue();
      b = {now->dir, 0, 0, 0};
      // CIRCLE replaces the direction for frame 2 alone; the push resumes in frame 3.
      if (now->sweep && f == 2) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
    };
    script.chord_at = c.frames + 1;
    run(ColliTest);
    EXPECT_EQ(queued("CollisionHit!!"), c.hit) << c.name;
  }
}

}  // namespace

// The second game's pad record read over the shared pad reading, through a
// double of the console's pad calls: edges, repeat, pressures of a digital
// controller, sticks and dead zones, the menus' accept test, and a
// controller that goes.
#include "game2/engine/pad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/pad_double.h"

namespace {

// One frame of port 0's controller.
struct Frame {
  u16 hold;
  u8 type = 0x73;
  u8 lx = 128, ly = 128, rx = 128;
  int state = 6;
};

struct Case {
  const char *what;
  std::vector<Frame> frames;
  std::function<std::string()> look;  // port 0 after each frame's read
  std::vector<std::string> want;
};

std::string words() {
  const PadPort &p = PadData[0];
  char s[64];
  snprintf(s, sizeof s, "%x %x %x %x", p.buttons, p.pressed, p.repeat, p.released);
  return s;
}

std::string hex(int v) {
  char s[16];
  snprintf(s, sizeof s, "%x", v);
  return s;
}

std::vector<Frame> held(u16 word, int n, std::vector<Frame> then = {}) {
  std::vector<Frame> f(n, Frame{word});
  f.insert(f.end(), then.begin(), then.end());
  return f;
}

const Case cases[] = {
    {"a one-frame press shows in pressed, then in released",
     {{ZGL_PAD_CIRCLE}, {0}, {0}},
     words,
     {"20 20 20 0", "0 0 0 20", "0 0 0 0"}},
    {"held Up repeats 11, 13 and 15 frames after its press",
     held(ZGL_PAD_UP, 16),
     [] { return PadData[0].repeat & ZGL_PAD_UP ? "up" : "-"; },
     {"up", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "up", "-", "up", "-", "up"}},
    {"a repeat pulse replaces the presses of its frame",
     held(ZGL_PAD_UP, 11, {{ZGL_PAD_UP | ZGL_PAD_CIRCLE}, {ZGL_PAD_UP | ZGL_PAD_CIRCLE}}),
     [] { return hex(PadData[0].repeat) + " " + hex(PadData[0].pressed); },
     {"1000 1000", "0 0", "0 0", "0 0", "0 0", "0 0", "0 0", "0 0", "0 0", "0 0", "0 0", "1000 20", "0 0"}},
    {"a digital controller: pressures 0 or 0xFF, Left and Right together give padX 0",
     {{ZGL_PAD_LEFT | ZGL_PAD_RIGHT | ZGL_PAD_CROSS, 0x41},
      {ZGL_PAD_RIGHT | ZGL_PAD_DOWN, 0x41},
      {ZGL_PAD_LEFT | ZGL_PAD_R2, 0x41}},
     [] {
       const PadPort &p = PadData[0];
       std::string s = std::to_string(p.padX) + " " + std::to_string(p.padY);
       for (u8 b : p.pressure) s += " " + hex(b);
       return s;
     },
     {"0 0 0 0 ff 0 0 0 0 0", "255 255 0 0 0 0 0 0 0 0", "-255 0 0 0 0 0 0 0 0 ff"}},
    {"a stick at the dead zone stays, one less is 0; past 64 it is a direction in the A words only",
     {{0, 0x73, 128 + 32, 128 - 32, 128 - 31}, {0, 0x73, 128 - 65, 128 + 31, 128 + 33}},
     [] {
       const PadPort &p = PadData[0];
       return std::to_string(p.lx) + " " + std::to_string(p.lxDz) + " " + std::to_string(p.ly) + " " +
              std::to_string(p.lyDz) + " " + std::to_string(p.rxDz) + " " + hex(p.buttons) + " " + hex(p.buttonsA);
     },
     {"32 32 -32 -32 0 0 0", "-65 -65 31 0 33 0 8000"}},
    {"Circle pressed alone, not with a shoulder or a direction held, nor while held on",
     {{ZGL_PAD_CIRCLE},
      {ZGL_PAD_CIRCLE},
      {0},
      {ZGL_PAD_CIRCLE | ZGL_PAD_L1},
      {0},
      {ZGL_PAD_CIRCLE, 0x73, 128 - 100},
      {0},
      {ZGL_PAD_CIRCLE | ZGL_PAD_TRIANGLE},
      {0},
      {ZGL_PAD_CROSS}},
     [] { return std::to_string(padCirclePressedAlone()) + std::to_string(padCrossPressedAlone()); },
     {"10", "00", "00", "00", "00", "00", "00", "10", "00", "01"}},
    {"a controller that goes clears what was read of it",
     {{ZGL_PAD_CROSS | ZGL_PAD_UP, 0x73, 20}, {0, 0x73, 128, 128, 128, 0}},
     [] {
       const PadPort &p = PadData[0];
       return words() + " " + hex(p.type) + " " + std::to_string(p.lx) + " " + std::to_string(p.padY) + " " +
              hex(p.phase);
     },
     {"1040 1040 1040 0 73 -108 -255 ff", "0 0 0 0 0 0 0 0"}},
};

class Game2Pad : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void start() {
    pads = zt::pad_doubles_reset();
    zgl_pad_calls_for_tests(zt::pad_double_calls());
    zglPadInitial();
  }
  void TearDown() override { zgl_pad_calls_for_tests(nullptr); }
  // Until port 0 is ready: an analog controller without motors.
  void ready() {
    for (int i = 0; i < 8 && PadData[0].phase != ZGL_PAD_READY; ++i) zglPadRead();
    ASSERT_EQ(PadData[0].phase, ZGL_PAD_READY);
  }
  zt::PadDouble *pads = nullptr;
};

TEST_F(Game2Pad, InitialSettings) {
  for (const PadPort &p : PadData) {
    EXPECT_EQ(p.repeatMask, 0xF00C);
    EXPECT_EQ(p.repeatDelay, 8);
    EXPECT_EQ(p.repeatInterval, 1);
    EXPECT_EQ(p.stickThresholdX, 64);
    EXPECT_EQ(p.stickThresholdY, 64);
    for (u8 z : p.deadZone) EXPECT_EQ(z, 32);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(p.remap[j], 1 << j);
  }
  zglPadSetRepeat(1, ZGL_PAD_UP, 2, 3);
  EXPECT_EQ(PadData[1].repeatMask, ZGL_PAD_UP);
  EXPECT_EQ(PadData[0].repeatMask, 0xF00C) << "only port 1";
}

TEST_F(Game2Pad, FramesOfPortZero) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    start();
    ready();
    ASSERT_EQ(c.frames.size(), c.want.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame &f = c.frames[i];
      pads[0].state = f.state;
      pads[0].hold(f.hold, f.type);
      pads[0].sticks(f.rx, 128, f.lx, f.ly);
      zglPadRead();
      EXPECT_EQ(c.look(), c.want[i]) << "frame " << i;
    }
  }
}

}  // namespace

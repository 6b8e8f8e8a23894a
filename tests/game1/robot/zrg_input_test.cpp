// A robot's pad decoded over frames of 1/30 s from scripted pad words.
#include "game1/robot/zrg_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/engine/pad.h"

namespace {

// The time step handed to each check, so frame i of a script lies i/30 s after frame 0.
constexpr f32 kDt = 1.0f / 30;

// Bytes 2 and 3 of stick feed amount and angle 0, bytes 0 and 1 feed amount 1, as the table of
// sticks shows.
struct Frame {
  u16 held;
  s8 stick[4];
};

// Runs the frames on pad 0 (presses are the held bits new since the frame
// before); the records after each frame.
std::vector<ZrgInput> run(const std::vector<Frame> &frames) {
  // One record is carried through all frames, because the timers and holds of a frame depend on
  // those before it.
  ZrgInput in;
  InitZrgInput(&in, 0);
  std::vector<ZrgInput> out;
  // Starting from no buttons makes whatever is held in frame 0 count as pressed there.
  u16 before = 0;
  for (const Frame &f : frames) {
    memset(&PadData[0], 0, sizeof PadData[0]);
    PadData[0].word1.held = f.held;
    // With L1 held and then L1 and R1, only R1 is new and only its bit is set in the second frame.
    PadData[0].word1.pressed = (u16)(f.held & ~before);
    memcpy(PadData[0].stick, f.stick, 4);
    before = f.held;
    ZrgInputDeviceCheck(&in, kDt);
    out.push_back(in);
  }
  return out;
}

std::vector<Frame> held_for(u16 bits, int n) { return std::vector<Frame>((size_t)n, Frame{bits, {}}); }

TEST(ZrgInput, ShoulderActionsOneTable) {
  const u16 L1 = ZGL_PAD_L1, L2 = ZGL_PAD_L2, R1 = ZGL_PAD_R1;
  std::vector<Frame> late_r1 = held_for(L1, 8);  // R1 at 8/30 s, past 0.2 s
  for (const Frame &f : held_for(L1 | R1, 4)) late_r1.push_back(f);
  // Five frames of both buttons, two of L2 alone and one of none, eight in all to match the eight
  // expected values.
  std::vector<Frame> l1l2 = held_for(L1 | L2, 5);
  for (const Frame &f : held_for(L2, 2)) l1l2.push_back(f);
  for (const Frame &f : held_for(0, 1)) l1l2.push_back(f);
  // Pressed in the same frame, L1 and R1 give 4 alone. When R1 comes late, L1's 1 stays and R1
  // adds 2, giving 3. In the last case m_uHold keeps 0x200 until both buttons are up, although the
  // action bit 0x200 ends after three frames.
  static const struct Case {
    const char *name;
    std::vector<Frame> frames;
    std::vector<u32> actions;  // per frame, masked by 0xE07
    std::vector<u32> hold;
  } cases[] = {
      {"L1 and R1 together, held", held_for(L1 | R1, 5), {4, 4, 4, 4, 4}, {0, 0, 0, 0, 0}},
      {"R1 0.25 s after L1", late_r1,
       {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3}, std::vector<u32>(12, 0)},
      {"L1 and L2 together: three frames, then held until released", l1l2,
       {0x201, 0x201, 0x201, 1, 1, 1, 1, 0}, {0x200, 0x200, 0x200, 0x200, 0x200, 0x200, 0x200, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ZrgInput> r = run(c.frames);
    for (size_t i = 0; i < r.size(); ++i) {
      // The mask leaves out action bits this table does not list, while m_uHold is compared whole.
      EXPECT_EQ(r[i].m_uAction & 0xE07u, c.actions[i]) << "frame " << i;
      EXPECT_EQ(r[i].m_uHold, c.hold[i]) << "frame " << i;
    }
  }
}

TEST(ZrgInput, SticksOneTable) {
  // Amounts are the stick byte over 128, so 64 gives 0.5 and a full 127 gives 127/128. Angles run
  // from 0 at down through a quarter turn at right to a half turn at up, with left negative.
  static const struct {
    const char *name;
    Frame frame;
    f32 amount0, angle0, amount1;
    u32 action;
  } cases[] = {
      {"length 0.25: inside the dead zone", {0, {0, 0, 0, 32}}, 0.0f, 0.0f, 0.0f, 0},
      {"length 0.5 down", {0, {0, 0, 0, 64}}, 0.5f, 0.0f, 0.0f, 0},
      {"Up: stick 1 full", {ZGL_PAD_UP, {0, 0, 0, 0}}, 1.0f, (f32)M_PI, 0.0f, 0},
      {"Right overrides the stick", {ZGL_PAD_RIGHT, {0, 0, -100, 0}}, 1.0f, (f32)M_PI / 2, 0.0f, 0},
      {"stick 2 right, half", {0, {64, 0, 0, 0}}, 0.0f, 0.0f, 0.5f, 0},
      {"sticks apart", {0, {-127, 0, 127, 0}}, 127 / 128.0f, (f32)M_PI / 2, 127 / 128.0f, 0x20},
      {"sticks together", {0, {127, 0, -127, 0}}, 127 / 128.0f, -(f32)M_PI / 2, 127 / 128.0f, 0x40},
      {"L3", {ZGL_PAD_L3, {}}, 0.0f, 0.0f, 0.0f, 0x80},
      {"L3 and R3", {ZGL_PAD_L3 | ZGL_PAD_R3, {}}, 0.0f, 0.0f, 0.0f, 0x180},
  };
  for (const auto &c : cases) {
    const ZrgInput r = run({c.frame}).back();
    EXPECT_FLOAT_EQ(r.m_afAmount[0], c.amount0) << c.name;
    // A centred stick has no direction, so the angle is compared only when there is an amount.
    if (c.amount0 > 0) {
      EXPECT_NEAR(r.m_afAngle[0], c.angle0, 1e-6) << c.name;
    }
    EXPECT_FLOAT_EQ(r.m_afAmount[1], c.amount1) << c.name;
    EXPECT_EQ(r.m_uAction, c.action) << c.name;
  }
}

TEST(ZrgInput, StartsWithTimersFarInThePast) {
  ZrgInput in;
  InitZrgInput(&in, 1);
  EXPECT_EQ(in.m_nPad, 1);
  // 1e8 s is far beyond the 0.2 s window, so a first press cannot pair with one that never
  // happened.
  for (f32 t : in.m_afTime) EXPECT_EQ(t, 1e8f);
  // The OR of the three is 0 only if each of them is 0.
  EXPECT_EQ(in.m_uAction | in.m_uHold | in.m_uArmed, 0u);
}

}  // namespace

// The vibration step both games share, on a record of its own: the small
// motor's frames, the large motor's fade with its level taken before the
// decrement, a rumble that rises, one without a length, and the stop.
#include "common/field/vibration_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rig {
  s32 weak = 0, strong = 0, total = 0;
  u8 start = 0, end = 0;
  u8 motors[6] = {};
  VibrationTimers t{&weak, &strong, &total, &start, &end, motors};
  // The two motor bytes of `frames` frames, each cleared first as the pad
  // layer clears them after sending.
  void run(int frames, std::vector<int> *small, std::vector<int> *large) {
    for (int f = 0; f < frames; ++f) {
      motors[0] = motors[1] = 0;
      vibration_step(t);
      small->push_back(motors[0]);
      large->push_back(motors[1]);
    }
  }
};

TEST(VibrationStep, MotorsRunTheirFramesAndTheRumbleFades) {
  const struct {
    const char *what;
    s32 weak, start, end, frames;
    std::vector<int> small, large;
  } cases[] = {
      {"weak 4", 4, 0, 0, 0, {1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {"strong 200 to 0 over 4", 0, 200, 0, 4, {0, 0, 0, 0, 0, 0}, {200, 150, 100, 50, 0, 0}},
      {"a rising rumble", 0, 10, 250, 3, {0, 0, 0, 0}, {10, 90, 170, 0}},
      {"a negative buzz runs once", -3, 0, 0, 0, {1, 0, 0}, {0, 0, 0}},
      {"both at once", 2, 255, 32, 2, {1, 1, 0}, {255, 143, 0}},
  };
  for (const auto &c : cases) {
    Rig r;
    vibration_set_weak(r.t, c.weak);
    if (c.frames) vibration_set_strong(r.t, c.start, c.end, c.frames);
    std::vector<int> small, large;
    r.run((int)c.small.size(), &small, &large);
    EXPECT_EQ(small, c.small) << c.what;
    EXPECT_EQ(large, c.large) << c.what;
    EXPECT_EQ(r.weak, 0) << c.what;
    EXPECT_EQ(r.strong, 0) << c.what;
  }
}

// A rumble whose length is 0 (a save can carry one) sends nothing and
// runs out, without a division.
TEST(VibrationStep, ARumbleWithoutALengthSendsNothing) {
  Rig r;
  r.strong = 3;
  r.start = 200;
  std::vector<int> small, large;
  r.run(4, &small, &large);
  EXPECT_EQ(large, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(r.strong, 0);
}

TEST(VibrationStep, StopClearsTimersAndMotorsAtOnce) {
  Rig r;
  vibration_set_weak(r.t, 30);
  vibration_set_strong(r.t, 200, 0, 10);
  vibration_step(r.t);
  ASSERT_EQ(r.motors[0], 1);
  ASSERT_EQ(r.motors[1], 200);
  vibration_stop(r.t);
  EXPECT_EQ(r.motors[0], 0);
  EXPECT_EQ(r.motors[1], 0);
  EXPECT_EQ(r.weak, 0);
  EXPECT_EQ(r.strong, 0);
  vibration_step(r.t);
  EXPECT_EQ(r.motors[0], 0);
  EXPECT_EQ(r.motors[1], 0);
}

}  // namespace

// Footsteps: the effect a step makes by model, size, motion and the frames
// the motion went through; listed models by their own frames and without
// a tone, the others by the default frames with one.
#include "game2/field/char_lights.h"

#include <gtest/gtest.h>

namespace {

constexpr f32 HUMAN = 1.0f, ROBOT = 5.0f;

TEST(Footsteps, TheEffectOfAStepByModelSizeMotionAndFrames) {
  const struct {
    const char *what;
    s32 model;
    f32 size;
    s32 mode, surface, prev, cur;
    s32 effect;
    bool tone;
  } cases[] = {
      {"human walker 2 to 4", 0x10001, HUMAN, 1, 0, 2, 4, 500, true},
      {"human walker 21 to 23", 0x10001, HUMAN, 1, 0, 21, 23, 501, true},
      {"human walker 4 to 20: no step", 0x10001, HUMAN, 1, 0, 4, 20, 0, false},
      {"human walker 3 to 4: the crossing of 3 to 4", 0x10001, HUMAN, 1, 0, 3, 4, 500, true},
      {"human walker 4 to 5: past it", 0x10001, HUMAN, 1, 0, 4, 5, 0, false},
      {"both crossed: 501 wins", 0x10001, HUMAN, 1, 0, 2, 23, 501, true},
      {"robot walker 0 to 2", 0x15001, ROBOT, 1, 0, 0, 2, 500, true},
      {"robot walker 24 to 26", 0x15001, ROBOT, 1, 0, 24, 26, 501, true},
      {"human runner 14 to 16", 0x10001, HUMAN, 2, 0, 14, 16, 500, true},
      {"human runner 2 to 4", 0x10001, HUMAN, 2, 0, 2, 4, 501, true},
      {"runner 0x14002 0 to 2", 0x14002, ROBOT, 2, 0, 0, 2, 500, true},
      {"runner 0x14003 13 to 15", 0x14003, ROBOT, 2, 0, 13, 15, 501, true},
      {"runner 0x14002 on surface 49", 0x14002, ROBOT, 2, 49, 0, 2, 0, false},
      {"other robot runner 4 to 6", 0x15001, ROBOT, 2, 0, 4, 6, 500, true},
      {"other robot runner 17 to 19", 0x15001, ROBOT, 2, 0, 17, 19, 501, true},
      {"listed model, its third walk frame", 0x1800C, HUMAN, 1, 0, 8, 9, 500, false},
      {"listed model, its second walk frame", 0x1800C, HUMAN, 1, 0, 2, 3, 501, false},
      {"listed model, its fourth run frame", 0x1800C, HUMAN, 2, 0, 9, 10, 501, false},
      {"listed model without a crossing: the defaults, no tone", 0x1800C, HUMAN, 1, 0, 20, 23, 501, false},
      {"listed model of no frames: the defaults, no tone", 0x18004, HUMAN, 1, 0, 2, 4, 500, false},
      {"models above 0x6FFFF make no steps", 0x70000, HUMAN, 1, 0, 2, 4, 0, false},
      {"standing human on surface 9 at 3", 0x10001, HUMAN, 0, 9, 2, 4, 500, false},
      {"standing human on surface 9 at 41", 0x10001, HUMAN, 0, 9, 40, 42, 501, false},
      {"standing human elsewhere", 0x10001, HUMAN, 0, 8, 2, 4, 0, false},
      {"standing robot on surface 9", 0x15001, ROBOT, 0, 9, 2, 4, 0, false},
      {"another motion mode", 0x10001, HUMAN, 3, 0, 2, 4, 0, false},
  };
  for (const auto &c : cases) {
    bool tone = !c.tone;
    EXPECT_EQ(footstep_effect(c.model, c.size, c.mode, c.surface, c.prev, c.cur, &tone), c.effect) << c.what;
    EXPECT_EQ(tone, c.tone) << c.what;
  }
}

}  // namespace

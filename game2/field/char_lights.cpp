#include "game2/field/char_lights.h"

#include <iterator>

namespace {

constexpr s32 ROBOT_RUNNER_A = 0x14002, ROBOT_RUNNER_B = 0x14003;
constexpr s32 QUIET_SURFACE = 49;  // the two runners make no steps on it
constexpr s32 STAND_SURFACE = 9;   // a human standing here still steps
constexpr f32 HUMAN_SIZE = 1.0f;

// Frame f crossed: prev < f <= cur.
bool crossed(s32 f, s32 prev, s32 cur) { return f != FOOTSTEP_NO_FRAME && prev < f && f <= cur; }

// "At f": the crossing of f to f + 1; when both cross, 501 wins.
s32 at_frames(s32 left, s32 right, s32 prev, s32 cur) {
  if (crossed(right + 1, prev, cur)) return FOOTSTEP_EFFECT_RIGHT;
  if (crossed(left + 1, prev, cur)) return FOOTSTEP_EFFECT_LEFT;
  return 0;
}

const FootStepRow *row_of(s32 model) {
  for (s32 i = 0; i < footStepTableRows; ++i)
    if (footStepTable[i].model == model) return &footStepTable[i];
  return nullptr;
}

}  // namespace

extern "C" {

const FootStepRow footStepTable[] = {
    {0x18004, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    {0x18008, {14, 28, -1, -1}, {4, 14, -1, -1}},
    {0x1800C, {0, 3, 9, 13}, {1, 4, 7, 10}},
    {0x1803E, {8, 18, 24, 35}, {4, 6, 13, 15}},
};
const s32 footStepTableRows = (s32)std::size(footStepTable);

const f32 footStepEffectLevelTable[20] = {
    FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL,
    FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL, FOOTSTEP_NO_LEVEL,
    0.5f,              FOOTSTEP_NO_LEVEL, -4.4f,             -13.8f,            -2.6f,
    -0.5f,             0.3f,              0.00001f,          -5.7f,             FOOTSTEP_NO_LEVEL};

}  // extern "C"

s32 footstep_effect(s32 model, f32 sizeClass, s32 mode, s32 surface, s32 prev, s32 cur, bool *tone) {
  *tone = false;
  if (model > FOOTSTEP_LAST_MODEL) return 0;
  const bool human = sizeClass == HUMAN_SIZE;
  const bool runner = model == ROBOT_RUNNER_A || model == ROBOT_RUNNER_B;
  if (runner && surface == QUIET_SURFACE) return 0;
  if (mode == 0) return human && surface == STAND_SURFACE ? at_frames(3, 41, prev, cur) : 0;
  if (mode != 1 && mode != 2) return 0;
  const FootStepRow *row = row_of(model);
  if (row) {
    const s32 *frames = mode == 1 ? row->walk : row->run;
    for (s32 j = 0; j < FOOTSTEP_FRAMES; ++j)
      if (crossed(frames[j], prev, cur)) return FOOTSTEP_EFFECT_LEFT + (j & 1);
  }
  s32 effect;
  if (mode == 1)
    effect = human ? at_frames(3, 22, prev, cur) : at_frames(1, 25, prev, cur);
  else if (human)
    effect = at_frames(15, 3, prev, cur);
  else
    effect = runner ? at_frames(1, 14, prev, cur) : at_frames(5, 18, prev, cur);
  *tone = effect != 0 && !row;
  return effect;
}

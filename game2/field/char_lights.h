// Footsteps of characters: which footstep effect a step of a walk or run
// motion makes, by the model, its size and the motion's frames.
#pragma once
#include "platform/console/types.h"

constexpr s32 FOOTSTEP_EFFECT_LEFT = 500, FOOTSTEP_EFFECT_RIGHT = 501;
constexpr s32 FOOTSTEP_FRAMES = 4;
constexpr s32 FOOTSTEP_NO_FRAME = -1;
constexpr s32 FOOTSTEP_LAST_MODEL = 0x6FFFF;  // models above make no steps
constexpr f32 FOOTSTEP_NO_LEVEL = -1000.0f;

// A model's own step frames: four of its walk, four of its run (-1 none).
struct FootStepRow {
  s32 model;
  s32 walk[FOOTSTEP_FRAMES];
  s32 run[FOOTSTEP_FRAMES];
};

extern "C" {
// The rows whose frames this build has; the table's other models take the
// default frames until their rows are supplied.
extern const FootStepRow footStepTable[];
extern const s32 footStepTableRows;
// Effect levels by surface + 1; -1000 none.
extern const f32 footStepEffectLevelTable[20];
}

// The footstep effect (500 or 501) due when the motion frame went from
// `prev` to `cur` in motion mode `mode` (0 stand, 1 walk, 2 run) on
// `surface`; 0 none. `tone` tells whether the step also plays its tone.
s32 footstep_effect(s32 model, f32 sizeClass, s32 mode, s32 surface, s32 prev, s32 cur, bool *tone);

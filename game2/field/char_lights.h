// Two per-frame effects of characters on the ground: their lights blend
// toward the light set of the light area they stand in, and their steps
// make footstep effects and tones by surface, model size and motion frames.
#pragma once
#include "platform/console/types.h"

struct UwamonoRecord;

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

// ---- Footsteps of a record for the frame.
constexpr s32 FOOTSTEP_MESH_GROUP = 0x700;
constexpr s32 FOOTSTEP_EFFECT_KEY = 0x10000000;
constexpr s32 FOOTSTEP_LEVEL_FIRST = 9, FOOTSTEP_LEVEL_LAST = 18;  // surfaces whose level counts
constexpr s32 FOOTSTEP_TONE_POSITIONAL = 0x1000000;

// What a frame's step does: the effect key to start (0 none), its level
// (FOOTSTEP_NO_LEVEL: the effect's own) and the tone value to play (-1 none).
struct FootStepOutcome {
  s32 effectKey;
  f32 level;
  s32 tone;
};

// The frame's step of `r` (with actor and AI state) standing on `attribute`
// of the footstep mesh, whose bank tone is `tone`; `player` the player's
// record, `inAir` its actor moving vertically, `panVolume` that of the
// actor's position (volume << 8 | pan, 0 inaudible). Updates the AI state's
// last frame and last tone.
FootStepOutcome footstep_step(UwamonoRecord &r, s32 attribute, s32 tone, bool player, bool inAir, s32 panVolume);

// ---- The light blend toward the light area's set.
constexpr s32 LIGHT_AREA_GROUP = 0xA00;
constexpr s16 LIGHT_BLEND_FRAMES = 5;
// The actor light set's vector whose x holds the extra light's level (a
// slot the light builds leave alone).
constexpr s32 LIGHT_SET_EXTRA_LEVEL = 16;

// The light set an attribute of the light-area mesh names: low byte + 1
// with bits 8 and 10 set, else 0 (outside every area).
s32 light_area_of(s32 attribute);
// Starts the blends of `r`'s actor toward light set `area` unless it is
// the record's current area.
void light_blend_start(UwamonoRecord &r, s32 area);

extern "C" {
void uwamonoStartAreaBlend(UwamonoRecord *r);
void uwamonoLightBlendStep(UwamonoRecord *r);
void Sound_FootStep(UwamonoRecord *r);
}

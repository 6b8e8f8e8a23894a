// The "enepc" owner of the scene scripts: the field enemies' and NPCs'
// natives (parameters, routes, homing nodes, motions, look-at, battle
// groups, defeat groups, draw flags, scripted encounters), and the reader
// of the enemy parameter set files they load.
#pragma once
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

constexpr u32 ENEPC_PARAM_SET_BYTES = 48;
// Tries of "readyEnepcData" (one a frame) before it gives up.
constexpr s32 ENEPC_READY_TRIES = 120;

// One set of parameters; -1 (-1000 for a, b, c; -1 for the s16 values)
// keeps the stored value.
struct EnepcParams {
  f32 height, radius, roamStep, giveUpDistance, walkSpeed, chaseSpeed;
  f32 sightDegrees, sightRange, hearingRange;
  s16 pauseFrames, pauseCount, threatFrames, threatCount;
  f32 a;
  s16 aiMode;
  f32 b, c;
};

extern "C" {
extern const SbNativeMethod enepcNativeTable[];
// Registers "enepc".
void enepcRegisterNatives(void);
}

// The sets a file of `bytes` holds (whole records only).
s32 enepc_param_set_count(u32 bytes);
// Set `index` of the file into out: false (out untouched) when the file
// has no such set.
bool enepc_param_set_read(const void *file, u32 bytes, s32 index, EnepcParams *out);
// The values that are not "keep" stored into a character's record (state 1
// or 4), then Enemy_Init with init: false for another record.
bool enepc_store_params(s32 object, const EnepcParams &p, bool init);
// "readyEnepcData"'s count of failed tries back to 0.
void enepc_natives_reset_for_tests(void);

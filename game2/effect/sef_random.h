// The effects' two cheap sources of randomness: a fixed noise table read
// round-robin and a linear congruential generator. Both repeat run to run,
// so fast-forwarded and restored effects look the same.
#pragma once
#include "platform/console/types.h"

constexpr s32 SEF_NOISE_VALUES = 1027;  // three past the cursor's range: a vector read never wraps
constexpr s32 SEF_NOISE_CURSOR_RANGE = 1024;
constexpr u32 SEF_RAND_SEED_START = 2599403;

struct SefNoiseTable {
  f32 values[SEF_NOISE_VALUES];  // in [-0.5, 0.5)
  s32 cursor;
};

extern "C" {
extern SefNoiseTable sefNoiseTable;
extern s32 sefNoiseReady;
extern u32 sefRandSeed;
extern u32 sefRandVectorSeeds[4];

// Builds the table from the math library's generator, once per process.
void sefNoiseInit(void);
f32 sefNoiseNext(void);
// out = the three values from the cursor on, w 1; the new cursor.
s32 sefNoiseNextVector(f32 *out);
// [0, 1)
f32 sefRandf(void);
// [0.75, 1)
f32 sefRandfUpperQuarter(void);
// [0, 2 pi)
f32 sefRandAngle(void);
// Four lanes of 15, 15, 15 and 1 bits, unscaled.
void sefRandVector(f32 *out);
}

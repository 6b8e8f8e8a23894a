/*
 * Draws random numbers from separate states: the noise table's cursor, one seed for the scalar
 * draws, and one seed per lane for the vector draws, so one kind of draw does not disturb another.
 * sefNoiseInit must run before the table is read; until then the table holds zeros.
 */
#include "game2/effect/sef_random.h"

#include "common/effect/effect_common.h"
#include "game2/render/mmath.h"

namespace {

constexpr u32 RAND_MUL = 63533u, RAND_ADD = 12347u;
constexpr f32 RAND_UNIT = 1.0f / 32768.0f;
constexpr f32 TWO_PI = 6.28318530718f;

}  // namespace

extern "C" {

SefNoiseTable sefNoiseTable;
s32 sefNoiseReady;
u32 sefRandSeed = SEF_RAND_SEED_START;
u32 sefRandVectorSeeds[4] = {380909, 1674683, 969071, 1};

void sefNoiseInit(void) {
  if (sefNoiseReady) return;
  MMathRandomSeed(0);
  sefNoiseTable.cursor = 0;
  for (f32 &v : sefNoiseTable.values) v = MMathMakeRandom() - 0.5f;
  sefNoiseReady = 1;
}

f32 sefNoiseNext(void) {
  SefNoiseTable &t = sefNoiseTable;
  const f32 v = t.values[t.cursor & (SEF_NOISE_CURSOR_RANGE - 1)];
  t.cursor = (t.cursor + 1) & (SEF_NOISE_CURSOR_RANGE - 1);
  return v;
}

s32 sefNoiseNextVector(f32 *out) {
  SefNoiseTable &t = sefNoiseTable;
  // Three values are read from c without wrapping: at cursor 1023 they are 1023, 1024 and 1025,
  // and the next cursor is 1026 & 1023 = 2.
  const s32 c = t.cursor & (SEF_NOISE_CURSOR_RANGE - 1);
  out[0] = t.values[c];
  out[1] = t.values[c + 1];
  out[2] = t.values[c + 2];
  out[3] = 1.0f;
  t.cursor = (c + 3) & (SEF_NOISE_CURSOR_RANGE - 1);
  return t.cursor;
}

f32 sefRandf(void) { return (f32)zgl_effect_rand_step(&sefRandSeed, RAND_MUL, RAND_ADD) * RAND_UNIT; }

f32 sefRandfUpperQuarter(void) { return 0.75f + 0.25f * sefRandf(); }

f32 sefRandAngle(void) { return sefRandf() * TWO_PI; }

void sefRandVector(f32 *out) {
  for (s32 i = 0; i < 3; ++i) out[i] = (f32)zgl_effect_rand_step(&sefRandVectorSeeds[i], RAND_MUL, RAND_ADD);
  // The fourth lane's increment is 0 and its state never moves.
  out[3] = (f32)((sefRandVectorSeeds[3] >> 16) & 1);
}
}

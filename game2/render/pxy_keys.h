// Key lists of the model renderer's tracks and the light packs: keys of 16
// bytes {time, value, incoming slope, outgoing slope} in ascending time.
#pragma once
#include "platform/console/types.h"

struct PxyKey {
  f32 time, value, in, out;
};
static_assert(sizeof(PxyKey) == 16);

extern "C" {
// The cubic Hermite curve between two keys at t (slopes per unit of time).
f32 pxyKeyInterpolate(const PxyKey *k0, const PxyKey *k1, f32 t);
// The value of `count` keys at t: held before the first and after the last;
// with a threshold of at least 0.2 a key whose value has its lowest bit set
// holds until the next key. No keys: 0.
f32 pxyInterpolateKeys(s32 count, const PxyKey *keys, f32 t, f32 threshold);
}

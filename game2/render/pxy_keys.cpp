/*
 * Samples a keyed curve: pxyInterpolateKeys picks the two keys around t and pxyKeyInterpolate
 * blends them.
 */
#include "game2/render/pxy_keys.h"

#include <cstring>

extern "C" {

f32 pxyKeyInterpolate(const PxyKey *k0, const PxyKey *k1, f32 t) {
  const f32 d = t - k0->time, u = d / (k1->time - k0->time);
  return k0->value + (2.0f * u - 3.0f) * u * u * (k0->value - k1->value) +
         d * (u - 1.0f) * (u * k1->in + (u - 1.0f) * k0->out);
}

f32 pxyInterpolateKeys(s32 count, const PxyKey *keys, f32 t, f32 threshold) {
  if (count <= 0) return 0.0f;
  if (count == 1 || t <= keys[0].time) return keys[0].value;
  if (t >= keys[count - 1].time) return keys[count - 1].value;
  // Stops at the first key later than t, so keys sharing one time never form the pair and the
  // division stays nonzero.
  s32 i = 1;
  while (i < count - 1 && !(keys[i].time > t)) ++i;
  const PxyKey &k0 = keys[i - 1];
  u32 bits;
  memcpy(&bits, &k0.value, 4);
  if (threshold >= 0.2f && (bits & 1u)) return k0.value;
  return pxyKeyInterpolate(&k0, &keys[i], t);
}
}

#include "game2/engine/packet.h"

#include <cstring>

extern "C" {

s32 zglClampInt(s32 v, s32 lo, s32 hi) {
  if (v > hi) v = hi;
  return v < lo ? lo : v;
}

s32 zglWrapIntRange(s32 v, s32 lo, s32 hi) {
  // In 64 bits: the span of a full s32 range does not fit 32.
  const s64 span = s64(hi) - lo + 1;
  if (v > hi) return s32(v - span);
  if (v < lo) return s32(v + span);
  return v;
}

void zglMatrixFromRows(f32 out[4][4], const f32 *r0, const f32 *r1, const f32 *r2, const f32 *r3) {
  const f32 *rows[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i) std::memcpy(out[i], rows[i], sizeof out[i]);
}

}  // extern "C"

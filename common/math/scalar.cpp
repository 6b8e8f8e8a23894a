/*
 * Supplies random numbers, the arctangent, number conversions, block copies and the call into the
 * VU0 trig routines. The two random generators share no state: zglSRand steps the 64-bit
 * iRandSeed, and zglFRand steps the VU0 R register that zglFSrand sets.
 */
#include "common/math/scalar.h"

#include "platform/console/vu0.h"

extern "C" {
u32 iRandSeed[2] = {ZGL_RAND_SEED, 0};
}

namespace {

constexpr u32 ONE_BITS = 0x3F800000, FRACTION_MASK = 0x7FFFFF;

constexpr f32 PI = 3.1415927f, HALF_PI = 1.5707964f;

u32 &vu0_r(void) { return pc_vu0.ctrl[VU0_CTRL_R]; }

}  // namespace

f32 cmn_vu0_trig(u32 entry, f32 x, bool clear_vf4) {
  if (clear_vf4) pc_vu0.vf[4][1] = pc_vu0.vf[4][2] = pc_vu0.vf[4][3] = 0.0f;
  // The argument goes in through VF4.x and the result comes back in VF1.x, so earlier contents of
  // both are lost.
  pc_vu0.vf[4][0] = x;
  cmn_vu0_run(entry);
  return pc_vu0.vf[1][0];
}

extern "C" {

u32 zglSRand(void) {
  u64 state = (u64)iRandSeed[1] << 32 | iRandSeed[0];
  state = state * ZGL_RAND_MUL + ZGL_RAND_ADD;
  iRandSeed[0] = (u32)state;
  iRandSeed[1] = (u32)(state >> 32);
  return (u32)(state >> 16) & 0x7FFF;
}

f32 zglFRand(void) {
  u32 r = vu0_r();
  u32 bit = ((r >> 4) ^ (r >> 22)) & 1;
  // The feedback bit enters at the bottom and the exponent is forced to that of 1.0, so results
  // run from 1 to just below 2.
  r = (((r << 1) ^ bit) & FRACTION_MASK) | ONE_BITS;
  vu0_r() = r;
  f32 f = pc_bits_f32(r);
  pc_vu0.vf[1][0] = f;
  return f;
}

void zglFSrand(s32 seed) { vu0_r() = ((u32)seed & FRACTION_MASK) | ONE_BITS; }

f32 zglAtan2(f32 y, f32 x) {
  if (y == 0.0f) {
    if (x >= 0.0f) return 0.0f;
    return (pc_f32_bits(y) >> 31) ? -PI : PI;
  }
  if (x == 0.0f) return y < 0.0f ? -HALF_PI : HALF_PI;
  const int q = (x < 0.0f ? 1 : 0) + (y < 0.0f ? 2 : 0);
  const f32 ax = x < 0.0f ? -x : x, ay = y < 0.0f ? -y : y;
  // Dividing by the larger side keeps t at 1 or less; a steep angle is turned back from HALF_PI
  // below. For y 1 and x -1, a is about PI / 4 and case 1 gives about 3 PI / 4.
  const bool steep = ay > ax;
  const f32 t = steep ? ax / ay : ay / ax;
  const f32 c = t * t;
  f32 a = t * (c * (((((((c * 0.0028662258f - 0.016165737f) * c + 0.042909615f) * c - 0.07528964f) * c +
                         0.10656264f) * c - 0.142089f) * c + 0.19993551f) * c - 0.33333147f) + 1.0f);
  if (steep) a = HALF_PI - a;
  switch (q) {
    case 1: return PI - a;
    case 2: return -a;
    case 3: return a - PI;
    default: return a;
  }
}

s32 F2I(f32 v) {
  if (v != v) return 0;
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)v;
}

f32 I2F(s32 v) { return (f32)v; }

void zglMemCopy64(void *dst, const void *src, s32 count) { cmn_copy_units<64, 1>(dst, src, count); }
// A count of 0 from a caller copies nothing rather than one block.
void zglMemCopy16(void *dst, const void *src, s32 count) {
  if (count > 0) cmn_copy_units<16, 1>(dst, src, count);
}

}  // extern "C"

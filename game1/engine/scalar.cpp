#include "game1/engine/scalar.h"

#include <cstring>

#include "game1/engine/dma.h"
#include "platform/console/vu0.h"

extern "C" {
u32 iRandSeed[2] = {0x12345678, 0};
// Quadword-aligned: it goes out by DMA from its own address.
alignas(16) u32 D_004ADE80[1824 / 4];
}

namespace {

constexpr u32 SEED = 0x12345678;
constexpr u32 LCG_MUL = 0x41C64E6D, LCG_ADD = 0x3039;
constexpr u32 FRAND_START = 0x3FCCCCCD;  // 1.6
constexpr u32 ONE_BITS = 0x3F800000, FRACTION_MASK = 0x7FFFFF;
constexpr u32 VU0_SIN = 32, VU0_COS = 232;

constexpr f32 PI = 3.1415927f, HALF_PI = 1.5707964f;

u32 &vu0_r(void) { return pc_vu0.ctrl[VU0_CTRL_R]; }

f32 vu0_trig(u32 entry, f32 x) {
  pc_vu0.vf[4][0] = x;
  pc_vu0.ctrl[VU0_CTRL_START] = entry / 8;
  pc_vu0_callms(entry);
  return pc_vu0.vf[1][0];
}

// Units of N bytes, upwards (STEP 1) or downwards (STEP -1), each through a
// temporary so a unit may overlap itself; at least one unit.
template <size_t N, int STEP>
void copy_units(void *dst, const void *src, s32 count) {
  u8 *d = (u8 *)dst;
  const u8 *s = (const u8 *)src;
  do {
    u8 unit[N];
    memcpy(unit, s, N);
    memcpy(d, unit, N);
    d += STEP * (ptrdiff_t)N;
    s += STEP * (ptrdiff_t)N;
  } while (--count > 0);
}

}  // namespace

extern "C" {

void zglGeometryInit(void) {
  f32 (&vf)[32][4] = pc_vu0.vf;
  vf[1][0] = 0.1f;
  vf[1][1] = vf[1][2] = vf[1][3] = 0.0f;
  vf[0][0] = vf[0][1] = vf[0][2] = 0.0f;
  vf[0][3] = 1.0f;
  vu0_r() = FRAND_START;
  zglRandSeedInit();
  zglDmaDirectSrcChain(0, D_004ADE80);
}

void zglRandSeedInit(void) {
  iRandSeed[0] = SEED;
  iRandSeed[1] = 0;
}

u32 zglSRand(void) {
  u64 state = (u64)iRandSeed[1] << 32 | iRandSeed[0];
  state = state * LCG_MUL + LCG_ADD;
  iRandSeed[0] = (u32)state;
  iRandSeed[1] = (u32)(state >> 32);
  return (u32)(state >> 16) & 0x7FFF;
}

u32 zglLRand(void) {
  u32 u = iRandSeed[0] * LCG_MUL + LCG_ADD;
  u32 v = u * LCG_MUL + LCG_ADD;
  iRandSeed[0] = v;
  iRandSeed[1] = 0;
  return (u << 16) + (v >> 16);
}

f32 zglFRand(void) {
  u32 r = vu0_r();
  u32 bit = ((r >> 4) ^ (r >> 22)) & 1;
  r = (((r << 1) ^ bit) & FRACTION_MASK) | ONE_BITS;
  vu0_r() = r;
  f32 f = pc_bits_f32(r);
  pc_vu0.vf[1][0] = f;
  return f;
}

void zglFSrand(s32 seed) { vu0_r() = ((u32)seed & FRACTION_MASK) | ONE_BITS; }

f32 zglSin(f32 x) { return vu0_trig(VU0_SIN, x); }

f32 zglCos(f32 x) { return vu0_trig(VU0_COS, x); }

f32 zglAtan2(f32 y, f32 x) {
  if (y == 0.0f) {
    if (x >= 0.0f) return 0.0f;
    return (pc_f32_bits(y) >> 31) ? -PI : PI;
  }
  if (x == 0.0f) return y < 0.0f ? -HALF_PI : HALF_PI;
  const int q = (x < 0.0f ? 1 : 0) + (y < 0.0f ? 2 : 0);
  const f32 ax = x < 0.0f ? -x : x, ay = y < 0.0f ? -y : y;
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

void zglMemCopy64(void *dst, const void *src, s32 count) { copy_units<64, 1>(dst, src, count); }
void zglMemCopy16(void *dst, const void *src, s32 count) { copy_units<16, 1>(dst, src, count); }
void zglMemCopy8(void *dst, const void *src, s32 count) { copy_units<8, 1>(dst, src, count); }
void zglMemCopy4(void *dst, const void *src, s32 count) { copy_units<4, 1>(dst, src, count); }
void zglMemCopy2(void *dst, const void *src, s32 count) { copy_units<2, 1>(dst, src, count); }

// A 64-byte block downwards is its four quarters from the top one down.
void zglMemCopy64b(void *dst, const void *src, s32 count) {
  s32 quarters = count > 0 ? count * 4 : 4;
  copy_units<16, -1>(dst, src, quarters);
}
void zglMemCopy16b(void *dst, const void *src, s32 count) { copy_units<16, -1>(dst, src, count); }
void zglMemCopy8b(void *dst, const void *src, s32 count) { copy_units<8, -1>(dst, src, count); }
void zglMemCopy4b(void *dst, const void *src, s32 count) { copy_units<4, -1>(dst, src, count); }
void zglMemCopy2b(void *dst, const void *src, s32 count) { copy_units<2, -1>(dst, src, count); }

}  // extern "C"

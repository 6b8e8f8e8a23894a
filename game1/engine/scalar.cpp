/*
 * Sets up the state the engine's scalar maths runs on, and supplies a linear congruential
 * generator, sine, cosine and block copies. zglGeometryInit loads VU0 registers, resets the random
 * seeds and sends the microprogram chain. The trigonometry and copies only fix the parameters of
 * shared routines.
 */
#include "game1/engine/scalar.h"

#include "common/engine/dma.h"
#include "platform/console/vu0.h"

extern "C" {
// Quadword-aligned: it goes out by DMA from its own address.
alignas(16) u32 D_004ADE80[1824 / 4];
}

namespace {

constexpr u32 FRAND_START = 0x3FCCCCCD;  // 1.6

}  // namespace

extern "C" {

// The chain goes out from D_004ADE80 as it stands, so the array has to hold the microprogram
// before this runs.
void zglGeometryInit(void) {
  f32 (&vf)[32][4] = pc_vu0.vf;
  vf[1][0] = 0.1f;
  vf[1][1] = vf[1][2] = vf[1][3] = 0.0f;
  vf[0][0] = vf[0][1] = vf[0][2] = 0.0f;
  vf[0][3] = 1.0f;
  pc_vu0.ctrl[VU0_CTRL_R] = FRAND_START;
  zglRandSeedInit();
  zglDmaDirectSrcChain(0, D_004ADE80);
}

void zglRandSeedInit(void) {
  iRandSeed[0] = ZGL_RAND_SEED;
  iRandSeed[1] = 0;
}

// Two generator steps a call: the first step's low half becomes the top 16 bits, the second's high
// half the bottom 16. Steps 0x11112222 and 0x33334444 give 0x22223333.
u32 zglLRand(void) {
  u32 u = iRandSeed[0] * ZGL_RAND_MUL + ZGL_RAND_ADD;
  u32 v = u * ZGL_RAND_MUL + ZGL_RAND_ADD;
  iRandSeed[0] = v;
  iRandSeed[1] = 0;
  return (u << 16) + (v >> 16);
}

f32 zglSin(f32 x) { return cmn_vu0_trig(CMN_VU0_SIN, x, false); }

f32 zglCos(f32 x) { return cmn_vu0_trig(CMN_VU0_COS, x, false); }

void zglMemCopy8(void *dst, const void *src, s32 count) { cmn_copy_units<8, 1>(dst, src, count); }
void zglMemCopy4(void *dst, const void *src, s32 count) { cmn_copy_units<4, 1>(dst, src, count); }
void zglMemCopy2(void *dst, const void *src, s32 count) { cmn_copy_units<2, 1>(dst, src, count); }

// A 64-byte block downwards is its four quarters from the top one down.
void zglMemCopy64b(void *dst, const void *src, s32 count) {
  // A count of zero or less still copies one whole block; a count of 3 gives 12 quarters.
  s32 quarters = count > 0 ? count * 4 : 4;
  cmn_copy_units<16, -1>(dst, src, quarters);
}
void zglMemCopy16b(void *dst, const void *src, s32 count) { cmn_copy_units<16, -1>(dst, src, count); }
void zglMemCopy8b(void *dst, const void *src, s32 count) { cmn_copy_units<8, -1>(dst, src, count); }
void zglMemCopy4b(void *dst, const void *src, s32 count) { cmn_copy_units<4, -1>(dst, src, count); }
void zglMemCopy2b(void *dst, const void *src, s32 count) { cmn_copy_units<2, -1>(dst, src, count); }

}  // extern "C"

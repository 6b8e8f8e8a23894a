// The engine's scalar routines: geometry start-up, the three random
// generators, sine, cosine and arc tangent with the engine's polynomials,
// saturating conversion, and block copies. Game logic depends on their exact
// results.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The integer generator's state: low word, high word.
extern u32 iRandSeed[2];
// The engine's VU0 microprogram chain (filled from the disc at start-up).
extern u32 D_004ADE80[1824 / 4];

void zglGeometryInit(void);
void zglRandSeedInit(void);
u32 zglSRand(void);  // 0..32767
u32 zglLRand(void);
f32 zglFRand(void);  // [1, 2)
void zglFSrand(s32 seed);
f32 zglSin(f32 x);
f32 zglCos(f32 x);
f32 zglAtan2(f32 y, f32 x);
s32 F2I(f32 v);
f32 I2F(s32 v);

// Copy `count` units upwards (at least one unit).
void zglMemCopy64(void *dst, const void *src, s32 count);
void zglMemCopy16(void *dst, const void *src, s32 count);
void zglMemCopy8(void *dst, const void *src, s32 count);
void zglMemCopy4(void *dst, const void *src, s32 count);
void zglMemCopy2(void *dst, const void *src, s32 count);
// Copy `count` units downwards from the last unit, which dst and src
// address (the 64-byte form: the last 16-byte quarter of the last block).
void zglMemCopy64b(void *dst, const void *src, s32 count);
void zglMemCopy16b(void *dst, const void *src, s32 count);
void zglMemCopy8b(void *dst, const void *src, s32 count);
void zglMemCopy4b(void *dst, const void *src, s32 count);
void zglMemCopy2b(void *dst, const void *src, s32 count);
}

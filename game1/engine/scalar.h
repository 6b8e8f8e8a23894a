// The engine's scalar routines: geometry start-up, the three random
// generators, sine, cosine and arc tangent with the engine's polynomials,
// saturating conversion, and block copies. Game logic depends on their exact
// results. What both games share is common/math/scalar.h's; these are the
// first game's own.
#pragma once
#include "common/math/scalar.h"
#include "platform/console/types.h"

extern "C" {
// The engine's VU0 microprogram chain (filled from the disc at start-up).
extern u32 D_004ADE80[1824 / 4];

void zglGeometryInit(void);
void zglRandSeedInit(void);
u32 zglLRand(void);
f32 zglSin(f32 x);
f32 zglCos(f32 x);

// Copy `count` units upwards (at least one unit).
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

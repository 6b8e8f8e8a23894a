// Pieces the engine adds to the frame packet, the integer helpers of the
// menus and effects, and the engine's on-screen menus.
#pragma once
#include "platform/console/types.h"

extern "C" {
// max(min(v, hi), lo): a range given upside down answers lo.
s32 zglClampInt(s32 v, s32 lo, s32 hi);
// v brought once into lo..hi: above hi it loses the range's length, below lo
// it gains it (a value more than one length away stays outside).
s32 zglWrapIntRange(s32 v, s32 lo, s32 hi);
// A 4 x 4 matrix from four rows of four floats.
void zglMatrixFromRows(f32 out[4][4], const f32 *r0, const f32 *r1, const f32 *r2, const f32 *r3);
}

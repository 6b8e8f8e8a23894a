// The matrix stack and the current matrix are common/math/matrix_stack.h's;
// the first game's projections through its studio cameras are here
// (game1/engine/studio.cpp).
#pragma once
#include "common/math/matrix_stack.h"
#include "game1/engine/math.h"

extern "C" {
// Projection through camera `camera` of the current studio, optionally after
// `model`; the stack is pushed and popped around it. Returns q (its sign
// tells whether the point lies in front of the camera).
f32 zglRotTransPers(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *point, int camera);
void zglRotTransPersN(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *points, int count, int camera);
}

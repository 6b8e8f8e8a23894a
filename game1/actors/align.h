// Rotations that turn a direction onto a coordinate axis, composed on the
// current matrix. Only x, y and z of the direction count; it need not be
// normalised. (Transposed, the same rotation turns the axis onto the
// direction.)
#pragma once
#include "game1/engine/math.h"

extern "C" {
void alignXAxis(const ZglVector *direction, ZglMatrix *out);
void alignYAxis(const ZglVector *direction, ZglMatrix *out);
void alignZAxis(const ZglVector *direction, ZglMatrix *out);
// The angles of alignXAxis: (0, about y, about z, 1).
void alignXAxisEuler(const ZglVector *direction, ZglVector *out);
void alignXYAxis(void);
}

// Polygon-mode effect sprites: a particle's quad clipped against the camera
// and written into the draw list as ready GS triangle fans (modes 13, 14).
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct SefParticle;

extern "C" {
extern s32 svPolygonAxesMode;  // plane mode of the quad: 5, 7, 9 or 11
extern s32 svPolygonClipFlag;  // nonzero: a masked pair

void svDrawPolygonItem(SefParticle *particle, const ZglVector *position);
}

// Map occluders: hand-placed rectangles of a field map behind which a
// bounding sphere is hidden, chosen by the map model's name from the
// built-in culling map, which also names the map parts drawn last.
#pragma once
#include "common/math/occluder.h"
#include "game1/engine/camera.h"
#include "game1/nml/lex.h"

extern "C" {
// Occluder test on, no occluders, no name, no parts drawn last.
void zglCullingMapInit(void);
// Loads the occluders and the parts drawn last of the map model's row.
void zglCullingMapSet(const LexModel *map);
// One more occluder at the origin, unturned, half-size 1.
void zglCullingMapCreate(void);
int zglCullingMapDisp(void);
void zglCullingMapDebug(void);
// 1 when the sphere {x, y, z, radius} lies wholly in an occluder's shadow
// as the camera sees it; 0 when ignored or without occluders.
int zglCullingCheck(const sCamera *camera, const ZglVector *sphere);
// Prepares every occluder for the camera; the check then only tests.
void zglCullingCheckSeparateInit(const sCamera *camera);
int zglCullingCheckSeparate(const sCamera *camera, const ZglVector *sphere);
// Hands the remembered parts drawn last to the renderer.
void zglCullingMapLastCheck(void);
}

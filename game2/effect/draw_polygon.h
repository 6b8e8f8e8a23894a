// Polygon-mode effect sprites: a particle's quad clipped against the camera
// and written into the draw list as ready GS triangle fans (modes 13, 14).
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct SefParticle;

constexpr s32 SV_CLIP_PLANES = 5;
constexpr s32 SV_CLIP_MOST = 4 + SV_CLIP_PLANES;  // each plane adds at most one vertex
constexpr u32 SV_POLYGON_HEAD = 6, SV_POLYGON_PER_VERTEX = 3;
constexpr u32 SV_CLIP_OUTSIDE = 0x8000;

// One clipped vertex: its position (w 1.0) and texture coordinates (s, t, 1, 0).
struct SvPolygonVertex {
  ZglVector position;
  ZglVector st;
};

extern "C" {
extern s32 svPolygonAxesMode;  // plane mode of the quad: 5, 7, 9 or 11
extern s32 svPolygonClipFlag;  // nonzero: a masked pair

void svDrawPolygonItem(SefParticle *particle, const ZglVector *position);
// The quad of the draw-state template through `matrix`, clipped against the
// active camera's five planes into `out` (room for SV_CLIP_MOST); the vertex
// count, 0 when nothing is left or there is no camera.
s32 sefClipPolygon(const SefParticle *particle, const ZglMatrix *matrix, SvPolygonVertex *out);
void sefClipEdgeToPlane(ZglVector *out, const ZglVector *plane, const ZglVector *p, const ZglVector *q);
f32 sefClipPlaneDistance(const ZglVector *plane, const ZglVector *point);
// GS screen coordinates (12.4 x, y; integer z) and the clip word (0x8000
// when outside -1..1 after the divide), written also when outside.
u32 svProjectVertex(s32 out[4], const ZglMatrix *matrix, const ZglVector *point);
}

// The clipper's planes: the active camera's, or these five (tests; null: the camera's).
void sv_clip_planes_for_tests(const ZglVector *planes);

// Map occlusion volumes of the second game: the map model's name picks its
// volumes from the program's culling map, and a model's bounding sphere is
// tested against them as a camera sees them. The occluder core, the count
// and the ignore switch are common/math/occluder.h's.
#pragma once
#include "common/math/occluder.h"
#include "game2/engine/camera.h"
#include "game2/render/pxy_model.h"

// The program's culling map: the maps with volumes, then the end row.
constexpr int CULLING_MAP_ROWS = 0;

extern "C" {
// No volumes, no name, no "last" list, the ignore switch off.
void zglCullingMapInit(void);
// The volumes of the map model's row, by the name at its byte 16; a name
// of 32 characters or more, or one not in the map, gives none.
void zglCullingMapSet(const PxyModel *map);
// One more volume at the origin, unturned, scale 1, while fewer than 10.
void zglCullingMapCreate(void);
void zglCullingMapLastCheck(void);
void zglCullingMapDisp(void);
void culling_cell_disp(void);
// 1 when a volume hides the sphere {x, y, z, radius} from the camera: the
// planes are rebuilt for every call. 0 when ignored, without volumes or
// without a camera.
s32 zglCullingCheck(const sCamera *camera, const ZglVector *sphere);
// zglCullingCheck with the visibility record's camera (its first field).
s32 nmlModelCalcClipCulling(const void *visibility, const ZglVector *sphere);
// The point where the line through b and c meets the plane (a.xyz the
// normal, passing through d + a.w b.w a.xyz).
ZglVector *_FacePoint(ZglVector *out, const ZglVector *b, const ZglVector *c, const ZglVector *a, const ZglVector *d);
f32 _CheckLine(const ZglVector *p1, const ZglVector *p2, const ZglVector *q1, const ZglVector *q2, const ZglVector *clip,
               const ZglVector *dir);
ZglVector *zglVectorZero_001B7408(ZglVector *v);
// xyz = a +- b, w = a.w.
ZglVector *zglVectorAddXYZ_001B7430(ZglVector *dst, const ZglVector *a, const ZglVector *b);
ZglVector *zglVectorSubXYZ_001B7468(ZglVector *dst, const ZglVector *a, const ZglVector *b);
}

namespace culling2 {
// The rows, then the end row (both lists null).
extern const sCullingMapRow s_aCullingMap[CULLING_MAP_ROWS + 1];
// The unit square's corners as this game walks them: (-1, -1) first.
extern const ZglVector *const corner_vectors[4];
}

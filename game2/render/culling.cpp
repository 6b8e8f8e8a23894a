/*
 * Connects the shared occluder code to this game's map models and cameras. Choosing a map selects
 * its occlusion volumes, and later sphere checks run against the volumes the occluder holds, so
 * the map must be set before the checks. The remaining functions are plane and line geometry
 * helpers and vector wrappers registered at fixed program addresses.
 */
#include "game2/render/culling.h"

#include "common/math/cur_matrix.h"
#include "game2/engine/light.h"
#include "game2/engine/math.h"
#include "platform/console/program.h"

namespace {

const ZglVector corner0 = {-1.0f, -1.0f, 0.0f, 1.0f};
const ZglVector corner1 = {1.0f, -1.0f, 0.0f, 1.0f};
const ZglVector corner2 = {1.0f, 1.0f, 0.0f, 1.0f};
const ZglVector corner3 = {-1.0f, 1.0f, 0.0f, 1.0f};

f32 dot3(const ZglVector &a, const ZglVector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

namespace culling2 {

const ZglVector *const corner_vectors[4] = {&corner0, &corner1, &corner2, &corner3};

// The maps' names and volume lists are the game's map data, not given here:
// only the end row, so no map has volumes.
const sCullingMapRow s_aCullingMap[CULLING_MAP_ROWS + 1] = {
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace culling2

extern "C" {

void zglCullingMapInit(void) { occluder::reset(); }

void zglCullingMapSet(const PxyModel *map) {
  const bool usable = map && pxy_model_check(const_cast<PxyModel *>(map));
  // A null or unusable map passes a null name. The sizeof is settled at compile time, so it does
  // not read through map.
  occluder::select_map(usable ? map->name : nullptr, sizeof map->name, 0, culling2::s_aCullingMap, map,
                       culling2::corner_vectors);
}

void zglCullingMapCreate(void) { occluder::create_default(culling2::corner_vectors); }

// The "last" list is read up to its first negative entry and not used.
void zglCullingMapLastCheck(void) {}
void zglCullingMapDisp(void) {}
void culling_cell_disp(void) {}

s32 zglCullingCheck(const sCamera *camera, const ZglVector *sphere) {
  // Missing input counts as not hidden, so the model is still drawn.
  if (!camera || !sphere) return 0;
  return occluder::check_each(camera->viewMatrix, *sphere);
}

s32 nmlModelCalcClipCulling(const void *visibility, const ZglVector *sphere) {
  if (!visibility) return 0;
  // The record begins with a pointer to the camera, hence the double indirection. If that pointer
  // is null, zglCullingCheck returns 0.
  return zglCullingCheck(*(const sCamera *const *)visibility, sphere);
}

ZglVector *_FacePoint(ZglVector *out, const ZglVector *b, const ZglVector *c, const ZglVector *a, const ZglVector *d) {
  const f32 s = a->w * b->w;
  const ZglVector on = {d->x + s * a->x, d->y + s * a->y, d->z + s * a->z, d->w};
  const ZglVector cb = {c->x - b->x, c->y - b->y, c->z - b->z, c->w - b->w};
  // v is the distance of c from the plane divided by the extent of the line along the normal. With
  // normal (0, 1, 0), the plane at y 0, b at y -1 and c at y 3, v is 3 / 4 and the result is 3 -
  // 0.75 * 4 = 0.
  const f32 v = cmn_vu_divide(dot3(*a, *c) - dot3(*a, on), dot3(*a, cb));
  // c and the difference are read before out is assigned, so out may be the same vector as an
  // input.
  auto along = [v](f32 from, f32 d) { return cmn_vu_fin(from - cmn_vu_fin(v * d)); };
  *out = {along(c->x, cb.x), along(c->y, cb.y), along(c->z, cb.z), along(c->w, cb.w)};
  return out;
}

// Returns an unnormalised dot product. It is positive when clip lies ahead of the first offset
// point in the direction of the second, negative when behind, and zero when the two offset points
// coincide. The shift f is the same for both ends, so it cancels in run but still affects to_clip.
f32 _CheckLine(const ZglVector *p1, const ZglVector *p2, const ZglVector *q1, const ZglVector *q2, const ZglVector *clip,
               const ZglVector *dir) {
  const f32 k = 0.5f * clip->w, s = dir->w * k;
  const ZglVector f = {dir->x * s, dir->y * s, dir->z * s, 0.0f};
  const ZglVector o1 = {q1->x - k * p1->x + f.x, q1->y - k * p1->y + f.y, q1->z - k * p1->z + f.z, 0.0f};
  const ZglVector o2 = {q2->x - k * p2->x + f.x, q2->y - k * p2->y + f.y, q2->z - k * p2->z + f.z, 0.0f};
  const ZglVector run = {o2.x - o1.x, o2.y - o1.y, o2.z - o1.z, 0.0f};
  const ZglVector to_clip = {clip->x - o1.x, clip->y - o1.y, clip->z - o1.z, 0.0f};
  return dot3(run, to_clip);
}

// The same operations as the engine's vector routines at other addresses.
ZglVector *zglVectorZero_001B7408(ZglVector *v) { return zglVectorZero(v); }
PC_CODE_MAP(0, 0x1B7408, zglVectorZero_001B7408);
ZglVector *zglVectorAddXYZ_001B7430(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return zglVectorAddXYZ_001B20B0(dst, a, b);
}
PC_CODE_MAP(0, 0x1B7430, zglVectorAddXYZ_001B7430);
ZglVector *zglVectorSubXYZ_001B7468(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return zglVectorSubXYZ(dst, a, b);
}
PC_CODE_MAP(0, 0x1B7468, zglVectorSubXYZ_001B7468);

}  // extern "C"

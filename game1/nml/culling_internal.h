// The culling module's records and steps, shared with its tests.
#pragma once

#include "game1/nml/culling.h"

// A table occluder: position, rotation x, y, z (radians), half-size. A list
// ends with a record whose half-size x is negative.
struct sCullingSource {
  f32 position[3];
  f32 rotation[3];
  f32 half[3];
};
static_assert(sizeof(sCullingSource) == 36);

constexpr int CULLING_SLOTS = 10;
constexpr int CULLING_LAST = 12;  // parts drawn last a row holds
constexpr int CULLING_NAME = 32;

struct sOccluder {
  ZglVector position;  // w 1
  ZglVector rotation;
  ZglVector half;  // w 1
  ZglVector axis;  // the facing direction
  ZglMatrix place;
  ZglMatrix inverse;
  ZglVector corner[4];  // upper-left, upper-right, lower-right, lower-left
  // For the camera it was last prepared for: its own plane, then the four
  // edge planes through the eye, and the nearest corner's depth.
  ZglVector plane[5];
  f32 nearest;
};

struct sCulling {
  char name[CULLING_NAME];
  sOccluder slot[CULLING_SLOTS];
  s32 count;
  const s32 *last;  // the row's parts drawn last, or null
  const LexModel *model;
};

struct sCullingMapRow {
  const char *name;
  const sCullingSource *occluders;
  const s32 *last;
  u32 zero;
};

constexpr int CULLING_MAP_ROWS = 69;

namespace culling {

extern sCulling s_inCulling;
extern s32 s_nIgnoreCulling;
// The rows, then the end row (both lists null).
extern const sCullingMapRow s_aCullingMap[CULLING_MAP_ROWS + 1];

// Row index of the name (compared exactly), or -1.
int check_culling_map(const char *name);
// Placement, inverse, facing axis and corners from position, rotation, half-size.
void culling_matrix(sOccluder *o);
void setup_occlusion(sOccluder *o, const sCamera *camera);
// The sphere's centre in view space (z negated: depth), radius in w.
int check_occlusion(const sOccluder *o, const ZglVector &view_sphere);
// Unit normal of (p1 - p0) x (p2 - p0), d = -(n . p0).
ZglVector plane_from_points(const ZglVector &p0, const ZglVector &p1, const ZglVector &p2);

}  // namespace culling

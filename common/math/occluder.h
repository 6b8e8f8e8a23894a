// Map occluders both games' renderers share: hand-placed rectangles of a
// map behind which a bounding sphere is hidden, chosen by the map model's
// name from a table each program supplies, and the occlusion test against
// a camera's world-to-view matrix. Each game keeps its own entries that
// take its camera and model records; the ignore switch and the count are
// one pair of definitions here.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

// A table occluder: position, rotation x, y, z (radians), half-size (the
// scale of the unit square). A list ends with a record whose half-size x is
// negative.
struct sCullingSource {
  f32 position[3];
  f32 rotation[3];
  f32 half[3];
};
static_assert(sizeof(sCullingSource) == 36);

constexpr int CULLING_SLOTS = 10;
constexpr int CULLING_LAST = 12;  // "last" entries a row holds
constexpr int CULLING_NAME = 32;

struct sOccluder {
  ZglVector position;  // w 1
  ZglVector rotation;
  ZglVector half;  // w 1
  ZglVector axis;  // the facing direction (the normal)
  ZglMatrix place;
  ZglMatrix inverse;
  ZglVector corner[4];  // in the order the game walks the square's edges
  // For the view it was last prepared for: its own plane, then the four
  // edge planes through the eye, and the nearest corner's depth.
  ZglVector plane[5];
  f32 nearest;
};

struct sCulling {
  char name[CULLING_NAME];
  sOccluder slot[CULLING_SLOTS];
  s32 count;
  const s32 *last;    // the row's "last" entries, or null
  const void *model;  // the map model that chose them
  u32 generation;     // bumped whenever the occluder set changes
};

// A row of a program's culling map; a row whose two lists are null ends it.
struct sCullingMapRow {
  const char *name;
  const sCullingSource *occluders;
  const s32 *last;
  u32 zero;
};

extern "C" {
// The occluder count (non-zero when the map has occluders).
int zglCullingExist(void);
void zglCullingIgnore(void);
void zglCullingIgnoreOff(void);
}

namespace occluder {

extern sCulling s_inCulling;
extern s32 s_nIgnoreCulling;

// Row index of the name in `table` (compared exactly), or -1.
int check_culling_map(const sCullingMapRow *table, const char *name);
// Placement, inverse, facing axis and corners from position, rotation and
// half-size; `corners` are the unit square's, in the game's order.
void culling_matrix(sOccluder *o, const ZglVector *const corners[4]);
// A point through the world-to-view matrix as a point (w 1), z negated
// (depth grows away from the eye).
ZglVector to_view(const ZglMatrix &view, const ZglVector &p);
void setup_occlusion(sOccluder *o, const ZglMatrix &view);
// The sphere's centre in view space (z negated: depth), radius in w.
int check_occlusion(const sOccluder *o, const ZglVector &view_sphere);
// Unit normal of (p1 - p0) x (p2 - p0), d = -(n . p0).
ZglVector plane_from_points(const ZglVector &p0, const ZglVector &p1, const ZglVector &p2);

// No occluders, no "last" list, no model, no name; the ignore switch off.
void reset();
// No occluders and no "last" list (the name and model stay).
void forget();
// The row's "last" list and up to the free slots' worth of its occluders.
void load_row(const sCullingMapRow &row, const ZglVector *const corners[4]);
// Selects a map by the name text at `field` (`field_bytes` long): a text
// of 32 characters or more selects nothing (logged once); otherwise the
// name is taken from `skip` characters in, looked up in `table` and its
// row loaded for `model`. Either way the previous occluders are gone.
void select_map(const char *field, u32 field_bytes, u32 skip, const sCullingMapRow *table, const void *model,
                const ZglVector *const corners[4]);
// One more occluder at the origin, unturned, half-size 1, while there is room.
void create_default(const ZglVector *const corners[4]);
// Whether the test has nothing to do (ignored or no occluders).
bool testing_off();
// Each occluder prepared for the view, then the sphere (world space,
// radius in w) tested; the first that hides it gives 1.
int check_each(const ZglMatrix &view, const ZglVector &sphere);
// Every occluder prepared for the view; then test_prepared only tests.
void prepare_all(const ZglMatrix &view);
int test_prepared(const ZglMatrix &view, const ZglVector &sphere);

}  // namespace occluder

/*
 * Tests whether a bounding sphere is hidden behind a map's rectangles. select_map finds the map's
 * table row, and load_row places its occluders through culling_matrix; for a view, setup_occlusion
 * then derives the planes that check_occlusion tests. check_each does both steps per sphere, while
 * test_prepared relies on an earlier prepare_all with the same view. The chosen map and the planes
 * sit in the shared s_inCulling.
 */
#include "common/math/occluder.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "platform/console/log.h"

namespace {

bool long_name_told;

// A point through an affine matrix, rows summed in order.
ZglVector transform(const ZglMatrix &m, const ZglVector &p) {
  ZglVector r;
  f32 *o = &r.x;
  // p.w is not read: row 3 is added whole, as for a w of 1, so a sphere with its radius in w still
  // transforms as its centre.
  for (int i = 0; i < 4; ++i) o[i] = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
  return r;
}

f32 value_at(const ZglVector &plane, const ZglVector &p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

ZglVector normalised(const ZglVector &v) {
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const f32 k = len == 0.0f ? CMN_VU_MAX : 1.0f / len;
  return {v.x * k, v.y * k, v.z * k, v.w};
}

}  // namespace

namespace occluder {

sCulling s_inCulling;
s32 s_nIgnoreCulling;

int check_culling_map(const sCullingMapRow *table, const char *name) {
  // The end is a row with both lists null, so a row with just a last list is still searched. The
  // first match wins.
  for (int i = 0; table[i].occluders || table[i].last; ++i)
    if (strcmp(table[i].name, name) == 0) return i;
  return -1;
}

void culling_matrix(sOccluder *o, const ZglVector *const corners[4]) {
  zglMatrixStackUnit();
  zglMatrixStackTrans(&o->position);
  zglMatrixStackRotY(o->rotation.y);
  zglMatrixStackRotX(o->rotation.x);
  zglMatrixStackRotZ(o->rotation.z);
  zglMatrixStackScale(&o->half);
  zglMatrixStackSave(&o->place);
  zglMatrixStackInverse();
  zglMatrixStackSave(&o->inverse);
  const ZglMatrix &p = o->place;
  o->axis = normalised({p.m[2][0], p.m[2][1], p.m[2][2], 0.0f});
  for (int i = 0; i < 4; ++i) o->corner[i] = transform(p, *corners[i]);
}

ZglVector to_view(const ZglMatrix &view, const ZglVector &p) {
  ZglVector v = transform(view, p);
  v.z = -v.z;
  return v;
}

ZglVector plane_from_points(const ZglVector &p0, const ZglVector &p1, const ZglVector &p2) {
  const ZglVector a = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f};
  const ZglVector b = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z, 0.0f};
  ZglVector n = normalised({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f});
  n.w = -(n.x * p0.x + n.y * p0.y + n.z * p0.z);
  return n;
}

void setup_occlusion(sOccluder *o, const ZglMatrix &view) {
  ZglVector c[4];
  o->nearest = CMN_VU_MAX;
  for (int i = 0; i < 4; ++i) {
    c[i] = to_view(view, o->corner[i]);
    if (c[i].z < o->nearest) o->nearest = c[i].z;
  }
  static const ZglVector eye = {0.0f, 0.0f, 0.0f, 1.0f};
  static const int forward[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  static const int reversed[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
  o->plane[0] = plane_from_points(c[0], c[1], c[2]);
  const int(*edges)[2] = forward;
  // The eye must lie on the plane's positive side.
  if (!(o->plane[0].w > 0.0f)) {
    // The eye is the origin, so a plane's value there is its w. Corners (0, 0, 5), (1, 0, 5), (0,
    // 1, 5) give normal (0, 0, 1) and w -5; taken backwards they give (0, 0, -1) and w 5. The
    // edges are reversed too, so that the space behind the rectangle stays on the negative side of
    // the edge planes.
    o->plane[0] = plane_from_points(c[2], c[1], c[0]);
    edges = reversed;
  }
  for (int e = 0; e < 4; ++e) o->plane[1 + e] = plane_from_points(eye, c[edges[e][0]], c[edges[e][1]]);
}

int check_occlusion(const sOccluder *o, const ZglVector &v) {
  const f32 r = v.w;
  // The sphere's front must be no nearer than the nearest corner: with nearest 5, depth 8 and
  // radius 2 pass, as the front is at 6.
  if (o->nearest > v.z - r) return 0;
  // The whole sphere must lie on the negative side of all five planes; one that just touches a
  // plane still counts as hidden.
  for (const ZglVector &plane : o->plane)
    if (value_at(plane, v) > -r) return 0;
  return 1;
}

void forget() {
  s_inCulling.count = 0;
  s_inCulling.last = nullptr;
  ++s_inCulling.generation;
}

void reset() {
  s_nIgnoreCulling = 0;
  s_inCulling.name[0] = 0;
  s_inCulling.model = nullptr;
  forget();
}

void load_row(const sCullingMapRow &row, const ZglVector *const corners[4]) {
  sCulling &c = s_inCulling;
  c.last = row.last;
  for (const sCullingSource *src = row.occluders; src && src->half[0] >= 0.0f && c.count < CULLING_SLOTS; ++src) {
    sOccluder &o = c.slot[c.count++];
    o.position = {src->position[0], src->position[1], src->position[2], 1.0f};
    o.rotation = {src->rotation[0], src->rotation[1], src->rotation[2], 0.0f};
    o.half = {src->half[0], src->half[1], src->half[2], 1.0f};
    culling_matrix(&o, corners);
  }
  ++c.generation;
}

void select_map(const char *field, u32 field_bytes, u32 skip, const sCullingMapRow *table, const void *model,
                const ZglVector *const corners[4]) {
  sCulling &c = s_inCulling;
  // Clearing first means each early return below leaves no occluders.
  forget();
  c.model = nullptr;
  c.name[0] = 0;
  if (!field) return;
  const size_t len = strnlen(field, field_bytes);
  if (len >= CULLING_NAME) {
    // Not the previous map's occluders: this map has none.
    if (!long_name_told) {
      long_name_told = true;
      pc_log("culling: a map model name of %u characters is too long for the culling map: no occluders", (unsigned)len);
    }
    return;
  }
  // A text of 8 characters with skip 3 gives 5; one shorter than skip gives an empty name instead
  // of wrapping round. The length test above keeps n at 31 or less, leaving room for the
  // terminator.
  const size_t n = len > skip ? len - skip : 0;
  memcpy(c.name, field + skip, n);
  c.name[n] = 0;
  const int row = check_culling_map(table, c.name);
  if (row < 0) return;
  c.model = model;
  load_row(table[row], corners);
}

void create_default(const ZglVector *const corners[4]) {
  sCulling &c = s_inCulling;
  if (c.count >= CULLING_SLOTS) return;
  sOccluder &o = c.slot[c.count++];
  o.position = {0.0f, 0.0f, 0.0f, 1.0f};
  o.rotation = {};
  o.half = {1.0f, 1.0f, 1.0f, 1.0f};
  culling_matrix(&o, corners);
  ++c.generation;
}

// check_each asks this itself; prepare_all and test_prepared do not, so the ignore switch has no
// effect inside them.
bool testing_off() { return s_nIgnoreCulling || s_inCulling.count <= 0; }

int check_each(const ZglMatrix &view, const ZglVector &sphere) {
  if (testing_off()) return 0;
  ZglVector v = to_view(view, sphere);
  v.w = sphere.w;
  for (int i = 0; i < s_inCulling.count; ++i) {
    sOccluder &o = s_inCulling.slot[i];
    // Rewrites the planes prepare_all set, so a call with another view leaves the slots it reached
    // prepared for that one.
    setup_occlusion(&o, view);
    if (check_occlusion(&o, v)) return 1;
  }
  return 0;
}

void prepare_all(const ZglMatrix &view) {
  for (int i = 0; i < s_inCulling.count; ++i) setup_occlusion(&s_inCulling.slot[i], view);
}

int test_prepared(const ZglMatrix &view, const ZglVector &sphere) {
  ZglVector v = to_view(view, sphere);
  v.w = sphere.w;
  for (int i = 0; i < s_inCulling.count; ++i)
    if (check_occlusion(&s_inCulling.slot[i], v)) return 1;
  return 0;
}

}  // namespace occluder

extern "C" {
int zglCullingExist(void) { return occluder::s_inCulling.count; }
void zglCullingIgnore(void) { occluder::s_nIgnoreCulling = 1; }
void zglCullingIgnoreOff(void) { occluder::s_nIgnoreCulling = 0; }
}

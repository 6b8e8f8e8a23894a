/*
 * Turns a particle into textured triangle fans in the effect draw list. svDrawPolygonItem builds
 * the quad's matrix, sefClipPolygon cuts the quad at the camera's planes and derives texture
 * coordinates, and write_fan stores the surviving vertices with their GS registers. The corner
 * template and the clamp row come from svDrawStateBlock and the depth test from svDrawTestWord, so
 * these must be set before a particle is drawn. svProjectVertex stands apart and projects a single
 * point to screen coordinates.
 */
#include "game2/effect/draw_polygon.h"

#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/sef_data.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "platform/console/log.h"

s32 svPolygonAxesMode;
s32 svPolygonClipFlag;

namespace {

constexpr u32 HEAD_TAG[4] = {0x00008004, 0x10000000, 0x0000000E, 0};
constexpr u32 FAN_TAG1 = 0x302AC000, FAN_REGS = 0x512, EOP = 0x8000;
constexpr u32 REG_TEX0 = 6, REG_TEST = 0x47, REG_ALPHA = 0x42;

const ZglVector *testPlanes = nullptr;

// Null without an active camera, in which case sefClipPolygon returns 0 and nothing is drawn.
const ZglVector *planes(void) {
  if (testPlanes) return testPlanes;
  const sCamera *cam = zglStudioGetActiveCamera();
  return cam ? cam->frustumPlanes : nullptr;
}

f32 dot3(const ZglVector &a, const ZglVector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
ZglVector sub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0}; }

ZglVector apply(const ZglMatrix &m, const ZglVector &p) {
  f32 o[4];
  mmath_apply(o, m, p.x, p.y, p.z, p.w);
  return {o[0], o[1], o[2], o[3]};
}


void put_words(u128 *q, u32 a, u32 b, u32 c, u32 d) {
  const u32 w[4] = {a, b, c, d};
  std::memcpy(q, w, 16);
}
void put_floats(u128 *q, f32 a, f32 b, f32 c, f32 d) {
  const f32 f[4] = {a, b, c, d};
  std::memcpy(q, f, 16);
}
void put_reg(u128 *q, u64 v, u32 reg) { put_words(q, u32(v), u32(v >> 32), reg, 0); }

const u32 noTex0[2] = {0, 0};
const u32 *tex0_of(const SefFrameDescriptor *d) { return d ? d->tex0 : noTex0; }

// One fan: the register head, then ST, RGBAQ and XYZ2 of each vertex.
void write_fan(u128 *q, const SvPolygonVertex *v, s32 n, const u32 tex0[2], u64 test, u64 alpha, f32 ds, f32 dt,
               const s32 colour[4]) {
  // The first tag announces four register writes (texture, test, alpha and the state block's clamp
  // row), the second `n` vertices of three registers each. The fan thus takes 6 + 3n quadwords, 18
  // for an uncut quad, which is the layout svDrawListEmit counts by.
  put_words(&q[0], HEAD_TAG[0], HEAD_TAG[1], HEAD_TAG[2], HEAD_TAG[3]);
  put_words(&q[1], tex0[0], tex0[1], REG_TEX0, 0);
  put_reg(&q[2], test, REG_TEST);
  put_reg(&q[3], alpha, REG_ALPHA);
  q[4] = svDrawStateBlock[13];
  put_words(&q[5], u32(n) | EOP, FAN_TAG1, FAN_REGS, 0);
  for (s32 k = 0; k < n; ++k) {
    u128 *at = &q[SV_POLYGON_HEAD + SV_POLYGON_PER_VERTEX * k];
    put_floats(&at[0], v[k].st.x + ds, v[k].st.y + dt, 1.0f, 0);
    std::memcpy(&at[1], colour, 16);
    put_floats(&at[2], v[k].position.x, v[k].position.y, v[k].position.z, 1.0f);
  }
}

}  // namespace

// Negated, so that zero or more is the side the clipper keeps: the planes' normals point out of
// the view.
f32 sefClipPlaneDistance(const ZglVector *plane, const ZglVector *point) {
  return -(plane->x * point->x + plane->y * point->y + plane->z * point->z + plane->w);
}

// Solves for the point p + t(p - q) on the plane, so t lies between -1 and 0 for an edge that
// crosses it. For the plane x = 0 with p.x -1 and q.x 3, t is 1 / -4 and x is -1 + 0.25 * 4 = 0.
// out->w is not written.
void sefClipEdgeToPlane(ZglVector *out, const ZglVector *plane, const ZglVector *p, const ZglVector *q) {
  const ZglVector d = sub(*p, *q);
  const f32 num = -(dot3(*plane, *p) + plane->w);
  const f32 t = mmath_div(num, dot3(*plane, d));
  // Saturated: an edge along the plane gives a far point, never infinity.
  out->x = mmath_saturate(double(p->x) + double(mmath_mul(t, d.x)));
  out->y = mmath_saturate(double(p->y) + double(mmath_mul(t, d.y)));
  out->z = mmath_saturate(double(p->z) + double(mmath_mul(t, d.z)));
}

s32 sefClipPolygon(const SefParticle *, const ZglMatrix *matrix, SvPolygonVertex *out) {
  const ZglVector *pl = planes();
  if (!pl || !matrix || !out) return 0;
  ZglVector corner[4];
  std::memcpy(corner, &svDrawStateBlock[8], sizeof corner);
  ZglVector buf[2][SV_CLIP_MOST];
  // The template stores its corners row by row; swapping the last two makes them run around the
  // outline, as the edge walk and a fan need.
  static const int order[4] = {0, 1, 3, 2};
  for (int k = 0; k < 4; ++k) buf[0][k] = apply(*matrix, corner[order[k]]);
  // Copied before clipping, since buf[0] is overwritten when the second plane is cut.
  const ZglVector origin = buf[0][0];
  const ZglVector u = sub(buf[0][1], origin), v = sub(buf[0][3], origin);
  const f32 uu = dot3(u, u), vv = dot3(v, v);
  // A quad without extent along one edge has no area, and its texture coordinates would divide by
  // zero.
  if (uu == 0.0f || vv == 0.0f) return 0;
  s32 n = 4, from = 0;
  // Each plane cuts the result of the one before, the two buffers swapping roles. Here w holds the
  // distance to the current plane, so it is recomputed each round and replaced by 1.0 in the
  // output.
  for (s32 k = 0; k < SV_CLIP_PLANES; ++k) {
    ZglVector *in = buf[from], *to = buf[from ^ 1];
    for (s32 i = 0; i < n; ++i) in[i].w = sefClipPlaneDistance(&pl[k], &in[i]);
    s32 m = 0;
    for (s32 i = 0; i < n && m < SV_CLIP_MOST; ++i) {
      const ZglVector &a = in[i], &b = in[(i + 1) % n];
      const bool inside = a.w >= 0.0f;
      if (inside) to[m++] = a;
      // One end inside and one outside means the edge crosses, and the crossing becomes a vertex.
      // A convex outline crosses a plane at most twice, so each plane adds at most one vertex.
      if (m < SV_CLIP_MOST && inside != (b.w >= 0.0f)) {
        ZglVector x = a;
        sefClipEdgeToPlane(&x, &pl[k], &a, &b);
        to[m++] = x;
      }
    }
    n = m;
    from ^= 1;
    if (n < 3) return 0;
  }
  const ZglVector *res = buf[from];
  for (s32 i = 0; i < n; ++i) {
    // Texture coordinates are the vertex's share along the two original edges, so a cut leaves the
    // image in place: 3 along an edge of length 4 gives 12 / 16 = 0.75.
    const ZglVector d = sub(res[i], origin);
    out[i].position = {res[i].x, res[i].y, res[i].z, 1.0f};
    out[i].st = {mmath_div(dot3(d, u), uu), mmath_div(dot3(d, v), vv), 1.0f, 0};
  }
  return n;
}

// The matrix is built in a fixed order: position and frame, entry scale, pivot, quad size, then
// the record's matrix if there is one. A particle without a descriptor gets size zero, which the
// clipper rejects.
void svDrawPolygonItem(SefParticle *p, const ZglVector *position) {
  if (!p || !position) return;
  ZglMatrix t = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {position->x, position->y, position->z, 1.0f}}};
  ZglMatrix m = sv_mul(t, p->frame.matrix);
  if (svEntryScaling)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.m[i][j] *= svEntryScale.scale;
  sv_apply_pivot_rule(&m, p);
  const f32 w0 = p->descriptor ? p->descriptor->width : 0, w1 = p->descriptor ? p->descriptor->height : 0;
  f32 size[3] = {w0, w1, 0};
  // Chooses the two axes the quad spans. Width 8 and height 4 give 8, 0, 4 in mode 7, 0, 8, 4 in
  // mode 9 and 8, 4, 0 otherwise.
  if (svPolygonAxesMode == 7) {
    size[1] = 0;
    size[2] = w1;
  } else if (svPolygonAxesMode == 9) {
    size[0] = 0;
    size[1] = w0;
    size[2] = w1;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] *= size[i];
  if (svRecord.matrix) m = sv_mul(*svRecord.matrix, m);
  SvPolygonVertex v[SV_CLIP_MOST];
  const s32 n = sefClipPolygon(p, &m, v);
  if (n == 0) return;
  s32 colour[4];
  sv_particle_colour(colour, p);
  const u32 one = SV_POLYGON_HEAD + SV_POLYGON_PER_VERTEX * u32(n);
  const bool pair = svPolygonClipFlag != 0;
  const u32 qwc = pair ? 2 * one : one;
  // Both fans of a pair are requested together, so they stay in one batch. Null means the record
  // is not drawn.
  u128 *q = sv_draw_list_room(qwc);
  if (!q) return;
  const u32 a = sv_particle_alpha_index(p);
  if (pair) {
    // The mask fan goes first, with the second texture and its own drift; the visible fan then
    // follows over the same vertices.
    write_fan(q, v, n, tex0_of(p->secondDescriptor), SV_MASK_TEST, SV_MASK_ALPHA, p->drift.z, p->drift.w, colour);
    write_fan(q + one, v, n, tex0_of(p->descriptor), svDrawTestWord, svPairAlphaTable[a], p->drift.x, p->drift.y,
              colour);
  } else {
    write_fan(q, v, n, tex0_of(p->descriptor), svDrawTestWord, svAlphaTestTable[a], p->drift.x, p->drift.y, colour);
  }
  // sv_draw_list_room does not advance the count; without this the next record would overwrite
  // this one.
  svDrawList.count += s32(qwc);
}

// Outside points are still projected and written, only marked in out[3]; null arguments leave
// `out` untouched. x and y carry four fraction bits, so 2048.5 becomes 32776, while z is a plain
// integer. Without a camera the viewport is scale 1 and offset 0.
u32 svProjectVertex(s32 out[4], const ZglMatrix *matrix, const ZglVector *point) {
  if (!out || !matrix || !point) return SV_CLIP_OUTSIDE;
  f32 p[4];
  mmath_apply(p, *matrix, point->x, point->y, point->z, point->w);
  for (int i = 0; i < 3; ++i) p[i] = mmath_div(p[i], p[3]);
  u32 clip = 0;
  for (int i = 0; i < 3; ++i)
    if (!(p[i] >= -1.0f && p[i] <= 1.0f)) clip = SV_CLIP_OUTSIDE;
  ZglVector scale = {1, 1, 1, 1}, offset = {0, 0, 0, 0};
  if (const sCamera *cam = zglStudioGetActiveCamera()) {
    scale = cam->viewportScale;
    offset = cam->viewportOffset;
  }
  const f32 sx = p[0] * scale.x + offset.x, sy = p[1] * scale.y + offset.y, sz = p[2] * scale.z + offset.z;
  out[0] = mmath_f2i(double(sx) * 16.0);
  out[1] = mmath_f2i(double(sy) * 16.0);
  out[2] = mmath_f2i(sz);
  out[3] = s32(clip);
  return clip;
}

void sv_clip_planes_for_tests(const ZglVector *p) { testPlanes = p; }

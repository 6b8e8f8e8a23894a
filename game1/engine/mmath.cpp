/*
 * Works out angles, turns, offsets and scalings for vectors and matrices. Angles come from
 * srsAtan2, which reads a table of arctangents filled at start-up; angle_of joins two such
 * readings into a pitch and a yaw for the point and matrix forms. Vector and matrix results
 * computed here are complete before out is written, which is what lets out be one of the inputs.
 */
#include "game1/engine/mmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game1/engine/camera.h"
#include "game1/engine/scalar.h"

extern "C" {
const ZglVector McMathUnitVector = {0.0f, 0.0f, 0.0f, 1.0f};
const ZglMatrix McMathUnitMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

namespace {

constexpr f32 PI = 3.1415927f, HALF_PI = 1.5707964f, THREE_HALF_PI = 4.712389f;
constexpr int ATAN_STEPS = 1024;

// atan(i / 1024) to six decimal places.
struct AtanTable {
  // One entry more than the steps, because equal sides give the ratio 1 and so index 1024.
  f32 steps[ATAN_STEPS + 1];
  AtanTable() {
    for (int i = 0; i <= ATAN_STEPS; ++i) steps[i] = (f32)(std::round(std::atan((double)i / ATAN_STEPS) * 1e6) / 1e6);
  }
};
// Filled by a constructor at run time: until then the entries are zero, so srsAtan2 must not be
// called from another file's static initialisers.
const AtanTable atan_table;
constexpr f32 TWO_PI = 6.283185f;  // 0x40C90FDA, a step below 2 pi
static_assert(std::bit_cast<u32>(TWO_PI) == 0x40C90FDAu);
constexpr f32 RAND_UNIT = 3.0518509e-05f;  // 1 / 32767
constexpr f32 RAND_2PI = 1.9175344e-04f;   // 2 pi / 32767
constexpr f32 DEG_TO_RAD = 0.017453292f;
constexpr f32 RAD_TO_DEG = 57.29578f;
constexpr f32 SPECIAL_SUB_SCALE = 0.001953125f;  // 1 / 512

// Pitch and yaw of a direction.
inline f32 pitch_of(f32 x, f32 y, f32 z) { return srsAtan2(y, mmath_length2(x, z)); }

ZglVector angle_of(f32 x, f32 y, f32 z) { return {pitch_of(x, y, z), srsAtan2(x, z), 0.0f, 1.0f}; }

// Both angles are cut to within one turn, then a difference on the wrong side of pi is moved by a
// full turn. Near from 0.1 to 6.2 finds 6.1 and returns about -0.183. Equal angles give 0 near but
// -2 pi far. As fmodf keeps signs, near from -6 to 6 finds 12, and the one correction leaves about
// 5.717, still over pi.
f32 wrap_turn(f32 from, f32 to, bool near) {
  f32 d = fmodf(to, TWO_PI) - fmodf(from, TWO_PI);
  const f32 a = std::fabs(d);
  if (near ? __builtin_isgreater(a, PI) : __builtin_isless(a, PI)) d += __builtin_isless(d, 0.0f) ? TWO_PI : -TWO_PI;
  return d;
}

}  // namespace

extern "C" {

f32 MMathMakeRandom(void) { return (f32)zglSRand() * RAND_UNIT; }
f32 MMathMakeRandom2PI(void) { return (f32)zglSRand() * RAND_2PI; }

f32 MMathCalcRotNear(f32 from, f32 to) { return wrap_turn(from, to, true); }
f32 MMathCalcRotFar(f32 from, f32 to) { return wrap_turn(from, to, false); }

ZglVector *MMathCalcHermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1) {
  return cmn_mmath_hermite(out, t, tangent0, tangent1, p0, p1);
}

ZglVector *MMathDeg2RadVector(ZglVector *out, const ZglVector *in) {
  *out = {in->x * DEG_TO_RAD, in->y * DEG_TO_RAD, in->z * DEG_TO_RAD, in->w};
  return out;
}

// w is carried over as a bit pattern, not converted to a float value or scaled.
ZglVector *MMathDeg2RadVectorI(ZglVector *out, const MIVector *in) {
  const ZglVector r = {(f32)in->x * DEG_TO_RAD, (f32)in->y * DEG_TO_RAD, (f32)in->z * DEG_TO_RAD,
                       pc_bits_f32((u32)in->w)};
  *out = r;
  return out;
}

ZglVector *MMathRad2DegVector(ZglVector *out, const ZglVector *in) {
  *out = {mmath_mul(in->x, RAD_TO_DEG), mmath_mul(in->y, RAD_TO_DEG), mmath_mul(in->z, RAD_TO_DEG), in->w};
  return out;
}

f32 MMathCalcLengthXY(const ZglVector *v) { return mmath_length2(v->x, v->y); }
f32 MMathCalcLengthXZ(const ZglVector *v) { return mmath_length2(v->x, v->z); }
f32 MMathCalcLengthYZ(const ZglVector *v) { return mmath_length2(v->y, v->z); }

void MMathCalcDirVector(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector d = {to->x - from->x, to->y - from->y, to->z - from->z, 0.0f};
  MMathNormalizeVector2(out, &d);
}

f32 MMathCalcDir(const ZglVector *from, const ZglVector *to) { return srsAtan2(to->x - from->x, to->z - from->z); }

ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector &a = from ? *from : McMathUnitVector, &b = to ? *to : McMathUnitVector;
  *out = angle_of(b.x - a.x, b.y - a.y, b.z - a.z);
  return out;
}

// x and z are negated against MMathCalcAngle but y is not, so the yaw moves by half a turn and the
// pitch stays: from the origin to (0, 0, 5) the yaw is pi, not 0.
ZglVector *MMathCalcAngleCam(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector &a = from ? *from : McMathUnitVector, &b = to ? *to : McMathUnitVector;
  *out = angle_of(a.x - b.x, b.y - a.y, a.z - b.z);
  return out;
}

ZglVector *MMathAddRotateVectorY(ZglVector *out, f32 angle, const ZglVector *base, const ZglVector *v) {
  // Turning by pi/2 takes v = (0, 0, 1) to (1, 0, 0); v's w is not read.
  const f32 c = zglCos(angle), s = zglSin(angle);
  const ZglVector r = {base->x + v->x * c + v->z * s, base->y + v->y, base->z - v->x * s + v->z * c, base->w};
  *out = r;
  return out;
}

ZglVector *MMathCalcOffset(ZglVector *out, const ZglVector *base, const ZglVector *polar) {
  // The heading adds to the polar yaw: base at the origin with heading 0 and polar (0, pi/2, -, 5)
  // give (5, 0, 0).
  const f32 h = polar->y + base->w, d = polar->w;
  const f32 cp = zglCos(polar->x), sp = zglSin(polar->x), ch = zglCos(h), sh = zglSin(h);
  const ZglVector r = {base->x + d * cp * sh, base->y + d * sp, base->z + d * cp * ch, base->w};
  *out = r;
  return out;
}

ZglVector *MMathCalcOffsetXYZ(ZglVector *out, const ZglVector *base, const ZglVector *offset) {
  return MMathAddRotateVectorY(out, base->w, base, offset);
}

ZglVector *MMathSubVectorDivS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s) {
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x - b->x, k), mmath_mul(a->y - b->y, k), mmath_mul(a->z - b->z, k), a->w};
  return out;
}

ZglVector *MMathDivVector(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {mmath_div(a->x, b->x), mmath_div(a->y, b->y), mmath_div(a->z, b->z), a->w};
  return out;
}

ZglVector *MMathDivVector4(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = {mmath_div(a->x, b->x), mmath_div(a->y, b->y), mmath_div(a->z, b->z), mmath_div(a->w, b->w)};
  return out;
}

ZglVector *MMathDivVectorS4(ZglVector *out, const ZglVector *a, f32 s) {
  const f32 k = mmath_recip(s);
  *out = {mmath_mul(a->x, k), mmath_mul(a->y, k), mmath_mul(a->z, k), mmath_mul(a->w, k)};
  return out;
}

// Comparing bytes also makes two NaNs with the same bits equal, which a float compare would not.
s32 MMathIsVectorEqual4(const ZglVector *a, const ZglVector *b) { return memcmp(a, b, 16) == 0; }

ZglVector *MMathSpecialVectorSub(ZglVector *out, const ZglVector *v, const ZglVector *base, f32 s) {
  const f32 k = s * SPECIAL_SUB_SCALE;
  const f32 bx = base ? base->x : 0.0f, by = base ? base->y : 0.0f, bz = base ? base->z : 0.0f;
  *out = {bx + k * (0.0f - v->x), by + k * (0.0f - v->y), bz + k * (1.0f - v->z), v->w};
  return out;
}

ZglMatrix *MMathScaleMatrixS(ZglMatrix *out, const ZglMatrix *m, f32 s) {
  ZglMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[i][j] * s;
  *out = r;
  return out;
}

ZglMatrix *MMathCalcMatrixVector(ZglMatrix *out, const ZglVector *dir) {
  ZglMatrix r = McMathUnitMatrix;
  f32 h = 0.0f;
  // With x and z both 0 there is no heading: the Y turn is skipped and h stays 0, so the pitch is
  // pi/2, -pi/2 or, for a zero dir, 0.
  if (!(dir->x == 0.0f && dir->z == 0.0f)) {
    MMathRotateMatrixY(&r, &r, srsAtan2(dir->x, dir->z));
    h = mmath_length2(dir->x, dir->z);
  }
  MMathRotateMatrixX(&r, &r, srsAtan2(dir->y, h));
  *out = r;
  return out;
}

ZglVector *MMathCalcVectorMatrix(ZglVector *out, const ZglMatrix *m) {
  // Subtracting from 0 keeps a zero element +0, where a minus sign would give -0 and so differ
  // under MMathIsVectorEqual4.
  const f32 *r2 = m->m[2];
  *out = {0.0f - r2[0], 0.0f - r2[1], 0.0f - r2[2], 1.0f - r2[3]};
  return out;
}

ZglVector *MMathCalcAngleMatrix(ZglVector *out, const ZglMatrix *m) {
  const f32 *r2 = m->m[2];
  *out = angle_of(0.0f - r2[0], 0.0f - r2[1], 0.0f - r2[2]);
  return out;
}

MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v) {
  cmn_rot_trans_pers(out, camera->screen_scale, camera->screen_offset, m, v);
  out->w = 0;
  return out;
}

s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v) {
  return cmn_rot_trans_pers_clip(out, camera->screen_scale, camera->screen_offset, m, v);
}

// The smaller side over the larger picks a table entry, and the quadrant then places it. y = 1, x
// = 2 reads entry 512, about 0.463648; y = 2, x = 1 reads the same entry and returns pi/2 less it,
// about 1.107149. Nothing is interpolated, so neighbouring directions can share an angle.
f32 srsAtan2(f32 y, f32 x) {
  if (x == 0.0f) {
    if (y == 0.0f) return 0.0f;
    return __builtin_isgreater(y, 0.0f) ? HALF_PI : -HALF_PI;
  }
  // -X gives +pi, and the lower left quarter carries on above pi, so the angle jumps at -Y and not
  // at -X.
  if (y == 0.0f) return __builtin_isgreater(x, 0.0f) ? 0.0f : PI;
  const f32 ax = std::fabs(x), ay = std::fabs(y);
  const bool flat = __builtin_isgreaterequal(ax, ay);
  // The float quotient (ay * 1024) / ax, computed without overflow.
  const f32 q = flat ? (f32)((double)ay * ATAN_STEPS / ax) : (f32)((double)ax * ATAN_STEPS / ay);
  s32 i = mmath_f2i(q);
  // Keeps the index inside the table whatever the conversion gives, as for two infinite sides,
  // whose quotient is NaN.
  i = i < 0 ? 0 : i > ATAN_STEPS ? ATAN_STEPS : i;
  const f32 t = atan_table.steps[i];
  const bool right = __builtin_isgreater(x, 0.0f), up = __builtin_isgreater(y, 0.0f);
  if (flat) {
    if (right) return up ? t : -t;
    return up ? PI - t : PI + t;
  }
  if (right) return up ? HALF_PI - t : -(HALF_PI - t);
  return up ? HALF_PI + t : THREE_HALF_PI - t;
}

}  // extern "C"

/*
 * Supplies the game's random numbers, angle, curve, matrix and quaternion arithmetic, and the
 * tests of whether one actor stands in another's range. The random functions share one Mersenne
 * Twister state, which seeds itself on first use. Matrices are in row form with the translation in
 * row 3, and a null source matrix or point stands for the unit matrix or the origin. The range
 * tests flatten both actors to the ground, build corners through self's facing matrix and hand
 * them to the triangle test.
 */
#include "game2/render/mmath.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "game2/effect/sef_track.h"
#include "game2/effect/sv_screen_params.h"
#include "game2/engine/camera.h"
#include "game2/engine/math.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/vu0_effect.h"
#include "platform/console/program.h"
#include "platform/console/vu0.h"

extern "C" {
const ZglMatrix MMathUnitMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const ZglVector MMathUnitVector = {0.0f, 0.0f, 0.0f, 1.0f};
u32 MMathRandomState[MMATH_RANDOM_WORDS];
// Below MMATH_RANDOM_WORDS this is the next word to hand out; equal to it, the words are used up
// and need a new twist; one above it, no seed has been set yet.
s32 MMathRandomIndex = MMATH_RANDOM_WORDS + 1;
u32 MMathRandomLastSeed = 0;
const u32 MMathRandomMag01[2] = {0, 0x9908B0DFu};
}

namespace {

constexpr f32 PI = 3.1415927f, HALF_PI = 1.5707964f;
constexpr f32 TWO_PI = 6.283185f;  // 0x40C90FDA, a step below 2 pi
constexpr u32 DEFAULT_SEED = 5489;
constexpr f32 TWO_POW_M32 = 0x1p-32f, TWO_POW_M31 = 0x1p-31f;
constexpr u32 RANDOM_2PI_BITS = 0x30C90FDAu;  // 2 pi / 2^32
constexpr f32 SECTOR_STEP = 0.2617994f;        // 15 degrees
constexpr f32 RANGE_DEPTH = 50.0f;

// The 32-bit number as one float: its halves converted apart and joined,
// one rounding, so numbers near 2^32 reach 2^32.
f32 random_float() {
  const u32 r = MMathRandomNext();
  return (f32)(r >> 16) * 65536.0f + (f32)(r & 0xFFFF);
}

const ZglVector &point_or_origin(const ZglVector *p) { return p ? *p : MMathUnitVector; }

// Gives the turn from a to b, the short way round for near and the long way otherwise. From 0.5 to
// 6.0 the difference is 5.5: near exceeds PI and gives about -0.783, far keeps 5.5. Equal angles
// give 0 for near but a whole negative turn for far. A NaN fails the quiet comparisons and is
// returned as it is.
f32 wrap_turn(f32 a, f32 b, bool near) {
  f32 x = fmodf(b - a, TWO_PI);
  const f32 m = std::fabs(x);
  if (near ? __builtin_isgreater(m, PI) : __builtin_isless(m, PI)) x += __builtin_isless(x, 0.0f) ? TWO_PI : -TWO_PI;
  return x;
}

// The row-form matrix of (x, y, z, w), rows 0-2's w 0, row 3 (0, 0, 0, 1).
void quat_matrix(ZglMatrix &r, f32 x, f32 y, f32 z, f32 w) {
  r.m[0][0] = 1.0f - (y * y + z * z) * 2.0f;
  r.m[0][1] = (x * y + w * z) * 2.0f;
  r.m[0][2] = (x * z - w * y) * 2.0f;
  r.m[1][0] = (x * y - w * z) * 2.0f;
  r.m[1][1] = 1.0f - (x * x + z * z) * 2.0f;
  r.m[1][2] = (y * z + w * x) * 2.0f;
  r.m[2][0] = (x * z + w * y) * 2.0f;
  r.m[2][1] = (y * z - w * x) * 2.0f;
  r.m[2][2] = 1.0f - (x * x + y * y) * 2.0f;
  r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
  r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
  r.m[3][3] = 1.0f;
}

// Drops the height, so the range tests compare positions on the XZ plane alone.
ZglVector ground(const f32 *p) { return {p[0], 0.0f, p[2], p[3]}; }

// The effect matrix set to self's turn about Y with its ground position as
// the translation (VF26-VF29 keep it, as the console's tests leave them).
ZglMatrix facing_matrix(const ZorvActor *self) {
  vu0SetCurrentRotationY(self->rotation[1]);
  const ZglVector at = ground(self->position);
  f32 *row3 = pc_vu0.vf[VU0_EFFECT_M + 3];
  row3[0] = at.x, row3[1] = at.y, row3[2] = at.z, row3[3] = at.w;
  ZglMatrix m;
  memcpy(m.m, pc_vu0.vf[VU0_EFFECT_M], sizeof m.m);
  return m;
}

ZglVector through(const ZglMatrix &m, f32 x, f32 z) {
  f32 r[4];
  mmath_apply(r, m, x, 0.0f, z, 1.0f);
  return {r[0], r[1], r[2], r[3]};
}

}  // namespace

extern "C" {

void MMathRandomSeed(u32 seed) {
  // A zero seed steps on from the last one, so repeated zero seeds give different sequences: 5489
  // first, then 10978.
  if (seed == 0) seed = MMathRandomLastSeed + DEFAULT_SEED;
  MMathRandomLastSeed = seed;
  MMathRandomState[0] = seed;
  for (u32 i = 1; i < MMATH_RANDOM_WORDS; ++i) {
    const u32 p = MMathRandomState[i - 1];
    MMathRandomState[i] = 1812433253u * (p ^ (p >> 30)) + i;
  }
  MMathRandomIndex = MMATH_RANDOM_WORDS;
}

u32 MMathRandomNext(void) {
  if (MMathRandomIndex >= MMATH_RANDOM_WORDS) {
    if (MMathRandomIndex == MMATH_RANDOM_WORDS + 1) MMathRandomSeed(0);
    // The standard twist, its wrap-arounds taken out of the loops.
    u32 *s = MMathRandomState;
    constexpr int N = MMATH_RANDOM_WORDS, M = 397;
    auto twist = [s](int i, int next, int far) {
      const u32 y = (s[i] & 0x80000000u) | (s[next] & 0x7FFFFFFFu);
      s[i] = s[far] ^ (y >> 1) ^ MMathRandomMag01[y & 1];
    };
    int i = 0;
    for (; i < N - M; ++i) twist(i, i + 1, i + M);
    // The twist works in place, so the order matters: from N - M on, the far word wraps round to
    // one already renewed by the first loop, and the last word pairs with the new word 0.
    for (; i < N - 1; ++i) twist(i, i + 1, i + M - N);
    twist(N - 1, 0, M - 1);
    MMathRandomIndex = 0;
  }
  u32 y = MMathRandomState[MMathRandomIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

s32 MMathMakeRandomInt(void) { return (s32)(MMathRandomNext() >> 1); }
// The top of the range is included: 0xFFFFFFFF rounds to 2^32 as a float, which gives exactly 1.0.
// An index scaled from this has to allow for it.
f32 MMathMakeRandom(void) { return random_float() * TWO_POW_M32; }
f32 MMathMakeRandomSigned(void) { return random_float() * TWO_POW_M31 - 1.0f; }
f32 MMathMakeRandom2PI(void) { return random_float() * pc_bits_f32(RANDOM_2PI_BITS); }
f32 MMathMakeRandomPI(void) { return random_float() * pc_bits_f32(RANDOM_2PI_BITS) - PI; }

f32 MMathCalcRotNear(f32 a, f32 b) { return wrap_turn(a, b, true); }
f32 MMathCalcRotFar(f32 a, f32 b) { return wrap_turn(a, b, false); }

ZglVector *MMathCalcHermite(ZglVector *out, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1, f32 t) {
  return cmn_mmath_hermite(out, t, tangent0, tangent1, p0, p1);
}

// Expects keys in ascending frame order and holds the first or last key outside their span. With
// frames 0, 10, 20 and t = 15, the first later key is at index 2, so f is 1 and u is (15 - 10) /
// 10 = 0.5. Past the checks below, key f is not later than ti and key f + 1 is, so the divisor is
// not zero.
ZglVector *MMathEvalHermiteKeys(ZglVector *out, const MMathHermiteKey *keys, f32 t, s32 maxKeys) {
  if (maxKeys <= 0 || keys[0].frame == MMATH_KEY_END) {
    *out = MMathUnitVector;
    return out;
  }
  const s32 ti = mmath_f2i(t);
  // Keys up to the end mark (or the caller's count), and the key before the
  // first one later than ti; the search goes on while that is negative, so
  // a first key later than ti leaves it at the second key.
  s32 n = 0, f = -1;
  for (; n < maxKeys && keys[n].frame != MMATH_KEY_END; ++n)
    if (f < 0 && (s32)keys[n].frame > ti) f = n - 1;
  const auto point = [out](const MMathHermiteKey &k) {
    *out = {k.x, k.y, k.z, 1.0f};
    return out;
  };
  if (n == 1) return point(keys[0]);
  const s32 last = (s32)keys[0].frame > ti ? 0 : n - 1;
  if (f < 0 || f == last) return point(keys[last]);
  const f32 f0 = (f32)keys[f].frame, f1 = (f32)keys[f + 1].frame;
  const f32 u = (t - f0) / (f1 - f0);
  // The tangents need a neighbour on both sides; at either end of the list the end key itself is
  // used again.
  const s32 prev = f > 0 ? f - 1 : 0, next = f < n - 2 ? f + 2 : f + 1;
  auto vec = [](const MMathHermiteKey &k) { return ZglVector{k.x, k.y, k.z, 1.0f}; };
  const ZglVector pp = vec(keys[prev]), p0 = vec(keys[f]), p1 = vec(keys[f + 1]), pn = vec(keys[next]);
  ZglVector t0 = {0, 0, 0, 0}, t1 = {0, 0, 0, 0};
  MMathCalcHermitePrm(&t0, &t1, &pp, &p0, &p1, &pn);
  cmn_mmath_hermite(out, u, &t0, &t1, &p0, &p1);
  out->w = 1.0f;
  return out;
}

f32 MMathCalcDir(const ZglVector *a, const ZglVector *b) { return srsAtan2(b->x - a->x, b->z - a->z); }

// Gives the pitch in x and the yaw in y that turn the +Z axis towards the target. The pitch uses
// a.y - b.y, so a higher target has a negative pitch. Roll is left at 0 for the caller to fill in,
// as MMathCalcLookAtMatrix does.
ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const ZglVector &a = point_or_origin(from), &b = point_or_origin(to);
  const f32 dx = b.x - a.x, dz = b.z - a.z;
  const f32 h = mmath_sqrt(dz * dz + dx * dx);
  *out = {srsAtan2(a.y - b.y, h), srsAtan2(dx, dz), 0.0f, 1.0f};
  return out;
}

// The axis numbers and the angles are parallel lists in the order of turning, so both have to
// change together.
ZglMatrix *MMathRotateMatrixZXY(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *angles) {
  static const u8 axes[] = {2, 0, 1};
  const f32 a[] = {angles->z, angles->x, angles->y};
  return cmn_mmath_rotate(dst, src, axes, a, 3);
}

ZglMatrix *MMathRotateMatrixZYX(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *angles) {
  static const u8 axes[] = {2, 1, 0};
  const f32 a[] = {angles->z, angles->y, angles->x};
  return cmn_mmath_rotate(dst, src, axes, a, 3);
}

ZglMatrix *MMathScaleMatrixRotS(ZglMatrix *dst, const ZglMatrix *src, f32 s) {
  ZglMatrix r = src ? *src : MMathUnitMatrix;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] *= s;
  *dst = r;
  return dst;
}

// Scales the translation too, unlike MMathScaleMatrixRotS: with s = 2 a row 3 of (10, 0, 0, 1)
// becomes (20, 0, 0, 1) here and stays as it is there. m[3][3] is left out so that points keep
// their w.
ZglMatrix *MMathScaleMatrixS(ZglMatrix *dst, const ZglMatrix *src, f32 s) {
  ZglMatrix r = src ? *src : MMathUnitMatrix;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < (i < 3 ? 4 : 3); ++j) r.m[i][j] *= s;
  *dst = r;
  return dst;
}

// Swaps the upper 3 x 3 part, which inverts a pure rotation; row 3 and the w column are kept.
// Adding 0.0f turns a negative zero into a positive one.
ZglMatrix *MMathTransposeMatrix3(ZglMatrix *dst, const ZglMatrix *src) {
  const ZglMatrix &a = src ? *src : MMathUnitMatrix;
  ZglMatrix r = a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) r.m[i][j] = a.m[j][i] + 0.0f;
  *dst = r;
  return dst;
}

ZglMatrix *MMathTransposeMatrix(ZglMatrix *dst, const ZglMatrix *src) {
  const ZglMatrix &a = src ? *src : MMathUnitMatrix;
  ZglMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i] + 0.0f;
  *dst = r;
  return dst;
}

ZglMatrix *MMathCalcLookAtMatrix(ZglMatrix *dst, const ZglVector *from, const ZglVector *to, const ZglVector *pos,
                                 f32 roll) {
  ZglVector angles;
  MMathCalcAngle(&angles, from, to);
  angles.z = roll;
  // Copied before dst is written, so pos may point into dst's own translation row.
  const ZglVector at = pos ? *pos : ZglVector{};
  MMathRotateMatrixYXZ(dst, nullptr, &angles);
  if (pos) dst->m[3][0] = at.x, dst->m[3][1] = at.y, dst->m[3][2] = at.z, dst->m[3][3] = 1.0f;
  return dst;
}

ZglMatrix *MMathCalcMatrixVector(ZglMatrix *dst, const ZglVector *v) {
  ZglVector angles;
  MMathCalcAngle(&angles, nullptr, v);
  return MMathRotateMatrixYX(dst, nullptr, &angles);
}

ZglVector *MMathCalcVectorMatrixZ(ZglVector *out, const ZglMatrix *m) {
  static const ZglVector z = {0.0f, 0.0f, 1.0f, 1.0f};
  return MMathApplyMatrix(out, m, &z);
}

ZglVector *MMathCalcAngleMatrixZ(ZglVector *out, const ZglMatrix *m) {
  ZglVector v;
  MMathCalcVectorMatrixZ(&v, m);
  return MMathCalcAngle(out, nullptr, &v);
}

MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *p) {
  cmn_rot_trans_pers(out, camera->viewportScale, camera->viewportOffset, m, p);
  out->w = 0;
  return out;
}

s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *p) {
  return cmn_rot_trans_pers_clip(out, camera->viewportScale, camera->viewportOffset, m, p);
}

// Expects unit vectors. s is twice the cosine of half the angle between them, so the cross product
// over s and s / 2 form a unit quaternion. From (1, 0, 0) to (0, 1, 0) the dot is 0 and s is
// 1.414, which gives (0, 0, 0.707, 0.707).
s32 MMathQuatBetweenVectors(ZglVector *q, const ZglVector *a, const ZglVector *b) {
  const f32 dot = (a->y * b->y + a->x * b->x) + a->z * b->z;
  const f32 s = mmath_sqrt(2.0f * (1.0f + dot));
  // Nearly opposite vectors, with a dot below about -0.99995, leave no usable cross product to
  // turn about. A half turn about Y is stored instead, and the 0 tells the caller so.
  if (std::fabs(s) < 0.01f) {
    *q = {0.0f, 1.0f, 0.0f, 0.0f};
    return 0;
  }
  const f32 cx = a->y * b->z - a->z * b->y, cy = a->z * b->x - a->x * b->z, cz = a->x * b->y - a->y * b->x;
  const f32 k = mmath_recip(s);
  *q = {cx * k, cy * k, cz * k, s * 0.5f};
  return 1;
}

s32 MMathMatrixBetweenVectors(ZglMatrix *dst, const ZglVector *a, const ZglVector *b) {
  const f32 s2 = ((((a->x * b->x) + 1.0f) + a->y * b->y) + a->z * b->z) * 2.0f;
  // A negative sum (inputs not of unit length) takes the normal path with
  // the NaN its square root is, made without raising the invalid flag.
  const f32 s = s2 < 0.0f ? std::numeric_limits<f32>::quiet_NaN() : sqrtf(s2);
  s32 result = 1;
  f32 x = 0.0f, y = 1.0f, z = 0.0f, w = 0.0f;
  // The first test is needed for the NaN: its comparison with 0.01 is false and would send it to
  // the half turn set above.
  if (!(s2 >= 0.0f) || std::fabs(s) >= 0.01f) {
    x = (a->y * b->z - b->y * a->z) / s;
    y = (a->z * b->x - b->z * a->x) / s;
    z = (a->x * b->y - b->x * a->y) / s;
    w = s * 0.5f;
  } else {
    result = 0;
  }
  ZglMatrix r;
  quat_matrix(r, x, y, z, w);
  *dst = r;
  return result;
}

ZglMatrix *MMathQuatToMatrix(ZglMatrix *dst, const ZglVector *q) {
  ZglMatrix r;
  quat_matrix(r, q->x, q->y, q->z, q->w);
  *dst = r;
  return dst;
}

ZglMatrix *MMathQuatToMatrix_00272EC8(ZglMatrix *dst, const ZglVector *q) { return MMathQuatToMatrix(dst, q); }
PC_CODE_MAP(0, 0x272EC8, MMathQuatToMatrix_00272EC8);

// Takes the corners relative to P and checks that the cross products of neighbouring pairs point
// the same way. Just their agreement counts, so either winding works. A zero product passes, which
// makes a point on an edge count as inside.
s32 MMathPointInTriangle(const ZglVector *A, const ZglVector *B, const ZglVector *C, const ZglVector *P) {
  const ZglVector a = {A->x - P->x, A->y - P->y, A->z - P->z, 0.0f};
  const ZglVector b = {B->x - P->x, B->y - P->y, B->z - P->z, 0.0f};
  const ZglVector c = {C->x - P->x, C->y - P->y, C->z - P->z, 0.0f};
  ZglVector k1, k2, k3;
  MMathVectorCrossProduct(&k1, &a, &c);
  MMathVectorCrossProduct(&k2, &b, &a);
  MMathVectorCrossProduct(&k3, &c, &b);
  return MMathVectorDotProduct(&k1, &k2) >= 0.0f && MMathVectorDotProduct(&k1, &k3) >= 0.0f;
}

s32 MMathIsWithinDistXZ(const ZorvActor *a, const ZorvActor *b, f32 d) {
  const ZglVector pa = ground(a->position), pb = ground(b->position);
  return d >= MMathCalcDistXZ(&pa, &pb);
}

// The rectangle starts at self and reaches RANGE_DEPTH ahead. It is cut into two triangles that
// share the diagonal from c1 to c2, so a target on the cut is not missed.
s32 MMathIsInFrontRectXZ(const ZorvActor *self, const ZorvActor *target, f32 halfWidth) {
  const ZglMatrix m = facing_matrix(self);
  const ZglVector c0 = through(m, -halfWidth, 0.0f), c1 = through(m, halfWidth, 0.0f);
  const ZglVector c2 = through(m, -halfWidth, RANGE_DEPTH), c3 = through(m, halfWidth, RANGE_DEPTH);
  const ZglVector p = ground(target->position);
  return MMathPointInTriangle(&c0, &c1, &c2, &p) | MMathPointInTriangle(&c1, &c2, &c3, &p);
}

// Straight ahead is HALF_PI, where the cosine gives x = 0 and the sine the full depth. Each sigma
// gets kind - 3 steps of 15 degrees times sigma: one for kind 4, four for kind 7. A step ends at
// the angle where the next begins, so the triangles leave no gap; their outer edges are straight,
// not arcs.
s32 MMathIsInFanSectors(const ZorvActor *self, const ZorvActor *target, s32 kind) {
  if (kind < 4) return 0;
  const ZglMatrix m = facing_matrix(self);
  const ZglVector p = ground(target->position);
  const ZglVector centre = through(m, 0.0f, 0.0f);
  s32 inside = 0;
  for (s32 c = 0; c <= kind - 4; ++c) {
    for (int side = 0; side < 2; ++side) {
      const f32 sigma = svDefaultScreenParams[side];
      const f32 e = (f32)c * SECTOR_STEP * sigma + HALF_PI, g = (f32)(c + 1) * SECTOR_STEP * sigma + HALF_PI;
      const ZglVector a = through(m, RANGE_DEPTH * zglCos(e), RANGE_DEPTH * zglSin(e));
      const ZglVector b = through(m, RANGE_DEPTH * zglCos(g), RANGE_DEPTH * zglSin(g));
      inside |= MMathPointInTriangle(&centre, &a, &b, &p);
    }
  }
  return inside;
}

// The meaning of size depends on kind: the full width of the rectangle for 1, the radius for 2 and
// 3, and unused for the fans. A null actor or another kind counts as out of range.
s32 MMathActorsInRangeByKind(s32 kind, const ZorvActor *self, const ZorvActor *target, f32 size) {
  if (!self || !target) return 0;
  switch (kind) {
    case 1: return MMathIsInFrontRectXZ(self, target, size * 0.5f) != 0;
    case 2:
    case 3: return MMathIsWithinDistXZ(self, target, size) != 0;
    case 4:
    case 5:
    case 6:
    case 7: return MMathIsInFanSectors(self, target, kind) != 0;
    default: return 0;
  }
}

void mmathNoOpUnused(void) {}

}  // extern "C"

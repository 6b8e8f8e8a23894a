/*
 * Converts rotations between quaternions, Euler angles, axis-angle values and matrices, and
 * multiplies and blends them. Nothing is kept between calls. Each quaternion routine reads what it
 * needs of its inputs before it writes the output, so the output may be one of the inputs. The
 * Euler conversion and the blended results go through ZrgQuaternionNormalize; the other
 * conversions count on unit input and do not check it.
 */
#include "game2/engine/quat.h"

#include <cmath>
#include <cstring>

#include "common/math/math.h"

namespace {

inline f32 *L(ZrgVector *v) { return &v->x; }
inline const f32 *L(const ZrgVector *v) { return &v->x; }

}  // namespace

extern "C" {

ZrgVector *ZrgMultiplyVector(ZrgVector *dst, const ZrgVector *a, const ZrgVector *b) {
  for (int i = 0; i < 4; ++i) L(dst)[i] = L(a)[i] * L(b)[i];
  return dst;
}

ZrgVector *ZrgAccumulateVector(ZrgVector *dst, const ZrgVector *a) {
  for (int i = 0; i < 4; ++i) L(dst)[i] += L(a)[i];
  return dst;
}

const ZrgVector *ZrgQuaternionNormalize(ZrgVector *dst, const ZrgVector *q) {
  f32 l = std::sqrt(((q->x * q->x + q->y * q->y) + q->z * q->z) + q->w * q->w);
  // A zero quaternion stays (0, 0, 0, 0): the divisor 1e-8 prevents a division by zero but does
  // not make an identity.
  if (l == 0.0f) l = 1e-8f;
  const f32 k = 1.0f / l;
  *dst = {q->x * k, q->y * k, q->z * k, q->w * k};
  return q;
}

ZrgVector *ZrgEulerToQuaternion(ZrgVector *q, const ZrgVector *a) {
  const f32 cx = cosf(a->x / 2), cy = cosf(a->y / 2), cz = cosf(a->z / 2);
  const f32 sx = sinf(a->x / 2), sy = sinf(a->y / 2), sz = sinf(a->z / 2);
  q->x = cy * (cz * sx) - sy * (cx * sz);
  q->y = cy * (sz * sx) - sy * (cx * cz);
  q->z = (cx * sz) * cy - (cz * sx) * sy;
  q->w = cy * (cx * cz) - sy * (sz * sx);
  ZrgQuaternionNormalize(q, q);
  return q;
}

void ZrgQuaternionToEuler(ZrgVector *e, const ZrgVector *q) {
  const f32 x = q->x, y = q->y, z = q->z, w = q->w;
  const f32 g = z * (2 * x) - y * (2 * w);
  const f32 h = (f32)std::sqrt((double)(1 - g * g));
  e->y = (f32)std::atan2((double)-g, (double)h);
  // At the poles h is 0 and the other branch would divide by it. x and z turn about the same axis
  // there, so z is set to 0 and x takes the whole turn: (0.5, 0.5, -0.5, 0.5) gives g = -1, y =
  // pi/2 and x = atan2(1, 0) = pi/2.
  if (g == -1.0f || g == 1.0f) {
    e->x = (f32)std::atan2((double)-(2 * y * z - 2 * w * x), (double)(1 - 2 * x * x - 2 * z * z));
    e->z = 0.0f;
  } else {
    e->x = (f32)std::atan2((double)((2 * y * z + 2 * w * x) / h), (double)((1 - 2 * x * x - 2 * y * y) / h));
    e->z = (f32)std::atan2((double)((2 * x * y + 2 * z * w) / h), (double)((1 - 2 * y * y - 2 * z * z) / h));
  }
}

void ZrgQuaternionToAxisAngle(ZrgVector *d, const ZrgVector *q) {
  const f32 angle = 2 * acosf(q->w);
  f32 s = sinf(angle * 0.5f);
  if (s == 0.0f) s = 1e-6f;
  *d = {q->x / s, q->y / s, q->z / s, angle};
}

void ZrgAxisAngleToQuaternion(ZrgVector *q, const ZrgVector *a) {
  const ZrgVector aa = *a;
  q->w = cosf(0.5f * aa.w);
  const f32 s = sinf(0.5f * aa.w);
  q->x = s * aa.x;
  q->y = s * aa.y;
  q->z = s * aa.z;
}

ZrgVector *ZrgQuaternionMultiply(ZrgVector *d, const ZrgVector *a, const ZrgVector *b) {
  const ZrgVector A = *a, B = *b;
  d->x = ((A.x * B.w + A.w * B.x) + A.y * B.z) - A.z * B.y;
  d->y = ((A.w * B.y - A.x * B.z) + A.y * B.w) + A.z * B.x;
  d->z = ((A.w * B.z + A.x * B.y) - A.y * B.x) + A.z * B.w;
  d->w = ((A.w * B.w - A.x * B.x) - A.y * B.y) - A.z * B.z;
  return d;
}

void ZrgQuaternionCombine(ZrgVector *d, const ZrgVector *a, const ZrgVector *b) {
  const ZrgVector A = *a, B = *b;
  ZrgVector c;
  ZrgOuterVector(&c, &B, &A);
  const f32 w = A.w * B.w - ZrgInnerVector(&A, &B);
  d->x = (B.w * B.x + A.w * A.x) + c.x;
  d->y = (B.w * B.y + A.w * A.y) + c.y;
  d->z = (B.w * B.z + A.w * A.z) + c.z;
  d->w = w;
}

void ZrgQuaternionSlerp(ZrgVector *d, const ZrgVector *q0, ZrgVector *q1, f32 t) {
  f32 c;
  zglVectorInner(&c, (const ZglVector *)q0, (const ZglVector *)q1);
  // Close inputs give q0 itself, whatever t is, since 1 / sin(theta) below grows without limit as
  // the angle shrinks.
  if (c > 0.99f) {
    *d = *q0;
    return;
  }
  if (c < -0.2f) {
    c = -c;
    // q and -q are the same rotation, so this changes the path and not the orientation reached.
    // The caller's q1 stays negated.
    for (int i = 0; i < 4; ++i) L(q1)[i] = -L(q1)[i];
  }
  const f32 theta = acosf(c), s = sinf(theta);
  const f32 a = sinf(theta * t), b = sinf((1 - t) * theta);
  const f32 k = 1 / s;
  ZrgVector r;
  for (int i = 0; i < 4; ++i) L(&r)[i] = (b * L(q0)[i] + a * L(q1)[i]) * k;
  ZrgQuaternionNormalize(d, &r);
}

void ZrgQuaternionLerpNormalized(ZrgVector *d, const ZrgVector *q0, const ZrgVector *q1, f32 t) {
  ZrgVector r;
  for (int i = 0; i < 4; ++i) L(&r)[i] = (L(q1)[i] - L(q0)[i]) * t + L(q0)[i];
  ZrgQuaternionNormalize(d, &r);
}

void ZrgQuaternionToMatrix(ZglMatrix *out, const ZrgVector *q) {
  // Row i is where axis i goes: a quarter turn about z has row 0 = (0, 1, 0).
  const f32 x = q->x, y = q->y, z = q->z, w = q->w;
  const f32 m[4][4] = {
      {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
      {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0},
      {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
      {0, 0, 0, 1},
  };
  memcpy(out->m, m, sizeof m);
}

void ZrgMatrixToQuaternion(ZrgVector *q, const ZglMatrix *mat) {
  const f32(*m)[4] = mat->m;
  f32 r[4];
  const f32 tr = ((m[0][0] + m[1][1]) + m[2][2]) + m[3][3];
  // For a rotation with m33 = 1 this trace is 4w^2 and s is 4w: the identity gives 4, s = 4 and w
  // = 1. Below 1, w is too small to divide by, and the largest diagonal element picks the
  // component that takes its place.
  if (tr >= 1.0f) {
    const f32 s = 2 * std::sqrt(tr);
    r[3] = s / 4;
    r[0] = (m[1][2] - m[2][1]) / s;
    r[1] = (m[2][0] - m[0][2]) / s;
    r[2] = (m[0][1] - m[1][0]) / s;
  } else {
    int i = m[0][0] <= m[1][1] ? 1 : 0;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    const f32 s = 2 * std::sqrt(((m[i][i] - m[j][j]) - m[k][k]) + 1);
    r[i] = s / 4;
    r[j] = (m[j][i] + m[i][j]) / s;
    r[k] = (m[k][i] + m[i][k]) / s;
    r[3] = (m[j][k] - m[k][j]) / s;
  }
  *q = {r[0], r[1], r[2], r[3]};
}

s32 ZrgQuaternionFromVectors(ZrgVector *q, const ZrgVector *a, const ZrgVector *b) {
  ZrgVector c;
  ZrgOuterVector(&c, a, b);
  const f32 d = ZrgInnerVector(a, b);
  // For unit vectors s is 2 cos(half the angle), which turns the cross product's sin(angle) into
  // sin(half the angle): perpendicular vectors give d = 0, s = 1.414 and w = 0.707.
  const f32 s = std::sqrt(2 * (1 + d));
  // Nearly opposite (or a NaN): no single axis; half a turn about y.
  if (!(s >= 0.01f)) {
    *q = {0, 1, 0, 0};
    return 0;
  }
  *q = {c.x / s, c.y / s, c.z / s, s / 2};
  return 1;
}

}  // extern "C"

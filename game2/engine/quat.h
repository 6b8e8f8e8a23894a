// The Zrg quaternion and four-float vector routines of the second game.
// Quaternions are (x, y, z, w) with w the scalar; angles in radians; an
// axis-angle value is (axis.x, axis.y, axis.z, angle).
#pragma once
#include "common/math/math.h"
#include "common/math/zrg_vector.h"
#include "platform/console/types.h"

extern "C" {
// Lane-wise product and sum over four lanes; each returns dst.
ZrgVector *ZrgMultiplyVector(ZrgVector *dst, const ZrgVector *a, const ZrgVector *b);
ZrgVector *ZrgAccumulateVector(ZrgVector *dst, const ZrgVector *a);
// dst = q / |q| (a zero length reads as 1e-8); returns q, not dst.
const ZrgVector *ZrgQuaternionNormalize(ZrgVector *dst, const ZrgVector *q);
// The quaternion of (x, y, z) angles, normalised; returns q.
ZrgVector *ZrgEulerToQuaternion(ZrgVector *q, const ZrgVector *angles);
// Euler angles of a unit quaternion; angles.w is not written.
void ZrgQuaternionToEuler(ZrgVector *angles, const ZrgVector *q);
void ZrgQuaternionToAxisAngle(ZrgVector *dst, const ZrgVector *q);
void ZrgAxisAngleToQuaternion(ZrgVector *q, const ZrgVector *aa);
// The Hamilton product a (x) b; returns dst.
ZrgVector *ZrgQuaternionMultiply(ZrgVector *dst, const ZrgVector *a, const ZrgVector *b);
// xyz = (b.w b + a.w a) + b x a, w = a.w b.w - a . b.
void ZrgQuaternionCombine(ZrgVector *dst, const ZrgVector *a, const ZrgVector *b);
// Spherical interpolation over the xyz dot; q1 is negated in place when
// that dot is below -0.2.
void ZrgQuaternionSlerp(ZrgVector *dst, const ZrgVector *q0, ZrgVector *q1, f32 t);
// normalised ((q1 - q0) t + q0).
void ZrgQuaternionLerpNormalized(ZrgVector *dst, const ZrgVector *q0, const ZrgVector *q1, f32 t);
// The rotation matrix of a unit quaternion (row 3 the unit row).
void ZrgQuaternionToMatrix(ZglMatrix *out, const ZrgVector *q);
// The quaternion of a rotation matrix, from its trace with m33.
void ZrgMatrixToQuaternion(ZrgVector *q, const ZglMatrix *m);
// The turn taking unit vector a to unit vector b; for nearly opposite
// vectors half a turn about y and 0, else 1.
s32 ZrgQuaternionFromVectors(ZrgVector *q, const ZrgVector *a, const ZrgVector *b);
}

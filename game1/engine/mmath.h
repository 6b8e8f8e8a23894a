// The battle presentation's vector and matrix library, which the effect
// system shares, and its debug print: the first game's own routines of the
// family beside the shared ones of common/math/mmath.h (the same rules: an
// output may be an input, the console's arithmetic). Angles are radians;
// yaw 0 faces +Z, yaw pi/2 faces +X.
#pragma once
#include <cmath>
#include <cstddef>

#include "common/math/mmath.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sCamera;

extern "C" {
// (0, 0, 0, 1) and the identity: what a null vector or matrix stands for.
extern const ZglVector McMathUnitVector;
extern const ZglMatrix McMathUnitMatrix;

// Scalars. The random pair draws from zglSRand: [0, 1] and [0, 2 pi], both
// ends included.
f32 MMathMakeRandom(void);
f32 MMathMakeRandom2PI(void);
// The turn from one angle to another, the short way and the long way (one
// correction by 2 pi only).
f32 MMathCalcRotNear(f32 from, f32 to);
f32 MMathCalcRotFar(f32 from, f32 to);

// The cubic Hermite point at t (not clamped) between p0 and p1; w = 1.
ZglVector *MMathCalcHermite(ZglVector *out, f32 t, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1);

// Degrees and radians of x, y, z. The integer forms keep w's 32 bits.
ZglVector *MMathDeg2RadVector(ZglVector *out, const ZglVector *in);
ZglVector *MMathDeg2RadVectorI(ZglVector *out, const MIVector *in);
ZglVector *MMathRad2DegVector(ZglVector *out, const ZglVector *in);

// Lengths over two axes.
f32 MMathCalcLengthXY(const ZglVector *v);
f32 MMathCalcLengthXZ(const ZglVector *v);
f32 MMathCalcLengthYZ(const ZglVector *v);
// The unit vector from one point to another (w = 1), and its yaw.
void MMathCalcDirVector(ZglVector *out, const ZglVector *from, const ZglVector *to);
f32 MMathCalcDir(const ZglVector *from, const ZglVector *to);

// (pitch, yaw, 0, 1) of to - from; null points are (0, 0, 0, 1). The camera
// form takes the yaw from `to` back toward `from`.
ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to);
ZglVector *MMathCalcAngleCam(ZglVector *out, const ZglVector *from, const ZglVector *to);
// base + v turned about Y by angle; w = base.w.
ZglVector *MMathAddRotateVectorY(ZglVector *out, f32 angle, const ZglVector *base, const ZglVector *v);
// base (its w a heading) + polar (pitch, yaw, -, distance) turned by the
// heading: the inverse of MMathCalcAngle. w = base.w.
ZglVector *MMathCalcOffset(ZglVector *out, const ZglVector *base, const ZglVector *polar);
ZglVector *MMathCalcOffsetXYZ(ZglVector *out, const ZglVector *base, const ZglVector *offset);

// Arithmetic on x, y, z (the 4 forms on all four), w from the first vector.
ZglVector *MMathSubVectorDivS(ZglVector *out, const ZglVector *a, const ZglVector *b, f32 s);
ZglVector *MMathDivVector(ZglVector *out, const ZglVector *a, const ZglVector *b);
ZglVector *MMathDivVector4(ZglVector *out, const ZglVector *a, const ZglVector *b);
ZglVector *MMathDivVectorS4(ZglVector *out, const ZglVector *a, f32 s);
// 1 when the four components are equal bit for bit (+0 is not -0).
s32 MMathIsVectorEqual4(const ZglVector *a, const ZglVector *b);
// base + s/512 * ((0, 0, 1) - v); a null base is the origin; w = v.w.
ZglVector *MMathSpecialVectorSub(ZglVector *out, const ZglVector *v, const ZglVector *base, f32 s);

// The rotations, the product and MMathRad2DegVectorI are common/math/mmath.h's.

// Every element times s.
ZglMatrix *MMathScaleMatrixS(ZglMatrix *out, const ZglMatrix *m, f32 s);
// A rotation taking Z onto (dir.x, -dir.y, dir.z) / |dir|.
ZglMatrix *MMathCalcMatrixVector(ZglMatrix *out, const ZglVector *dir);
// (0, 0, 0, 1) - row 2, and its (pitch, yaw, 0, 1).
ZglVector *MMathCalcVectorMatrix(ZglVector *out, const ZglMatrix *m);
ZglVector *MMathCalcAngleMatrix(ZglVector *out, const ZglMatrix *m);

// A point through the world-to-screen matrix m onto the camera's screen
// (cmn_rot_trans_pers with the camera's screen scale and offset): x, y in
// sixteenths of a pixel, z the depth, w 0. The clip form sets w to 0x8000
// (and returns it) when the point lies outside the view volume.
MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v);
s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *v);
// The angle of (x, y) in [-pi/2, 3 pi/2), from a 1,025-entry table.
f32 srsAtan2(f32 y, f32 x);
}

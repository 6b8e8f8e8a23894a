// The second game's own routines of the battle effects' math library: the
// Mersenne-Twister generator and its float forms, angle turns, Hermite key
// curves, angles of directions, the Euler orders only this game names,
// scales, transposes, look-at and facing matrices, projection onto the
// screen, rotations between two directions and the range tests of battle
// techniques. The routines both games compute alike are
// common/math/mmath.h's (vectors, products, the rotation steps).
//
// Matrices are rows applied to row vectors; a null matrix source means
// MMathUnitMatrix and a null point MMathUnitVector; an output may be one
// of the inputs.
#pragma once
#include <cstddef>

#include "common/math/mmath.h"
#include "platform/console/types.h"

struct sCamera;
struct ZorvActor;

// One key of a Hermite key list; a list ends with a key of frame 1024.
struct MMathHermiteKey {
  f32 x, y, z;
  u16 frame;
  u16 unused;
};
static_assert(sizeof(MMathHermiteKey) == 16);
constexpr u16 MMATH_KEY_END = 1024;

constexpr int MMATH_RANDOM_WORDS = 624;

extern "C" {
extern const ZglMatrix MMathUnitMatrix;
extern const ZglVector MMathUnitVector;
// The generator: its state, the next word's index (625: never seeded) and
// the last seed.
extern u32 MMathRandomState[MMATH_RANDOM_WORDS];
extern s32 MMathRandomIndex;
extern u32 MMathRandomLastSeed;
extern const u32 MMathRandomMag01[2];

// Seed 0 takes the last seed plus 5489.
void MMathRandomSeed(u32 seed);
u32 MMathRandomNext(void);
s32 MMathMakeRandomInt(void);  // 0 .. 2^31 - 1
// Both ends included: [0, 1], [-1, 1], [0, 2 pi], [-pi, pi].
f32 MMathMakeRandom(void);
f32 MMathMakeRandomSigned(void);
f32 MMathMakeRandom2PI(void);
f32 MMathMakeRandomPI(void);

// The turn from a to b the short way, and the long way.
f32 MMathCalcRotNear(f32 a, f32 b);
f32 MMathCalcRotFar(f32 a, f32 b);
ZglVector *MMathCalcHermite(ZglVector *out, const ZglVector *tangent0, const ZglVector *tangent1,
                            const ZglVector *p0, const ZglVector *p1, f32 t);
// The point of a key list at frame t (Catmull-Rom through the keys, held
// at both ends). At most `maxKeys` keys are read: the list comes from
// effect data. No keys give (0, 0, 0, 1).
ZglVector *MMathEvalHermiteKeys(ZglVector *out, const MMathHermiteKey *keys, f32 t, s32 maxKeys);
// Yaw of b seen from a.
f32 MMathCalcDir(const ZglVector *a, const ZglVector *b);
// (pitch, yaw, 0, 1) of from -> to; a target above gives a negative pitch.
ZglVector *MMathCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to);

// The orders the first game does not name (R_Y R_X R_Z src, R_X R_Y R_Z src).
ZglMatrix *MMathRotateMatrixZXY(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *angles);
ZglMatrix *MMathRotateMatrixZYX(ZglMatrix *dst, const ZglMatrix *src, const ZglVector *angles);
// Rows 0-2 times s (all four components); row 3 kept.
ZglMatrix *MMathScaleMatrixRotS(ZglMatrix *dst, const ZglMatrix *src, f32 s);
// Rows 0-2 and row 3's x, y, z times s.
ZglMatrix *MMathScaleMatrixS(ZglMatrix *dst, const ZglMatrix *src, f32 s);
// Transposes; the moved elements come out as +0.0 for -0.0 (the 3x3 form
// keeps the diagonal, rows 0-2's w and row 3).
ZglMatrix *MMathTransposeMatrix3(ZglMatrix *dst, const ZglMatrix *src);
ZglMatrix *MMathTransposeMatrix(ZglMatrix *dst, const ZglMatrix *src);
// +Z turned towards `to` as seen from `from`, rolled about it; row 3 the
// position when one is given.
ZglMatrix *MMathCalcLookAtMatrix(ZglMatrix *dst, const ZglVector *from, const ZglVector *to, const ZglVector *pos,
                                 f32 roll);
// The rotation that turns +Z towards v.
ZglMatrix *MMathCalcMatrixVector(ZglMatrix *dst, const ZglVector *v);
// Row 2 + row 3, and its angles.
ZglVector *MMathCalcVectorMatrixZ(ZglVector *out, const ZglMatrix *m);
ZglVector *MMathCalcAngleMatrixZ(ZglVector *out, const ZglMatrix *m);
// p through m onto the camera's viewport: x, y in sixteenths of a pixel,
// z the depth, w 0.
MIVector *MMathRotTransPers(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *p);
// The same with the outside-the-view flag (0x8000) in w and returned.
s32 MMathRotTransPersClip(MIVector *out, const sCamera *camera, const ZglMatrix *m, const ZglVector *p);

// The shortest rotation from unit vector a to b; 0 (and a half turn about
// Y) when they are opposite, else 1.
s32 MMathQuatBetweenVectors(ZglVector *q, const ZglVector *a, const ZglVector *b);
s32 MMathMatrixBetweenVectors(ZglMatrix *dst, const ZglVector *a, const ZglVector *b);
// The rotation matrix of q; two entries of one body.
ZglMatrix *MMathQuatToMatrix(ZglMatrix *dst, const ZglVector *q);
ZglMatrix *MMathQuatToMatrix_00272EC8(ZglMatrix *dst, const ZglVector *q);

// 1 when p lies in the triangle or on its edge.
s32 MMathPointInTriangle(const ZglVector *a, const ZglVector *b, const ZglVector *c, const ZglVector *p);
// Range tests of a technique from `self` to `target` in the XZ plane.
s32 MMathIsWithinDistXZ(const ZorvActor *a, const ZorvActor *b, f32 d);
// The rectangle 2 halfWidth wide and 50 deep ahead of self.
s32 MMathIsInFrontRectXZ(const ZorvActor *self, const ZorvActor *target, f32 halfWidth);
// Kinds 4-7: a fan of radius 50 of +-15, 30, 45 or 60 degrees about self's
// facing.
s32 MMathIsInFanSectors(const ZorvActor *self, const ZorvActor *target, s32 kind);
// Kind 1 the front rectangle (size / 2 either side), 2 and 3 the distance,
// 4-7 the fans; others and null actors 0.
s32 MMathActorsInRangeByKind(s32 kind, const ZorvActor *self, const ZorvActor *target, f32 size);
void mmathNoOpUnused(void);
}

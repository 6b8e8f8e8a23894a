// Keyframe curves of the second game's animations: runs of keys (a header
// word, a frame number at 30 frames a second, tangent angles and a value)
// evaluated as cubic segments built from the tangent angles, or linearly.
// Every evaluator takes a time in frames and a cursor into the curve
// stream, and leaves the cursor past what it read, so a caller walks an
// animation in the order it was written.
#pragma once
#include "platform/console/types.h"

enum ZacKeyType : u32 {
  ZacKeyType_Flat = 0,
  ZacKeyType_Linear = 1,
  ZacKeyType_Smooth = 2,
  ZacKeyType_PackedTangents = 3,
  ZacKeyType_Hermite = 4,
  ZacKeyType_SplitTangents = 5,
};
enum : u16 { ZAC_KEY_TYPE_MASK = 0x0FFF, ZAC_KEY_LAST = 0x4000, ZAC_KEY_LINEAR_OUT = 0x8000 };

extern const f32 tiZacAnimCurveTimeScale;  // 1/30: frames to seconds
extern const f32 zacKeyOriginScale;
extern const f32 zacKeyU16ScaleA;  // packed out angle
extern const f32 zacKeyU16ScaleB;  // packed in angle

// Record layouts the transform readers fall back on: where the nine rest
// channels, the flag word (bit 1: undo the parent's scale) and the follow
// weight lie.
enum : u32 { ZAC_UNDO_PARENT_SCALE = 0x2 };

extern "C" {
f32 zacGetKeyValue(const void *key);
f32 zacGetKeyOutTangentAngle(const void *key);
f32 zacGetKeyInTangentAngle(const void *key);
void zacGetStartKeyValueAngle(const void *key, f32 *value, f32 *angle);
void zacGetEndKeyValueAngle(const void *key, f32 *value, f32 *angle);
// Coefficients c3, c2, c1, c0 in seconds from four control points.
void zacBuildCubicSegment(f32 *out, const f32 *times, const f32 *values);
f32 zacEvalCubicSegment(f32 time, const void *key, const f32 *coefficients);
f32 zacEvalCubicKeys(f32 time, const void *key, const void *nextKey);
f32 zacEvalLinearKeys(f32 time, const void *key, const void *nextKey);

f32 zacEvalCurve(f32 time, const u8 **cursor);
// Cubic segments are built once per key pair and kept (on by default);
// turning the store on or off empties it. Off, every evaluation builds its
// segment again, the pair a benchmark measures against.
void zacSegmentCacheSetEnabled(s32 on);
void zacEvalTransJoint(f32 *out, void *joint, const u8 **cursor, f32 time);
void zacEvalTransLocator(f32 *out, void *locator, const u8 **cursor, f32 time);
void zacEvalTransFace(f32 *out, void *face, const u8 **cursor, f32 time);
void zacEvalTransDynamics(f32 *out, void *node, const u8 **cursor, f32 time);
void zacEvalTransDynamicsNoWeight(f32 *out, void *node, const u8 **cursor, f32 time);
// Absent channels 0 (translate, rotate) and 1 (scale); null for a null
// block, writing nothing; else the address past the block.
const u8 *zacEvalTransform(f32 *out, const u8 **cursor, f32 time);
void zacEvalJointPose(f32 *out, const u8 **cursor, f32 time);
void zacEvalJointValue(f32 time, f32 *out, const u8 **cursor);
void zacReadJointCurves9(f32 *out, const u8 **cursor, f32 time);
void zacEvalJointCurves9(f32 *out, const void *block, f32 time);
void zacReadWindDirCurves(f32 *out, const u8 **cursor, f32 time);
void zacReadWindPointCurves(f32 *out, const u8 **cursor, f32 time);
void zacReadJointCurves12Padded(f32 *out, const u8 **cursor, f32 time);
void zacReadJointCurves15(f32 *out, const u8 **cursor, f32 time);
const u8 *zacFindVisibilityKey(s32 *visible, const void *track, f32 time);
}

// Bind-time checks over a block that ends at `end`: the bytes the piece
// takes, or 0 when it does not lie whole before `end` or holds a key of an
// unknown type.
u32 zacCheckCurve(const u8 *p, const u8 *end);
u32 zacCheckTransformBlock(const u8 *p, const u8 *end, bool weighted);
u32 zacCheckVisibilityTrack(const u8 *p, const u8 *end);

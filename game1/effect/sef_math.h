// The effect system's small arithmetic: its own random generator, random
// shapes, the key lists of effect data with their cursor, the table
// arctangent, direction matrices and the rotation step of lines and
// particles. Effect data give angles in degrees and lengths in tenths.
#pragma once
#include <cstddef>

#include "common/effect/effect_common.h"
#include "game1/engine/mmath.h"
#include "platform/console/types.h"

// Key lists: 16-bit keys ended by a key whose frame is SEF_KEY_END. A loop
// target of 0 or more sends the cursor to the key of that index.
constexpr s16 SEF_KEY_END = 1024;

struct EffectScalarKey {
  s16 frame;
  s16 value;
  s16 loop;
};
static_assert(sizeof(EffectScalarKey) == 6);

struct EffectVectorKey {
  s16 frame;
  s16 x, y, z;
  s16 loop;
};
static_assert(sizeof(EffectVectorKey) == 10);
static_assert(offsetof(EffectVectorKey, x) == 2);
static_assert(offsetof(EffectVectorKey, loop) == 8);

// The playing position in one key list, kept by the caller.
struct EffectKeyCursor {
  s32 index;
  s32 frame;
  union {
    f32 f;
    s32 i;
  } scalar;
  u32 spare;  // the caller's
  union {
    f32 f[4];
    s32 i[4];
  } vector;
};
static_assert(sizeof(EffectKeyCursor) == 32);
static_assert(offsetof(EffectKeyCursor, frame) == 4);
static_assert(offsetof(EffectKeyCursor, scalar) == 8);
static_assert(offsetof(EffectKeyCursor, vector) == 16);

// The five fields of a line or particle that sefCalcRotChange works on.
struct SefRotating {
  const ZglMatrix *base;
  ZglMatrix *rotation;
  const ZglVector *angles;  // radians
  ZglVector *turned;
  ZglVector *change;  // per step: degrees on entry, radians after
};

extern "C" {
// The generator's state; 0x12345678 at start, never reseeded.
extern u32 sefRandSeed;

// [0, 1], 1 included.
f32 sefRandf(void);
// Random points: on a circle in the XZ plane and on a sphere (w = 1), in a
// box standing on the XZ plane (size in tenths; w = 0).
ZglVector *sefGetCirclePos(ZglVector *out, f32 radius);
ZglVector *sefGetSpherePos(ZglVector *out, f32 radius);
ZglVector *sefGetCubePosBtm(ZglVector *out, const MIVector *size);
// A random offset of range kind 0-6 (sphere, sphere surface, box, box
// below, box above, tilted ring, cylinder); other kinds print "bad range
// prm" and give (0, 0, 0, 1).
ZglVector *sefGetOfsRange(ZglVector *out, const MIVector *range, s32 kind);

// Key lists, one frame a call. `bytes` is what the list's data holds from
// `keys` on: a key past it reads as the end mark, so a list whose end mark
// is missing holds its last key there. A loop target outside the list is
// not followed.
EffectKeyCursor *sefProgressKey3(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes);
// The key the cursor is on afterwards.
const EffectVectorKey *sefProgressKey5(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes);
// The scalar result: the value at the frame / 100 as a float; as a 16-bit
// integer (also returned).
void sefLerpFloat(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes);
s32 sefLerpInt(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes);
// The vector result (x, y, z, 1.0) at the frame; 0 when the current key is
// the last and nothing was written. The SC form scales x, y, z by 0.1.
s32 sefLerpVector(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes);
s32 sefLerpVectorSC(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes);
// Integer results: truncated x, y, z with the next key's loop target as w;
// the fixed-point form with w = -(loop target) at the frame, returned.
void sefLerpIVector(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes);
s32 sefLerpIVector2(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes);
// One key as (x, y, z, 1.0); its four values from x on, sign-extended.
ZglVector *sefLerpVectorA(const EffectVectorKey *key, ZglVector *out);
MIVector *sefLerpIVectorA(const s16 *values, MIVector *out);
// Between a key and the one after it at t (w 0.0; the integer form: the
// following key's loop target).
ZglVector *sefLerpVectorB(const EffectVectorKey *key, ZglVector *out, f32 t);
MIVector *sefLerpIVectorB(const s16 *values, MIVector *out, f32 t);

// A matrix whose Z row points away from dir; it stays the current one, and
// sefGetDirVector carries local +Z onto dir through it.
ZglMatrix *sefGetDirMatrix(ZglMatrix *out, const ZglVector *dir);
ZglVector *sefGetDirVector(ZglVector *out, const ZglVector *v);
// Turns the record's angles by its change, and when `build` is non-zero
// rebuilds its rotation matrix in the order the flags choose.
void sefCalcRotChange(const SefRotating *record, s32 flags, s32 build);
// Scale, then rotate (X, Y, Z), then move; row 3 also times scale.w.
ZglMatrix *sefCalcRotTransSMatrix(const ZglVector *angles, const ZglVector *position, const ZglVector *scale,
                                  ZglMatrix *out);

ZglVector *sefDeg2RadVector(ZglVector *out, const ZglVector *in);
// s * iv + base (x, y, z); w = base.w.
ZglVector *sefScaleIVectorAdd(ZglVector *out, const MIVector *iv, const ZglVector *base, f32 s);
// Clears `bytes` rounded down to whole words.
void sefMemZero(void *address, s32 bytes);
}

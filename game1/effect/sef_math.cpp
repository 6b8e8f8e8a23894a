/*
 * Supplies the arithmetic of the effects: random numbers and spawn shapes, stepping and blending
 * of key tracks, and rotation matrices. The key functions wrap raw keys in a list bounded by its
 * byte count, move the caller's cursor by one frame and blend the two keys around it. All random
 * shapes draw from one seed, so the order of the calls decides their values. sefGetDirMatrix also
 * leaves its matrix in shared state, and sefGetDirVector turns vectors by whichever one was built
 * last.
 */
#include "game1/effect/sef_math.h"

#include <cmath>
#include <cstring>

#include "common/effect/effect_common.h"
#include "game1/effect/sef.h"
#include "game1/engine/scalar.h"

extern "C" {
// Starts from a fixed value, so the same draws in the same order repeat until something else
// writes the seed.
u32 sefRandSeed = 0x12345678;
}

namespace {

constexpr u32 RAND_MUL = 1103515245u, RAND_ADD = 12345u;
constexpr f32 RAND_UNIT = 3.0518509e-05f;  // 1 / 32767
constexpr f32 DEG_TO_RAD = 0.017453292f;
constexpr s32 FLAGS_ORDER_XYZ = 0x2000, FLAGS_ORDER_YZX = 0x4000;

struct SefMathState {
  // The direction matrix sefGetDirMatrix built last.
  ZglMatrix dir = McMathUnitMatrix;
};
// Before the first sefGetDirMatrix this is the unit matrix, and sefGetDirVector then only negates
// z.
SefMathState state;

// The generator's next 15-bit draw.
u32 draw(void) { return zgl_effect_rand_step(&sefRandSeed, RAND_MUL, RAND_ADD); }

// Console integer arithmetic: 32 bits, wrapping.
inline s32 wrap_add(s32 a, s32 b) { return (s32)((u32)a + (u32)b); }
inline s32 wrap_sub(s32 a, s32 b) { return (s32)((u32)a - (u32)b); }
inline s32 wrap_mul(s32 a, s32 b) { return (s32)((u32)a * (u32)b); }
// INT32_MIN / -1 does not fit in 32 bits and is undefined in C++, so it is answered without
// dividing. b must not be 0; sefLerpIVector2 rules that out by dropping the second key when the
// frames are equal.
inline s32 div_trunc(s32 a, s32 b) { return (b == -1 && a == INT32_MIN) ? INT32_MIN : a / b; }

// Stand for any key outside the data: value 0 and loop -1, so a list without its own end mark
// still ends at its last whole key.
const EffectScalarKey SCALAR_END = {SEF_KEY_END, 0, -1};
const EffectVectorKey VECTOR_END = {SEF_KEY_END, 0, 0, 0, -1};
// The pointer is not read; its type picks the matching end mark.
inline const EffectScalarKey &end_mark(const EffectScalarKey *) { return SCALAR_END; }
inline const EffectVectorKey &end_mark(const EffectVectorKey *) { return VECTOR_END; }

// A key list bounded by the bytes its data holds. Indexes are taken as
// unsigned, so a negative one is past the list too.
template <typename Key>
struct Keys {
  const Key *keys;
  u32 count;
  // Only whole keys count, so bytes left over at the end are ignored, and a null list holds none.
  Keys(const Key *k, u32 bytes) : keys(k), count(k ? bytes / sizeof(Key) : 0) {}
  bool holds(u32 i) const { return i < count; }
  const Key &at(u32 i) const { return holds(i) ? keys[i] : end_mark(keys); }
  static bool is_end(const Key &k) { return k.frame == SEF_KEY_END; }
  // Whether key i or the one after it ends the list.
  bool at_last(u32 i) const { return is_end(at(i)) || is_end(at(i + 1)); }
};

// A cursor's index and frame, read once and written back once (cursors and
// keys may share memory as far as the compiler knows).
struct Position {
  s32 index, frame;
};

// One frame on from a key that is not the list's last; at most one key
// passed.
template <typename Key>
inline void advance(const Keys<Key> &l, Position &p) {
  // The caller must have checked at_last: key index + 1 is read without a bounds test here.
  p.frame = wrap_add(p.frame, 1);
  const Key &next = l.keys[(u32)p.index + 1];
  if (p.frame > SEF_KEY_END - 1 || next.frame > p.frame) return;
  // The loop word of the key being reached decides. With keys at frames 0 and 10, the second
  // looping to 0, the step from 9 to 10 lands on key 0 at frame 0, so the cycle is ten frames
  // long. A target outside the list is treated as no loop.
  if (next.loop < 0 || !l.holds((u32)next.loop)) {
    p.index += 1;
  } else {
    p.index = next.loop;
    p.frame = l.keys[next.loop].frame;
  }
}

// One frame on; at the last key only the frame moves.
template <typename Key>
inline void progress(const Keys<Key> &l, EffectKeyCursor *c) {
  // Unlike advance_span, this lets the frame run on at the last key, so callers can see how long
  // the cursor has been there.
  Position p = {c->index, c->frame};
  if (l.at_last((u32)p.index))
    p.frame = wrap_add(p.frame, 1);
  else
    advance(l, p);
  c->index = p.index, c->frame = p.frame;
}

// The keys around a cursor's frame: `k` is its key, `n` the one after.
template <typename Key>
struct Span {
  const Key *k, *n;
  s32 frame;
  // Must be tested before t(), which would otherwise divide by zero. The callers take k's value in
  // that case.
  bool same_frame() const { return k->frame == n->frame; }
  // Where the frame lies from k to n (their frames differing).
  f32 t() const { return (f32)wrap_sub(frame, k->frame) / (f32)((s32)n->frame - k->frame); }
};

// Advances a cursor whose key is not the list's last; false, with the
// cursor left alone, when it is.
template <typename Key>
inline bool advance_span(const Keys<Key> &l, EffectKeyCursor *c, Span<Key> &span) {
  Position p = {c->index, c->frame};
  if (l.at_last((u32)p.index)) return false;
  advance(l, p);
  c->index = p.index, c->frame = p.frame;
  // On reaching the last key, n is the end mark. With keys at 0 and 10, frame 10 gives t = 0, so
  // the mark's zeros add nothing to the result.
  span = {&l.at((u32)p.index), &l.at((u32)p.index + 1), p.frame};
  return true;
}

// The scalar at the cursor's frame, the cursor advanced unless the list
// ends at its key.
f32 scalar_at(const Keys<EffectScalarKey> &l, EffectKeyCursor *c) {
  // Blends linearly: from value 100 at frame 0 to 200 at frame 10, frame 5 gives 150. A list that
  // ends at the cursor's key gives that key's value, and an index outside the data gives 0.
  Span<EffectScalarKey> s;
  if (!advance_span(l, c, s)) return (f32)l.at((u32)c->index).value;
  if (s.same_frame()) return (f32)s.k->value;
  return s.t() * (f32)((s32)s.n->value - s.k->value) + (f32)s.k->value;
}

// x, y, z between the span's keys, as floats.
inline void vector_between(const Span<EffectVectorKey> &s, f32 *out) {
  const f32 t = s.t();
  const f32 x = s.k->x, y = s.k->y, z = s.k->z;
  out[0] = x + t * ((f32)s.n->x - x);
  out[1] = y + t * ((f32)s.n->y - y);
  out[2] = z + t * ((f32)s.n->z - z);
}

// The shape functions' random box: 0.1 * (r * size - half * size).
inline f32 box_axis(f32 r, f32 size, f32 half) { return 0.1f * (r * size - half * size); }

}  // namespace

extern "C" {

// Both ends are included: a draw of 32767 gives 1.
f32 sefRandf(void) { return (f32)draw() * RAND_UNIT; }

ZglVector *sefGetCirclePos(ZglVector *out, f32 radius) {
  // The circle lies flat in the xz plane around the origin, with y at 0.
  const f32 a = sefRandf() * 360.0f * DEG_TO_RAD;
  *out = {radius * zglCos(a), 0.0f, radius * zglSin(a), 1.0f};
  return out;
}

ZglVector *sefGetSpherePos(ZglVector *out, f32 radius) {
  // Moves the draw to -16384..16383 so that the direction can point either way along each axis.
  // The vector is then brought to length 1 and scaled by the radius.
  const f32 x = (f32)((s32)draw() - 16384);
  const f32 y = (f32)((s32)draw() - 16384);
  const f32 z = (f32)((s32)draw() - 16384);
  const f32 k = mmath_recip(mmath_sqrt(x * x + y * y + z * z));
  *out = {mmath_mul(x, k) * radius, mmath_mul(y, k) * radius, mmath_mul(z, k) * radius, 1.0f};
  return out;
}

// Half factors of 0.5 centre x and z, and 0 lets y grow upwards from the base: a size of 20 on
// each axis gives x and z from -1 to 1 and y from 0 to 2.
ZglVector *sefGetCubePosBtm(ZglVector *out, const MIVector *size) {
  const f32 sx = (f32)size->x, sy = (f32)size->y, sz = (f32)size->z;
  const f32 r1 = sefRandf(), r2 = sefRandf(), r3 = sefRandf();
  *out = {box_axis(r1, sx, 0.5f), box_axis(r2, sy, 0.0f), box_axis(r3, sz, 0.5f), 0.0f};
  return out;
}

ZglVector *sefGetOfsRange(ZglVector *out, const MIVector *range, s32 kind) {
  const MIVector p = *range;
  *out = McMathUnitVector;
  switch ((u32)kind) {
    case 0:
      // A random radius fills the sphere, where kind 1 puts points on its surface only. Sizes are
      // in tenths, so 50 reaches 5.0. A size of 0 takes no random draws and leaves
      // McMathUnitVector in `out`.
      if (p.x != 0) sefGetSpherePos(out, sefRandf() * (f32)p.x * 0.1f);
      break;
    case 1:
      if (p.x != 0) sefGetSpherePos(out, (f32)p.x * 0.1f);
      break;
    case 2: {
      const f32 r1 = sefRandf(), r2 = sefRandf(), r3 = sefRandf();
      *out = {box_axis(r1, (f32)p.x, 0.5f), box_axis(r2, (f32)p.y, 0.5f), box_axis(r3, (f32)p.z, 0.5f), 0.0f};
      break;
    }
    case 3:
      sefGetCubePosBtm(out, &p);
      // The same box as kind 4, mirrored so that it extends to negative y from its base.
      out->y = -out->y;
      break;
    case 4:
      sefGetCubePosBtm(out, &p);
      break;
    case 5: {
      ZglVector ring;
      sefGetCirclePos(&ring, (f32)p.x * 0.1f);
      ZglMatrix m = McMathUnitMatrix;
      // The ring is made flat and then tilted: p.y and p.z are whole degrees about X and Z, not
      // sizes as in the other kinds.
      if (p.y != 0) MMathRotateMatrixX(&m, &m, (f32)p.y * DEG_TO_RAD);
      if (p.z != 0) MMathRotateMatrixZ(&m, &m, (f32)p.z * DEG_TO_RAD);
      MMathApplyMatrix(out, &m, &ring);
      break;
    }
    case 6:
      sefGetCirclePos(out, sefRandf() * (f32)p.x * 0.1f);
      // A filled disc given height: y runs from 0 to p.y tenths, drawn apart from the radius.
      out->y = (f32)p.y * sefRandf() * 0.1f;
      break;
    default:
      tracePrint("bad range prm : %d", kind);
      break;
  }
  return out;
}

EffectKeyCursor *sefProgressKey3(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  progress(Keys<EffectScalarKey>(keys, bytes), cursor);
  return cursor;
}

const EffectVectorKey *sefProgressKey5(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  const Keys<EffectVectorKey> l(keys, bytes);
  progress(l, cursor);
  // Points into the caller's keys or to the static end mark, not into the local list, so it stays
  // valid after the return.
  return &l.at((u32)cursor->index);
}

void sefLerpFloat(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  // Keys hold hundredths: 250 is stored in the cursor as 2.5.
  cursor->scalar.f = scalar_at(Keys<EffectScalarKey>(keys, bytes), cursor) * 0.01f;
}

s32 sefLerpInt(const EffectScalarKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  const s32 v = (s16)(u16)(u32)mmath_f2i(scalar_at(Keys<EffectScalarKey>(keys, bytes), cursor));
  cursor->scalar.i = v;
  return v;
}

s32 sefLerpVector(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  Span<EffectVectorKey> s;
  // At the last key the cursor and its stored vector are left as they were, and 0 tells the caller
  // to read the key itself, as sef_track_vector does.
  if (!advance_span(Keys<EffectVectorKey>(keys, bytes), cursor, s)) return 0;
  f32 *r = cursor->vector.f;
  if (s.same_frame())
    r[0] = s.k->x, r[1] = s.k->y, r[2] = s.k->z;
  else
    vector_between(s, r);
  r[3] = 1.0f;
  return 1;
}

s32 sefLerpVectorSC(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  const s32 done = sefLerpVector(keys, cursor, bytes);
  // Scaled only when a new value was written. At the last key the stored vector is the old one,
  // and scaling it on each call would shrink it towards 0.
  if (done)
    for (int i = 0; i < 3; ++i) cursor->vector.f[i] *= 0.1f;
  return done;
}

void sefLerpIVector(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  Span<EffectVectorKey> s;
  if (!advance_span(Keys<EffectVectorKey>(keys, bytes), cursor, s)) return;
  s32 *r = cursor->vector.i;
  if (s.same_frame()) {
    r[0] = s.k->x, r[1] = s.k->y, r[2] = s.k->z, r[3] = s.k->loop;
    return;
  }
  f32 f[3];
  vector_between(s, f);
  // The fourth component is not blended: it is the loop word of the key ahead, or of k itself when
  // both keys share a frame.
  r[0] = mmath_f2i(f[0]), r[1] = mmath_f2i(f[1]), r[2] = mmath_f2i(f[2]), r[3] = s.n->loop;
}

s32 sefLerpIVector2(const EffectVectorKey *keys, EffectKeyCursor *cursor, u32 bytes) {
  const Keys<EffectVectorKey> l(keys, bytes);
  // Prepared for the case where the cursor cannot advance: the span then still holds the last key,
  // and a null n means its values are used unblended.
  Span<EffectVectorKey> s = {&l.at((u32)cursor->index), nullptr, 0};
  if (advance_span(l, cursor, s) && s.same_frame()) s.n = nullptr;
  const EffectVectorKey &k = *s.k;
  s32 v[4] = {k.x, k.y, k.z, k.loop};
  if (s.n) {
    const EffectVectorKey &n = *s.n;
    // The position between the keys as a fraction of 65536: frame 15 between 10 and 20 gives
    // 32768. From 100 to 201 that adds 101 * 32768 >> 16 = 50, so the result is 150; the shift
    // rounds down.
    const s32 c = div_trunc(wrap_mul(wrap_sub(s.frame, k.frame), 65536), (s32)n.frame - k.frame);
    const s16 b[4] = {n.x, n.y, n.z, n.loop};
    for (int i = 0; i < 4; ++i) v[i] = wrap_add(v[i], wrap_mul((s32)b[i] - v[i], c) >> 16);
  }
  s32 *r = cursor->vector.i;
  // The loop word comes out negated, so a key with loop -1 returns 1.
  r[0] = v[0], r[1] = v[1], r[2] = v[2], r[3] = wrap_sub(0, v[3]);
  return r[3];
}

ZglVector *sefLerpVectorA(const EffectVectorKey *key, ZglVector *out) {
  *out = {(f32)key->x, (f32)key->y, (f32)key->z, 1.0f};
  return out;
}

MIVector *sefLerpIVectorA(const s16 *values, MIVector *out) {
  *out = {values[0], values[1], values[2], values[3]};
  return out;
}

ZglVector *sefLerpVectorB(const EffectVectorKey *key, ZglVector *out, f32 t) {
  // Reads the key after `key` as well, so `key` must not be the last one held. w is 0 here, while
  // sefLerpVectorA sets 1.
  const EffectVectorKey &k = key[0], &n = key[1];
  *out = {(f32)k.x + t * ((f32)n.x - (f32)k.x), (f32)k.y + t * ((f32)n.y - (f32)k.y),
          (f32)k.z + t * ((f32)n.z - (f32)k.z), 0.0f};
  return out;
}

MIVector *sefLerpIVectorB(const s16 *values, MIVector *out, f32 t) {
  // One key's stride further on, so n[i] is the same field in the following key.
  const s16 *n = values + sizeof(EffectVectorKey) / sizeof(s16);
  s32 r[3];
  for (int i = 0; i < 3; ++i) r[i] = mmath_f2i((f32)values[i] + t * ((f32)n[i] - (f32)values[i]));
  *out = {r[0], r[1], r[2], n[3]};
  return out;
}

ZglMatrix *sefGetDirMatrix(ZglMatrix *out, const ZglVector *dir) {
  // The pitch comes from the height over the horizontal length, the yaw from the negated x and z,
  // so the direction (0, 0, -1) has both angles 0.
  const ZglVector angles = {srsAtan2(dir->y, mmath_sqrt(dir->x * dir->x + dir->z * dir->z)), srsAtan2(-dir->x, -dir->z),
                            0.0f, 0.0f};
  MMathRotateMatrixYX(&state.dir, nullptr, &angles);
  *out = state.dir;
  return out;
}

ZglVector *sefGetDirVector(ZglVector *out, const ZglVector *v) {
  const f32(&d)[4][4] = state.dir.m;
  // z is subtracted because the matrix takes -z as forward: a vector along +z comes out along the
  // direction given to sefGetDirMatrix. w passes through unchanged.
  const f32 x = v->x, y = v->y, z = v->z;
  *out = {x * d[0][0] + y * d[1][0] - z * d[2][0], x * d[0][1] + y * d[1][1] - z * d[2][1],
          x * d[0][2] + y * d[1][2] - z * d[2][2], v->w};
  return out;
}

void sefCalcRotChange(const SefRotating *record, s32 flags, s32 build) {
  ZglVector &change = *record->change;
  // Converts the caller's vector in place, so `change` must hold fresh degrees on every call; a
  // second call on the same values would scale them down again.
  change.x *= DEG_TO_RAD, change.y *= DEG_TO_RAD, change.z *= DEG_TO_RAD;
  const ZglVector &a = *record->angles;
  const ZglVector turned = {a.x + change.x, a.y + change.y, a.z + change.z, a.w};
  *record->turned = turned;
  if (!build) return;
  ZglMatrix *r = record->rotation;
  // True when the low 13 bits are exactly 1 and the high half is 0. The matrix is then `base`
  // turned by this step's change alone, where the other branches build it anew from the summed
  // angles.
  const bool by_change = (flags & 0x1FFF) == 1 && ((u32)flags >> 16) == 0;
  // The order of the tests matters: 0x4001 takes this branch, 0x2001 turns by the change although
  // the XYZ flag is set, and 0x2000 uses XYZ. With none of them the order is YXZ.
  if (flags & FLAGS_ORDER_YZX) {
    MMathRotateMatrixY(r, nullptr, turned.y);
    MMathRotateMatrixZ(r, r, turned.z);
    MMathRotateMatrixX(r, r, turned.x);
  } else if (by_change) {
    MMathRotateMatrixXYZ(r, record->base, &change);
  } else if (flags & FLAGS_ORDER_XYZ) {
    MMathRotateMatrixXYZ(r, nullptr, &turned);
  } else {
    MMathRotateMatrixYXZ(r, nullptr, &turned);
  }
}

ZglMatrix *sefCalcRotTransSMatrix(const ZglVector *angles, const ZglVector *position, const ZglVector *scale,
                                  ZglMatrix *out) {
  ZglMatrix m = McMathUnitMatrix;
  m.m[3][0] = position->x, m.m[3][1] = position->y, m.m[3][2] = position->z;
  // The angles go in unconverted, so they must already be radians, as those sefCalcRotChange
  // passes are.
  MMathRotateMatrixXYZ(&m, &m, angles);
  return MMathScaleMatrix(out, &m, scale);
}

ZglVector *sefDeg2RadVector(ZglVector *out, const ZglVector *in) { return MMathDeg2RadVector(out, in); }

ZglVector *sefScaleIVectorAdd(ZglVector *out, const MIVector *iv, const ZglVector *base, f32 s) {
  *out = {s * (f32)iv->x + base->x, s * (f32)iv->y + base->y, s * (f32)iv->z + base->z, base->w};
  return out;
}

void sefMemZero(void *address, s32 bytes) {
  // The count is rounded down to whole 4-byte words: 10 clears 8 bytes and leaves the last 2. Zero
  // and negative counts do nothing.
  if (bytes > 0) memset(address, 0, (u32)bytes & ~3u);
}

}  // extern "C"

/*
 * Evaluates keyframe curves straight from their packed bytes. A transform or joint reader skips
 * the block's header, then calls zacEvalCurve once per channel present; that walks the keys, finds
 * the pair around the time, and hands it to the linear or the cubic evaluator. One byte cursor
 * runs through it all: a curve starts where the one before it ended, so channels have to be read
 * in stream order. Cubic coefficients are shared between calls through a static table keyed by the
 * pair's address and bytes. The evaluators take no end pointer and stop at the last-key bit, so
 * the zacCheck functions measure the data against its end beforehand.
 */
#include "game2/motion/zac_curve.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game2/field/assert.h"

const f32 tiZacAnimCurveTimeScale = 1.0f / 30.0f;
const f32 zacKeyOriginScale = 1.0f / 30.0f;
const f32 zacKeyU16ScaleA = 0.0001f;
const f32 zacKeyU16ScaleB = 0.0001f;

namespace {

const char kModule[] = "TiZacAnimCurve";
// Slope taken when an end's two control points fall on the same time, where the quotient would
// divide by zero. That happens when the cosine is so small that adding it to the key's time
// changes nothing.
constexpr f32 VERTICAL_SLOPE = 5729578.0f;

// Yields the condition as a value, so a caller can report and leave early in one expression.
#define ZAC_ASSERT(cond, text)                            \
  ((cond) ? true : (assertFailed(text, kModule, __LINE__), false))

// Keys are read through memcpy because the stream is plain bytes: no alignment or type is assumed.
// The low 12 bits of this word are the type, the bits above carry flags.
u16 header_of(const u8 *k) {
  u16 h;
  memcpy(&h, k, 2);
  return h;
}
u32 type_of(const u8 *k) { return header_of(k) & ZAC_KEY_TYPE_MASK; }
// The frame is signed, so a curve may begin before frame 0.
f32 frame_of(const u8 *k) {
  s16 f;
  memcpy(&f, k + 2, 2);
  return (f32)f;
}
f32 f32_at(const u8 *k, u32 at) {
  f32 v;
  memcpy(&v, k + at, 4);
  return v;
}
u16 u16_at(const u8 *k, u32 at) {
  u16 v;
  memcpy(&v, k + at, 2);
  return v;
}

// The bytes of a key, 0 for a type whose size is not defined.
u32 key_size(u32 type) {
  // Each size is 4 bytes of header and frame, then the angles, then a 4-byte value. Smooth has one
  // f32 angle, packed two u16 and split two f32, which gives 12, 12 and 16. Hermite falls to the
  // default and counts as a type that ends the walk.
  switch (type) {
    case ZacKeyType_Flat:
    case ZacKeyType_Linear: return 8;
    case ZacKeyType_Smooth:
    case ZacKeyType_PackedTangents: return 12;
    case ZacKeyType_SplitTangents: return 16;
    default: return 0;
  }
}

// The size of a key, reporting a type that cannot be walked past.
u32 walk_size(const u8 *k) {
  const u32 type = type_of(k);
  const u32 n = key_size(type);
  if (n == 0) assertFailed(type == ZacKeyType_Hermite ? "ZacKeyType_Hermite" : "IllegalCurveType", kModule, __LINE__);
  return n;
}

// Whether the segment k -> n is linear.
bool linear_segment(const u8 *k, const u8 *n) {
  // A linear key makes its outgoing segment linear whatever follows. The flag bit does so only
  // when the next key's whole header equals 1, other flags included: 0x8002 followed by 0x0001 is
  // linear, followed by 0x4001 it is not.
  return type_of(k) == ZacKeyType_Linear || ((header_of(k) & ZAC_KEY_LINEAR_OUT) && header_of(n) == 1);
}

// Byte offsets into a caller's record, whose type this code never sees. Each of the three channel
// groups is three consecutive f32; a record layout that moves must be changed here too.
struct Rest {
  u32 translate, rotate, scale, flags;
  s32 weight;  // -1: none
};
constexpr Rest JOINT_REST = {4, 28, 40, 68, -1};
constexpr Rest LOCATOR_REST = {4, 16, 28, 52, -1};
constexpr Rest FACE_REST = {12, 36, 48, 8, -1};
constexpr Rest DYNAMICS_REST = {48, 80, 96, 40, 44};

// Decides both what happens to the record's weight and where the curves begin: 8 bytes into the
// block for BLOCK_WEIGHT, 4 bytes for the other two. A wrong mode would read a weight as a key
// header.
enum WeightMode { NO_WEIGHT_FIELD, BLOCK_WEIGHT, ZERO_WEIGHT };

void set_word_bit(u8 *rec, u32 at, u32 bit, bool on) {
  u32 w;
  memcpy(&w, rec + at, 4);
  w = on ? (w | bit) : (w & ~bit);
  memcpy(rec + at, &w, 4);
}

// Fills out with translate, rotate and scale, three values each. A channel without a curve takes
// the record's rest value, and the record's flag word and weight are updated on the way.
void eval_record_block(f32 *out, u8 *rec, const Rest &r, WeightMode weight, const u8 **cursor, f32 time) {
  f32 rest[9];
  for (int i = 0; i < 3; ++i) {
    rest[i] = f32_at(rec, r.translate + 4 * i);
    rest[3 + i] = f32_at(rec, r.rotate + 4 * i);
    rest[6 + i] = f32_at(rec, r.scale + 4 * i);
  }
  const u8 *block = *cursor;
  // No block means the node is not animated: it gets its rest pose, the flag and any weight are
  // cleared, and the cursor stays null.
  if (!block) {
    memcpy(out, rest, sizeof rest);
    set_word_bit(rec, r.flags, ZAC_UNDO_PARENT_SCALE, false);
    if (weight != NO_WEIGHT_FIELD) memset(rec + r.weight, 0, 4);
    return;
  }
  // Bit ch of the mask says that channel ch has a curve in the stream. With mask 0x0041, translate
  // x and scale x are read from two consecutive curves and the other seven channels come from
  // rest.
  const u16 mask = u16_at(block, 0);
  set_word_bit(rec, r.flags, ZAC_UNDO_PARENT_SCALE, (block[2] & 1) != 0);
  const u8 *p = block + 4;
  if (weight == BLOCK_WEIGHT) {
    memcpy(rec + r.weight, block + 4, 4);
    p = block + 8;
  } else if (weight == ZERO_WEIGHT) {
    memset(rec + r.weight, 0, 4);
  }
  // An absent channel has no bytes in the stream, so p must move only for set bits.
  for (int ch = 0; ch < 9; ++ch) out[ch] = (mask >> ch) & 1 ? zacEvalCurve(time, &p) : rest[ch];
  *cursor = p;
}

// Unlike the masked blocks, these hold a curve for each of the n channels; the 4 header bytes are
// stepped over unread.
void read_curves(f32 *out, int n, const u8 **cursor, f32 time) {
  const u8 *p = *cursor + 4;
  for (int i = 0; i < n; ++i) out[i] = zacEvalCurve(time, &p);
  *cursor = p;
}

bool args_ok(const f32 *out, const u8 *const *cursor) {
  // The single & is deliberate in effect: both arguments are tested and reported even when the
  // first fails. A null block is refused here, whereas eval_record_block accepts one.
  return ZAC_ASSERT(out, "res") & ZAC_ASSERT(cursor && *cursor, "ppJointHeader");
}

// Segment coefficients by key pair. Building a segment (two sines and
// cosines, four divisions) costs far more than evaluating it, and a key
// pair is evaluated frame after frame. A slot holds the pair's bytes as
// well as its address: a file loaded later at the same place is a new pair.
// Coefficients depend on those bytes alone, so results do not change.
struct SegmentSlot {
  // Address of the first key; null marks an empty slot, which no lookup can match.
  const u8 *key;
  u32 size;  // bytes of both keys
  // Room for the largest pair, two split-tangent keys of 16 bytes each. A longer key type would
  // need more.
  u8 bytes[32];
  f32 c[4];
};
// Must stay a power of two, because slot_of masks with this number less one.
constexpr u32 SEGMENT_SLOTS = 2048;
// Evaluating a curve writes here without a lock, so evaluations count on running one at a time.
SegmentSlot segment_cache[SEGMENT_SLOTS];
bool segment_cache_on = true;

// The pair's bytes when the two keys lie one after the other, else 0.
u32 pair_size(const u8 *k, const u8 *n) {
  const u32 a = key_size(type_of(k));
  // The keys must touch, since the lookup compares both with a single memcmp starting at k.
  if (a == 0 || n != k + a) return 0;
  const u32 b = key_size(type_of(n));
  return b == 0 ? 0 : a + b;
}

// Each address has one slot, and a colliding pair overwrites it. The folded high bits spread
// curves that lie a table's span apart: 0x1000 gives slot 1024 and 0x3000 gives 1025, where the
// low bits alone would put both in 1024.
SegmentSlot &slot_of(const u8 *k) {
  const uintptr_t a = (uintptr_t)k >> 2;
  return segment_cache[(a ^ (a >> 11)) & (SEGMENT_SLOTS - 1)];
}

SegmentSlot *segment_slot(const u8 *k, const u8 *n) {
  if (!segment_cache_on) return nullptr;
  const u32 size = pair_size(k, n);
  SegmentSlot &s = slot_of(k);
  // The address is compared before the bytes, so the memcmp runs only for a slot filled from this
  // same place.
  if (size == 0 || s.key != k || s.size != size || memcmp(s.bytes, k, size) != 0) return nullptr;
  return &s;
}

void remember_segment(const u8 *k, const u8 *n, const f32 *c) {
  const u32 size = pair_size(k, n);
  if (!segment_cache_on || size == 0) return;
  SegmentSlot &s = slot_of(k);
  s.key = k;
  s.size = size;
  memcpy(s.bytes, k, size);
  memcpy(s.c, c, sizeof s.c);
}

// The curve leaves the first key at its out angle and reaches the second at its in angle. Each
// inner control point lies one unit along that angle, (cos, sin), so the slope recovered later is
// the angle's tangent in value per second; angles are radians.
void cubic_coefficients(f32 *c, const void *key, const void *nextKey) {
  f32 p, a, q, b;
  zacGetStartKeyValueAngle(key, &p, &a);
  zacGetEndKeyValueAngle(nextKey, &q, &b);
  const f32 t0 = frame_of((const u8 *)key) * zacKeyOriginScale;
  const f32 t3 = frame_of((const u8 *)nextKey) * zacKeyOriginScale;
  f32 sa, ca, sb, cb;
  sincosf(a, &sa, &ca);
  sincosf(b, &sb, &cb);
  const f32 times[4] = {t0, t0 + ca, t3 - cb, t3};
  const f32 values[4] = {p, p + sa, q - sb, q};
  zacBuildCubicSegment(c, times, values);
}

}  // namespace

extern "C" {

// The value is the last word of each key type, hence the offsets 4, 8 and 12. An unknown type
// gives 0 without a report, as walk_size already makes one.
f32 zacGetKeyValue(const void *key) {
  if (!ZAC_ASSERT(key, "pKeyHeader")) return 0.0f;
  const auto *k = (const u8 *)key;
  switch (type_of(k)) {
    case ZacKeyType_Flat:
    case ZacKeyType_Linear: return f32_at(k, 4);
    case ZacKeyType_Smooth:
    case ZacKeyType_PackedTangents: return f32_at(k, 8);
    case ZacKeyType_SplitTangents: return f32_at(k, 12);
    default: return 0.0f;
  }
}

f32 zacGetKeyOutTangentAngle(const void *key) {
  if (!ZAC_ASSERT(key, "pKeyHeader")) return 0.0f;
  const auto *k = (const u8 *)key;
  switch (type_of(k)) {
    case ZacKeyType_Flat: return 0.0f;
    case ZacKeyType_Smooth: return f32_at(k, 4);
    // Unsigned steps of 0.0001 radian reach 6.5535, a little over a full turn, so falling slopes
    // fit too: 54978 gives 5.4978, whose tangent is about -1.
    case ZacKeyType_PackedTangents: return (f32)u16_at(k, 6) * zacKeyU16ScaleA;
    case ZacKeyType_SplitTangents: return f32_at(k, 8);
    default: assertFailed("0", kModule, __LINE__); return 0.0f;
  }
}

// Mirror of the out angle. A smooth key uses one angle for both sides; the packed and split types
// store the in angle first.
f32 zacGetKeyInTangentAngle(const void *key) {
  if (!ZAC_ASSERT(key, "pKeyHeader")) return 0.0f;
  const auto *k = (const u8 *)key;
  switch (type_of(k)) {
    case ZacKeyType_Flat: return 0.0f;
    case ZacKeyType_Smooth: return f32_at(k, 4);
    case ZacKeyType_PackedTangents: return (f32)u16_at(k, 4) * zacKeyU16ScaleB;
    case ZacKeyType_SplitTangents: return f32_at(k, 4);
    default: assertFailed("0", kModule, __LINE__); return 0.0f;
  }
}

void zacGetStartKeyValueAngle(const void *key, f32 *value, f32 *angle) {
  if (!ZAC_ASSERT(key, "pKeyHeader") || !ZAC_ASSERT(value && angle, "res")) return;
  *value = zacGetKeyValue(key);
  *angle = zacGetKeyOutTangentAngle(key);
}

void zacGetEndKeyValueAngle(const void *key, f32 *value, f32 *angle) {
  if (!ZAC_ASSERT(key, "pKeyHeader") || !ZAC_ASSERT(value && angle, "res")) return;
  *value = zacGetKeyValue(key);
  *angle = zacGetKeyInTangentAngle(key);
}

// Turns the end values and end slopes s and e into a cubic over seconds since t0. For values 0 to
// 1 over one second with flat ends it gives -2, 3, 0, 0, which is 0.5 halfway. The times t0 and t3
// must differ, as d is a divisor; zacEvalCurve ensures that by picking a pair with the time
// strictly before the second key.
void zacBuildCubicSegment(f32 *out, const f32 *times, const f32 *values) {
  if (!ZAC_ASSERT(out, "res")) return;
  const f32 t0 = times[0], t1 = times[1], t2 = times[2], t3 = times[3];
  const f32 p = values[0], p1 = values[1], q2 = values[2], q = values[3];
  const f32 s = (t1 - t0) == 0.0f ? VERTICAL_SLOPE : (p1 - p) / (t1 - t0);
  const f32 e = (t3 - t2) == 0.0f ? VERTICAL_SLOPE : (q - q2) / (t3 - t2);
  const f32 d = t3 - t0, big = q - p, dd = d * d;
  out[0] = (s * d + e * d - 2.0f * big) / dd / d;
  out[1] = (3.0f * big - 2.0f * s * d - e * d) / dd;
  out[2] = s;
  out[3] = p;
}

f32 zacEvalCubicSegment(f32 time, const void *key, const f32 *c) {
  if (!ZAC_ASSERT(key, "pKeyHeader") || !ZAC_ASSERT(c, "res")) return 0.0f;
  // The coefficients count from the key's own frame, so key must be the one the segment was built
  // from.
  const f32 x = (time - frame_of((const u8 *)key)) * tiZacAnimCurveTimeScale;
  return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

f32 zacEvalCubicKeys(f32 time, const void *key, const void *nextKey) {
  if (!ZAC_ASSERT(key && nextKey, "pKeyHeader")) return 0.0f;
  f32 c[4];
  SegmentSlot *slot = segment_slot((const u8 *)key, (const u8 *)nextKey);
  if (slot) {
    memcpy(c, slot->c, sizeof c);
  } else {
    cubic_coefficients(c, key, nextKey);
    remember_segment((const u8 *)key, (const u8 *)nextKey, c);
  }
  return zacEvalCubicSegment(time, key, c);
}

void zacSegmentCacheSetEnabled(s32 on) {
  segment_cache_on = on != 0;
  // Clearing on both changes keeps coefficients from before a switch from being found after it.
  memset(segment_cache, 0, sizeof segment_cache);
}

f32 zacEvalLinearKeys(f32 time, const void *key, const void *nextKey) {
  if (!ZAC_ASSERT(key && nextKey, "pKeyHeader")) return 0.0f;
  const f32 f0 = frame_of((const u8 *)key), f1 = frame_of((const u8 *)nextKey);
  f32 n = f1 - f0;
  if (n == 0.0f) n = 1.0f;
  // Times outside the pair extrapolate. Keys at frames 10 and 20 with values 2 and 6 give u 0.5
  // and result 4 at frame 15.
  const f32 u = ((time - f0) / 30.0f) / (n / 30.0f);
  const f32 p = zacGetKeyValue(key), q = zacGetKeyValue(nextKey);
  return p + (q - p) * u;
}

f32 zacEvalCurve(f32 time, const u8 **cursor) {
  if (!ZAC_ASSERT(cursor && *cursor, "pKeyHeader")) return 0.0f;
  const u8 *k = *cursor;
  // Times before the first key are held at it, and a NaN time also ends up there because the
  // comparison fails.
  const f32 t = time > frame_of(k) ? time : frame_of(k);
  f32 result = 0.0f;
  bool found = false;
  // The walk goes on to the last key even after the value is found, because the cursor has to end
  // past the curve. With keys at 0, 10 and a last one at 20, time 12 uses the pair 10 to 20, and
  // time 25 takes the last key's value.
  for (;;) {
    const u32 n = walk_size(k);
    // A key that cannot be walked past ends the curve with the value met
    // before it; the cursor stays on it.
    if (n == 0) {
      *cursor = k;
      return result;
    }
    const u8 *next = k + n;
    // Tested before next is read: behind a last key lie the next curve's bytes or the end of the
    // data.
    if (header_of(k) & ZAC_KEY_LAST) {
      if (!found) result = zacGetKeyValue(k);
      *cursor = next;
      return result;
    }
    if (!found) {
      result = zacGetKeyValue(k);
      // Two keys on one frame never match as a pair, so the later one takes over at that frame and
      // the curve steps.
      if (frame_of(k) <= t && t < frame_of(next)) {
        if (walk_size(next) == 0) {
          *cursor = next;
          return result;
        }
        result = linear_segment(k, next) ? zacEvalLinearKeys(t, k, next) : zacEvalCubicKeys(t, k, next);
        found = true;
      }
    }
    k = next;
  }
}

void zacEvalTransJoint(f32 *out, void *joint, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(joint, "pTransJoint") || !ZAC_ASSERT(cursor, "ppJointHeader")) return;
  eval_record_block(out, (u8 *)joint, JOINT_REST, NO_WEIGHT_FIELD, cursor, time);
}

void zacEvalTransLocator(f32 *out, void *locator, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(locator, "pTransLocator") || !ZAC_ASSERT(cursor, "ppJointHeader"))
    return;
  eval_record_block(out, (u8 *)locator, LOCATOR_REST, NO_WEIGHT_FIELD, cursor, time);
}

void zacEvalTransFace(f32 *out, void *face, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(face, "pTransFace") || !ZAC_ASSERT(cursor, "ppJointHeader")) return;
  eval_record_block(out, (u8 *)face, FACE_REST, NO_WEIGHT_FIELD, cursor, time);
}

void zacEvalTransDynamics(f32 *out, void *node, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(node, "pTransDynamics") || !ZAC_ASSERT(cursor, "ppJointHeader")) return;
  eval_record_block(out, (u8 *)node, DYNAMICS_REST, BLOCK_WEIGHT, cursor, time);
}

void zacEvalTransDynamicsNoWeight(f32 *out, void *node, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(node, "pTransDynamics") || !ZAC_ASSERT(cursor, "ppJointHeader")) return;
  // For blocks without a weight word: the curves start right after the 4 header bytes and the
  // node's weight becomes 0.
  eval_record_block(out, (u8 *)node, DYNAMICS_REST, ZERO_WEIGHT, cursor, time);
}

const u8 *zacEvalTransform(f32 *out, const u8 **cursor, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(cursor, "ppJointHeader")) return nullptr;
  const u8 *block = *cursor;
  if (!block) return nullptr;
  const u16 mask = u16_at(block, 0);
  const u8 *p = block + 4;
  // No record stands behind this reader, so absent channels get the identity transform.
  for (int ch = 0; ch < 9; ++ch) out[ch] = (mask >> ch) & 1 ? zacEvalCurve(time, &p) : (ch >= 6 ? 1.0f : 0.0f);
  *cursor = p;
  return p;
}

void zacEvalJointPose(f32 *out, const u8 **cursor, f32 time) {
  if (args_ok(out, cursor)) read_curves(out, 6, cursor, time);
}

void zacEvalJointValue(f32 time, f32 *out, const u8 **cursor) {
  if (args_ok(out, cursor)) read_curves(out, 1, cursor, time);
}

void zacReadJointCurves9(f32 *out, const u8 **cursor, f32 time) {
  if (args_ok(out, cursor)) read_curves(out, 9, cursor, time);
}

void zacEvalJointCurves9(f32 *out, const void *block, f32 time) {
  if (!ZAC_ASSERT(out, "res") || !ZAC_ASSERT(block, "pJointHeader")) return;
  // A local cursor, so the caller's block pointer does not move.
  const u8 *p = (const u8 *)block;
  read_curves(out, 9, &p, time);
}

// Twelve curves follow the header, the first acting as a switch. When it evaluates to 0, out[1] to
// out[11] keep what the caller had in them and the cursor still points at the block's head.
static void read_wind(f32 *out, const u8 **cursor, f32 time) {
  if (!args_ok(out, cursor)) return;
  const u8 *p = *cursor + 4;
  out[0] = zacEvalCurve(time, &p);
  // A source whose first value is off keeps its other values and its place.
  if (out[0] == 0.0f) return;
  for (int i = 1; i < 12; ++i) out[i] = zacEvalCurve(time, &p);
  *cursor = p;
}

void zacReadWindDirCurves(f32 *out, const u8 **cursor, f32 time) { read_wind(out, cursor, time); }
void zacReadWindPointCurves(f32 *out, const u8 **cursor, f32 time) { read_wind(out, cursor, time); }

void zacReadJointCurves12Padded(f32 *out, const u8 **cursor, f32 time) {
  if (!args_ok(out, cursor)) return;
  read_curves(out, 12, cursor, time);
  // Pads the twelve values to the fifteen that zacReadJointCurves15 delivers, so out needs room
  // for 15.
  out[12] = out[13] = out[14] = 1.0f;
}

void zacReadJointCurves15(f32 *out, const u8 **cursor, f32 time) {
  if (args_ok(out, cursor)) read_curves(out, 15, cursor, time);
}

const u8 *zacFindVisibilityKey(s32 *visible, const void *track, f32 time) {
  if (!ZAC_ASSERT(visible, "res") || !ZAC_ASSERT(track, "pKeyHeader")) return nullptr;
  const auto *p = (const u8 *)track;
  s32 count;
  memcpy(&count, p, 4);
  // An empty track leaves *visible as the caller set it.
  if (count <= 0) return p + 4;
  const u8 *pairs = p + 4;
  f32 value = f32_at(pairs, 8 * (u32)(count - 1) + 4);
  // Takes the first pair whose frame is not before the time, so a pair's value covers the frames
  // leading up to it; frames must ascend. For pairs (10, 1) and (20, 0), time 10 is visible, 15 is
  // not, and 30 falls back on the last pair's 0.
  for (s32 i = 0; i < count; ++i) {
    if (f32_at(pairs, 8 * (u32)i) >= time) {
      value = f32_at(pairs, 8 * (u32)i + 4);
      break;
    }
  }
  *visible = value != 0.0f ? 1 : 0;
  return pairs + 8 * (u32)count;
}

}  // extern "C"

u32 zacCheckCurve(const u8 *p, const u8 *end) {
  const u8 *k = p;
  for (;;) {
    // Header and frame must be present before the type is trusted for a size; the full size is
    // then tested before stepping on.
    if (end - k < 4) return 0;
    const u32 n = key_size(type_of(k));
    if (n == 0 || end - k < (ptrdiff_t)n) return 0;
    k += n;
    if (header_of(k - n) & ZAC_KEY_LAST) return (u32)(k - p);
  }
}

u32 zacCheckTransformBlock(const u8 *p, const u8 *end, bool weighted) {
  // Weighted has to agree with the reader used later: true for zacEvalTransDynamics, false for
  // those whose curves start at byte 4.
  const u32 head = weighted ? 8 : 4;
  if (end - p < (ptrdiff_t)head) return 0;
  const u16 mask = u16_at(p, 0);
  const u8 *c = p + head;
  for (int ch = 0; ch < 9; ++ch) {
    if (!((mask >> ch) & 1)) continue;
    const u32 n = zacCheckCurve(c, end);
    if (n == 0) return 0;
    c += n;
  }
  return (u32)(c - p);
}

u32 zacCheckVisibilityTrack(const u8 *p, const u8 *end) {
  if (end - p < 4) return 0;
  s32 count;
  memcpy(&count, p, 4);
  if (count <= 0) return 4;
  // Dividing the room left avoids multiplying an unchecked count. With 20 bytes there is room for
  // 16 / 8 = 2 pairs, so a count of 3 is refused.
  if ((u64)(end - p - 4) / 8 < (u64)count) return 0;
  return 4 + 8 * (u32)count;
}

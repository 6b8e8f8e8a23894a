/*
 * Walks keyframe tracks and moves effect particles one step at a time. A sampler first lets
 * advance() add the global sefTrackTimeStep to its cursor and pick the current key, then blends
 * that key with its successor by the cursor's time. The cursor and its last sample belong to the
 * caller, so a call that cannot blend can leave the earlier value standing. Particle motion is
 * separate from the tracks: sefMoveParticle ages the particle, asks sefGetSpeed for a velocity,
 * then applies fall and floor bounce. srsAtan2 reads its angles from a table that it builds on
 * first use.
 */
#include "game2/effect/sef_track.h"

#include <cmath>
#include <cstring>

#include "game2/effect/sef_entry.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI = 3.14159265358979f;
constexpr f32 HALF_PI = 1.57079632679490f;
constexpr f32 THREE_HALF_PI = 4.71238898038469f;

// Stride and field access of one key format, so that a single walk in advance() serves both vector
// and float keys although their frame and next fields differ in place and width.
struct KeyReader {
  u32 size;
  u16 (*frame)(const void *key);
  s32 (*next)(const void *key);
};

u16 vectorFrame(const void *k) { return static_cast<const SefVectorKey *>(k)->frame; }
s32 vectorNext(const void *k) { return static_cast<const SefVectorKey *>(k)->next; }
u16 floatFrame(const void *k) { return static_cast<const SefFloatKey *>(k)->frame; }
s32 floatNext(const void *k) { return static_cast<const SefFloatKey *>(k)->next; }

constexpr KeyReader VECTOR_KEYS = {sizeof(SefVectorKey), vectorFrame, vectorNext};
constexpr KeyReader FLOAT_KEYS = {sizeof(SefFloatKey), floatFrame, floatNext};

// Does no range check: i must have passed hasKey first.
const void *keyAt(const SefTrack *t, const KeyReader &r, s32 i) {
  return static_cast<const u8 *>(t->keys) + (size_t)i * r.size;
}

// The bounds test before a key is read. It also accepts a null track, which counts as having no
// keys.
bool hasKey(const SefTrack *t, s32 i) { return t && t->keys && i >= 0 && i < t->count; }

// One line per track whose walk stopped, not one per frame.
void logStop(const SefTrack *t, const char *why) {
  static const void *last = nullptr;
  if (last == t->keys) return;
  last = t->keys;
  pc_log("effect: track %p stops at its last good key (%s)", t->keys, why);
}

// Passes at most one key per call, however large the time step. Reaching the next key either makes
// it current or, when its next field is 0 or more, jumps to that key and takes over its frame as
// the time. With keys at frames 0 and 10, the second looping to key 0, a step from 9 to 10 ends at
// key 0 and time 0, so any overshoot is dropped.
s32 advance(const SefTrack *t, SefTrackCursor *c, const KeyReader &r) {
  const f32 time = c->time + sefTrackTimeStep;
  c->time = time;
  const s32 i = c->key;
  if (!hasKey(t, i)) {
    if (t && t->keys) logStop(t, "cursor outside the track");
    c->key = 0;
    return 0;
  }
  // From the end frame on the cursor holds its key, while its time goes on growing.
  if (time >= (f32)SEF_TRACK_END || r.frame(keyAt(t, r, i)) == SEF_TRACK_END) return i;
  if (!hasKey(t, i + 1)) {
    logStop(t, "keys past the item");
    return i;
  }
  const void *next = keyAt(t, r, i + 1);
  if (time < (f32)r.frame(next)) return i;
  const s32 k = r.next(next);
  if (k < 0) {
    c->key = (s16)(i + 1);
  } else if (!hasKey(t, k)) {
    // A loop out of the track: hold on the key reached.
    logStop(t, "loop outside the track");
    // Time is pinned to the frame of the key just reached, so the next call arrives here again and
    // the blend stays at that key's value.
    c->time = (f32)r.frame(next);
  } else {
    c->key = (s16)k;
    c->time = (f32)r.frame(keyAt(t, r, k));
  }
  return c->key;
}

// The current and next keys of a blend; false when there is no next key.
template <typename Key>
bool blendKeys(const SefTrack *t, s32 i, const Key **a, const Key **b) {
  // Both keys are checked because the blend reads i + 1 as well; a pair with the end key on either
  // side is refused, so the end key's value is never blended in.
  if (!hasKey(t, i) || !hasKey(t, i + 1)) return false;
  *a = static_cast<const Key *>(t->keys) + i;
  *b = *a + 1;
  return (*a)->frame != SEF_TRACK_END && (*b)->frame != SEF_TRACK_END;
}

// True for a track with no second key or with the end key in second place, and so for an empty or
// null track too.
bool constantTrack(const SefTrack *t, const KeyReader &r) {
  return !hasKey(t, 1) || r.frame(keyAt(t, r, 1)) == SEF_TRACK_END;
}

// u of the cursor between two frames; false for equal frames.
bool blendFactor(f32 time, u16 fa, u16 fb, f32 *u) {
  // Two keys on one frame would divide by zero. Otherwise time 15 between frames 10 and 20 gives u
  // = 0.5.
  if (fa == fb) return false;
  *u = (time - (f32)fa) / (f32)(fb - fa);
  return true;
}

s32 saturate(f32 v) {
  // The negated test lets NaN in as well, which becomes 0. Both limits are handled before the cast
  // because converting an out-of-range float to s32 is undefined.
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483647.0f) return INT32_MAX;
  return (s32)v;
}


ZglVector carried(const ZglMatrix &frame, const ZglVector &d) {
  ZglVector out;
  sefApplyMatrixVector(&out, &frame, &d);
  out.w = 1.0f;
  return out;
}

}  // namespace

extern "C" {

// Frames added to a cursor by each advance. It is shared by all the samplers here, so it has to
// hold the wanted step before they are called.
f32 sefTrackTimeStep = 1.0f;
SefAtanTable sefAtanTable;

void sefAtanTableInit(void) {
  // The last entry doubles as the built mark: it is zero at program start, is written last and
  // ends as atan(1), about 0.785.
  if (sefAtanTable.t[SEF_ATAN_STEPS] != 0.0f) return;
  for (s32 i = 0; i <= SEF_ATAN_STEPS; ++i) sefAtanTable.t[i] = (f32)std::atan((double)i / SEF_ATAN_STEPS);
}

s32 sefAdvanceTrackCursor(const SefTrack *track, SefTrackCursor *cursor) { return advance(track, cursor, FLOAT_KEYS); }

s32 sefAdvanceVectorTrackCursor(const SefTrack *track, SefTrackCursor *cursor) {
  return advance(track, cursor, VECTOR_KEYS);
}

f32 sefSampleTrack(const SefTrack *track, SefFloatCursor *cursor) {
  if (!hasKey(track, 0)) return cursor->value;
  // A constant track yields its first key without advancing, so the cursor's key and time stay as
  // they were.
  if (constantTrack(track, FLOAT_KEYS)) return cursor->value = static_cast<const SefFloatKey *>(track->keys)->value;
  const s32 i = sefAdvanceTrackCursor(track, &cursor->cursor);
  const SefFloatKey *a, *b;
  if (!blendKeys(track, i, &a, &b)) {
    // Without a pair to blend, the current key's own value is held. For two keys on the same frame
    // the previous sample stays instead.
    if (hasKey(track, i)) cursor->value = static_cast<const SefFloatKey *>(track->keys)[i].value;
    return cursor->value;
  }
  f32 u;
  if (blendFactor(cursor->cursor.time, a->frame, b->frame, &u)) cursor->value = a->value + (b->value - a->value) * u;
  return cursor->value;
}

void sefSampleTrackTruncated(const SefTrack *track, SefFloatCursor *cursor) {
  const s32 i = sefAdvanceTrackCursor(track, &cursor->cursor);
  const SefFloatKey *a, *b;
  if (!blendKeys(track, i, &a, &b)) return;
  f32 u;
  // The cast rounds towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (blendFactor(cursor->cursor.time, a->frame, b->frame, &u))
    cursor->cursor.sample = (s16)saturate(a->value + (b->value - a->value) * u);
}

s16 sefProgressInt(const SefTrack *track, SefFloatCursor *cursor) {
  const s32 i = sefAdvanceTrackCursor(track, &cursor->cursor);
  if (hasKey(track, i)) {
    s16 v;
    // The 16-bit value lies in the first two bytes of the float field. Copying the bytes reads it
    // without converting the float, and the value steps from key to key with no blend.
    memcpy(&v, &static_cast<const SefFloatKey *>(track->keys)[i].value, sizeof v);
    cursor->cursor.sample = v;
  }
  return cursor->cursor.sample;
}

s32 sefLerpVector(const SefTrack *track, SefVectorCursor *cursor) {
  if (constantTrack(track, VECTOR_KEYS)) return 0;
  const s32 i = sefAdvanceVectorTrackCursor(track, &cursor->cursor);
  const SefVectorKey *a, *b;
  f32 u;
  // If no blend is possible the old value is kept, yet the result is still 1, so callers go on to
  // use that value.
  if (blendKeys(track, i, &a, &b) && blendFactor(cursor->cursor.time, a->frame, b->frame, &u))
    cursor->value = {a->x + (b->x - a->x) * u, a->y + (b->y - a->y) * u, a->z + (b->z - a->z) * u, 1.0f};
  return 1;
}

void sefSampleColorTrack(const SefTrack *track, SefVectorCursor *cursor, const s32 *base, s32 *out) {
  if (!sefLerpVector(track, cursor)) return;
  const f32 v[3] = {cursor->value.x, cursor->value.y, cursor->value.z};
  for (s32 i = 0; i < 3; ++i) {
    // A component of 0.5 with base 255 gives 127.5, stored as 127. Saturating first keeps a huge
    // product from overflowing before the cap at 255.
    const s32 c = saturate(v[i] * (f32)base[i]);
    out[i] = c > 255 ? 255 : c;
  }
}

ZglVector *sefNormalizeDifference(ZglVector *out, const ZglVector *a, const ZglVector *b, u32 flags) {
  // The difference is complete before out is written, so out may be the same vector as a or b.
  const ZglVector d = flags & SEF_MOTION_TOWARDS_TARGET ? ZglVector{a->x - b->x, a->y - b->y, a->z - b->z, 0}
                                                        : ZglVector{b->x - a->x, b->y - a->y, b->z - a->z, 0};
  *out = sef_unit_vector(d);
  return out;
}

// Either follows the path curve and sets the position itself, or resolves a direction and scales
// it by the step's speed. SEF_PARTICLE_DIRECTION_SET marks that the costly or one-time part, the
// path matrix or the direction frame, has been done.
s32 sefGetSpeed(ZglVector *out, SefParticleMotion *p, s32 code, f32 turn) {
  if (p->pathKeys) {
    if (!(p->flags & SEF_PARTICLE_DIRECTION_SET)) {
      ZglMatrix m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
      sefGetVecMatrix(&m, &p->start, &p->target, sefDirectionAxes);
      // Row 3 gets the start point, so that curve points count from there.
      m.m[3][0] = p->start.x, m.m[3][1] = p->start.y, m.m[3][2] = p->start.z, m.m[3][3] = 1.0f;
      p->pathMatrix = m;
      p->flags |= SEF_PARTICLE_DIRECTION_SET;
    }
    ZglVector k;
    MMathEvalHermiteKeys(&k, p->pathKeys, p->age, p->pathKeyCount);
    ZglMatrix turnBy;
    MMathRotateMatrixYXZ(&turnBy, nullptr, &p->pathAngles);
    // The curve is in units of the distance from start to target: a curve point of length 0.5 on a
    // path 20 long lies 10 from the start.
    const ZglVector d = {p->target.x - p->start.x, p->target.y - p->start.y, p->target.z - p->start.z, 0};
    const f32 reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    ZglVector turned = {k.x, k.y, k.z, 0.0f};
    sefApplyMatrixVector(&turned, &turnBy, &turned);
    const ZglVector local = {turned.x * reach, turned.y * reach, turned.z * reach, 1.0f};
    ZglVector at;
    cmn_row_times(&at.x, &local.x, p->pathMatrix.m);
    // The velocity is the distance to the new curve point, so it must be taken before position is
    // overwritten.
    const ZglVector v = {at.x - p->position.x, at.y - p->position.y, at.z - p->position.z, 1.0f};
    *out = p->speedVelocity = v;
    p->position = {at.x, at.y, at.z, 1.0f};
    return 0;
  }
  f32 s = (p->speed + p->speedSpread) * p->step;
  // Leaves before the direction flag is set, so a particle that starts at rest resolves its
  // direction on its first moving step.
  if (s == 0.0f) {
    *out = p->speedVelocity = {0, 0, 0, 1.0f};
    return 1;
  }
  ZglVector d = p->direction;
  const bool turning = turn != 0.0f && code != 0;
  if (turning) {
    // Pulls the direction towards (0, 0, 1) by the fraction turn and stores it, so the pull adds
    // up over steps. With turn 0.25, (1, 0, 0) becomes (0.75, 0, 0.25).
    d = {d.x + turn * (0.0f - d.x), d.y + turn * (0.0f - d.y), d.z + turn * (1.0f - d.z), 1.0f};
    p->direction = d;
  }
  if (!turning && (p->flags & SEF_PARTICLE_DIRECTION_SET)) {
    if (p->instanceFlags & (SEF_MOTION_TOWARDS_TARGET | SEF_MOTION_FROM_TARGET))
      d = sef_unit_vector(p->speedVelocity);
    else if (code > 8)
      d = carried(p->directionFrame, d);
    // For a particle moving by target flags the last velocity already contains the sign of a
    // negative speed; applying that sign again would reverse it on each step.
    s = std::fabs(s);
  } else {
    p->flags |= SEF_PARTICLE_DIRECTION_SET;
    // Where both target flags are set, SEF_MOTION_TOWARDS_TARGET wins in the branches below.
    const u32 towards = p->instanceFlags & (SEF_MOTION_TOWARDS_TARGET | SEF_MOTION_FROM_TARGET);
    if (code >= 32) {
      if (towards & SEF_MOTION_TOWARDS_TARGET)
        sefNormalizeDifference(&d, &p->target, &p->position, SEF_MOTION_TOWARDS_TARGET);
      else if (towards)
        sefNormalizeDifference(&d, &p->target, &p->position, 0);
      else if (sefGetVecMatrix(&p->directionFrame, &p->position, &p->target, sefDirectionAxes))
        d = carried(p->directionFrame, d);
      else
        d = {0, 0, 0, 1.0f};
    } else if (code == SEF_PT_LINKED && p->linkedVelocity) {
      if (towards & SEF_MOTION_TOWARDS_TARGET) {
        d = sef_unit_vector(*p->linkedVelocity);
      } else if (towards) {
        d = sef_unit_vector(*p->linkedVelocity);
        d.x = -d.x, d.y = -d.y, d.z = -d.z;
      } else if (sefGetDirMatrix(&p->directionFrame, p->linkedVelocity, sefDirectionAxes)) {
        // The frame follows the linked particle; this one gets no motion of its own.
        d = {0, 0, 0, 1.0f};
      } else {
        d = carried(p->directionFrame, d);
      }
    } else if (code == 12 && p->ownerFrame) {
      d = carried(*p->ownerFrame, d);
    }
  }
  const ZglVector v = {s * d.x, s * d.y, s * d.z, 1.0f};
  *out = p->speedVelocity = v;
  return 1;
}

void sefMoveParticle(SefParticleMotion *p, s32 code, f32 life, f32 turn) {
  (void)life;
  // Age grows before the velocity is taken, because path motion evaluates its curve at the new
  // age.
  p->age += p->step;
  if (p->flags & SEF_PARTICLE_LANDED) {
    p->speedVelocity = {0, 0, 0, 1.0f};
  } else {
    ZglVector v;
    // Path motion has already placed the particle, so fall and floor are skipped for it.
    if (!sefGetSpeed(&v, p, code, turn)) return;
    p->position.x += v.x, p->position.y += v.y, p->position.z += v.z;
  }
  const f32 fall = p->step * p->motionFactor * 0.01f;
  if (p->instanceFlags & SEF_MOTION_CONSTANT_FALL) {
    p->position.y -= fall;
  } else {
    const s32 whole = (s32)p->age;
    // Fall speed changes only when the whole part of the age does: with a step of 0.25 that is one
    // change in four calls.
    if (whole != p->ageWhole) p->fallVelocity.y -= fall;
    p->ageWhole = whole;
  }
  p->position.x += p->fallVelocity.x, p->position.y += p->fallVelocity.y, p->position.z += p->fallVelocity.z;
  const f32 keep = p->bounce * 0.01f;
  // A bounce of 0 switches the floor off; a particle exactly at floor height counts as touching
  // it.
  if (keep == 0.0f || p->position.y > p->floorHeight) return;
  // On first contact the particle's own velocity is folded into fallVelocity, since a landed
  // particle gets no speed of its own from then on. Own y -1 and fall y -2 make -3; with bounce 50
  // that becomes -1.5 and is turned up to 1.5.
  if (!(p->flags & SEF_PARTICLE_LANDED)) {
    p->fallVelocity.x += p->speedVelocity.x, p->fallVelocity.y += p->speedVelocity.y;
    p->fallVelocity.z += p->speedVelocity.z;
  }
  p->flags |= SEF_PARTICLE_LANDED;
  p->position.y = p->floorHeight;
  p->fallVelocity.x *= keep, p->fallVelocity.y *= keep, p->fallVelocity.z *= keep;
  if (p->fallVelocity.y < 0.0f) p->fallVelocity.y = -p->fallVelocity.y;
}

void sefAddVectorFraction(ZglVector *v, const ZglVector *add) {
  f32 *c = &v->x;
  const f32 *a = &add->x;
  for (s32 i = 0; i < 4; ++i) {
    const f32 s = c[i] + a[i];
    // Truncation keeps the sign: 1.25 becomes 0.25 and -1.25 becomes -0.25.
    c[i] = s - std::trunc(s);
  }
}

f32 srsAtan2(f32 y, f32 x) {
  if (x == 0.0f) {
    if (y == 0.0f) return 0.0f;
    return y >= 0.0f ? HALF_PI : -HALF_PI;
  }
  if (y == 0.0f) return x >= 0.0f ? 0.0f : PI;
  sefAtanTableInit();
  const f32 a = std::fabs(y), b = std::fabs(x);
  // The smaller magnitude is divided by the larger, so the table need only cover 0 to 45 degrees;
  // steep angles use pi/2 minus the entry. For y = 1, x = 2 the index is 512 and the angle
  // atan(0.5), about 0.464.
  const bool flat = b >= a;
  // The quotient in double: no overflow for huge arguments, at most 1,024.
  const double q = flat ? (double)a * SEF_ATAN_STEPS / b : (double)b * SEF_ATAN_STEPS / a;
  // Keeps the index inside the table; a NaN quotient fails both tests and takes entry 0.
  const s32 i = q >= SEF_ATAN_STEPS ? SEF_ATAN_STEPS : q > 0.0 ? (s32)q : 0;
  const f32 f = sefAtanTable.t[i];
  if (x >= 0.0f) {
    const f32 r = flat ? f : HALF_PI - f;
    return y >= 0.0f ? r : -r;
  }
  // With x negative and y negative the angle runs on past pi instead of turning negative: y = -1,
  // x = -2 gives about 3.605.
  if (flat) return y >= 0.0f ? PI - f : PI + f;
  return y >= 0.0f ? HALF_PI + f : THREE_HALF_PI - f;
}

void sefLerpPositionXyz(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  (void)b;
  *out = *a;
}

}  // extern "C"

SefTrack sef_track_in_item(const void *item, u32 size, u32 offset, u32 keySize) {
  // Must come before the subtraction below, which would wrap around in unsigned arithmetic for an
  // offset past the item.
  if (!item || keySize == 0 || offset >= size) return {nullptr, 0};
  // Counts whole keys up to the item's end, not the track's: 90 bytes with offset 20 and 16-byte
  // keys give 4, and the 6 bytes left over are ignored. The walk itself stops earlier at an end
  // key.
  return {static_cast<const u8 *>(item) + offset, (s32)((size - offset) / keySize)};
}

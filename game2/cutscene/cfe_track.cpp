/*
 * Turns sparse keys into a value for any frame. The setters share one path: find or insert the key
 * in frame order, store its value, then recompute the tangents of the whole track, so that
 * sampling has nothing to prepare and changes nothing. Sampling picks the key at or before the
 * frame and runs a line or a cubic to the next one. A pool must be in place before keys are set:
 * without it allocation gives null, which the setters hand back. The searches and the sampling
 * rely on frames rising strictly along a list.
 */
#include "game2/cutscene/cfe_track.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "common/math/scalar.h"
#include "game2/field/assert.h"
#include "game2/field/resource.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"

namespace {

const char kSource[] = "cfePlugIn";
constexpr f32 CFE_PI = 3.1415927f, CFE_TWO_PI = 6.2831855f;
constexpr u32 CFE_KEY_FLAT = CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT;
// 8.8 in 32 bits holds integer parts below 2^23.
constexpr f32 CFE_FIXED_LIMIT = 8388608.0f;

// Without a pool the count is 0, so the loops over the nodes never touch the null pointer.
s32 node_count() { return cfeNodePool ? CFE_NODE_COUNT : 0; }

// (dx, dy) in floats to a unit direction in 8.8; the zero vector stays zero.
void unit_direction(f32 dx, f32 dy, s32 *x, s32 *y) {
  f32 length = sqrtf(dx * dx + dy * dy);
  // A zero vector would divide 0 by 0 and give NaN; with the tiny length it gives 0, 0.
  if (length == 0.0f) length = 0.000001f;
  *x = cfe_fixed_from_float(dx / length);
  *y = cfe_fixed_from_float(dy / length);
}

// The unit direction from key a to key b in the (frame, value) plane; the
// differences are taken wide, so far-apart keys cannot overflow.
void chord(const CfeKey *a, const CfeKey *b, s32 *x, s32 *y) {
  // The value is brought from 8.8 to whole units to match the frames. Keys 3 frames and 4.0 apart
  // give (3, 4), length 5, so (0.6, 0.8), stored as 153 and 204.
  unit_direction((f32)((s64)b->frame - a->frame), (f32)((s64)b->value - a->value) / 256.0f, x, y);
}

void set_both(CfeKey *k, s32 x, s32 y) {
  k->inDx = k->outDx = x;
  k->inDy = k->outDy = y;
}

// The node comes back unlinked; null when no node is free.
CfeKey *new_key(s32 frame) {
  CfeKey *k = cfeNodeAlloc();
  if (k) k->frame = frame;
  return k;
}

// Common body of the value and angle setters. A key already at the frame is reused, so the linear
// bit is cleared as well as set: keying it again as smooth drops its earlier mode.
CfeKey *set_value(CfeKey **track, s32 frame, f32 value, bool linear, bool angle) {
  if (!track) return nullptr;
  CfeKey *k = cfeListFindOrAdd(track, frame);
  if (!k) return nullptr;
  if (linear)
    k->flags |= CFE_KEY_LINEAR;
  else
    k->flags &= ~CFE_KEY_LINEAR;
  k->value = cfe_fixed_from_float(value);
  // Unwrapping may change this key and those after it, so it has to come before the tangents,
  // which are derived from the values.
  if (angle) cfeChainUnwrapAngles(*track);
  cfeTrackUpdateDirections(*track);
  return k;
}

CfeKey *set_key_mode(CfeKey **track, s32 mode, s32 frame, f32 value, bool angle) {
  u32 flat = 0;
  switch (mode) {
    case CFE_MODE_SMOOTH: return set_value(track, frame, value, false, angle);
    case CFE_MODE_LINEAR: return set_value(track, frame, value, true, angle);
    case CFE_MODE_FLAT: flat = CFE_KEY_FLAT; break;
    case CFE_MODE_FLAT_IN: flat = CFE_KEY_FLAT_IN; break;
    case CFE_MODE_FLAT_OUT: flat = CFE_KEY_FLAT_OUT; break;
    default: assertFailed("0", kSource, __LINE__); return nullptr;
  }
  // The flat modes start as a smooth key. The flat bits go on afterwards, because finding an
  // existing key strips them.
  CfeKey *k = set_value(track, frame, value, false, angle);
  if (!k) return nullptr;
  // The track's last key: the one just set when a script keys in frame order.
  cfeListTail(*track)->flags |= flat;
  // The update inside set_value ran before the flat bits were set, so a second one is needed for
  // them to take effect.
  cfeTrackUpdateDirections(*track);
  return k;
}

// The last key at or before the frame, the first when the frame precedes it.
const CfeKey *key_at_or_before(const CfeKey *first, s32 frame) {
  // The track must not be empty: the first key is read unchecked.
  const CfeKey *k = first;
  while (k->next && k->next->frame <= frame) k = k->next;
  return k;
}

// Frames moved by an editing aid wrap as the console's words do.
s32 wrap_add(s32 frame, u32 delta) { return (s32)((u32)frame + delta); }

}  // namespace

// The first scales the frames of the cubic's control points, the second the position at which the
// cubic is evaluated. Both are 1, so both sides count in frames.
const f32 cfeBezierTimeScale = 1.0f;
const f32 cfeTimeScale = 1.0f;

s32 cfe_fixed_from_float(f32 value) {
  // Only NaN differs from itself. It is caught first because it would fail both range tests and
  // reach the integer conversion.
  if (value != value) return 0;
  if (value >= CFE_FIXED_LIMIT) return INT_MAX;
  if (value <= -CFE_FIXED_LIMIT) return INT_MIN;
  const s32 i = F2I(value);
  // The fraction keeps the sign of the value: -1.5 gives i = -1 and a rest of -0.5, so -256 - 128
  // = -384.
  return i * 256 + F2I((value - (f32)i) * 256.0f);
}

extern "C" {

CfeKey *cfeNodePool;

void cfeNodePoolInit(void) {
  const u32 block = GameResBufferAlloc(CFE_NODE_POOL_BYTES);
  if (!block)
    pc_log(
        "cfe: no room in the resource arena for the %d-byte key pool: no key is kept, the cut-scene plays "
        "still frames",
        (int)CFE_NODE_POOL_BYTES);
  // The pointer is set before the clear, which works through cfeNodePool. With no block it becomes
  // null, so a pool from an earlier cut-scene is not used on.
  cfeNodePoolSet(block ? (CfeKey *)(uintptr_t)block : nullptr);
  cfeNodePoolClear();
}

void cfeNodePoolSet(CfeKey *pool) { cfeNodePool = pool; }

// Zeroing the flags frees every node at once. Track heads held elsewhere still point into the
// block, so their owners must drop them too.
void cfeNodePoolClear(void) {
  if (cfeNodePool) memset(cfeNodePool, 0, CFE_NODE_POOL_BYTES);
}

void cfeNodePoolReset(void) { cfeNodePoolClear(); }

CfeKey *cfeNodeAlloc(void) {
  const s32 n = node_count();
  for (s32 i = 0; i < n; ++i) {
    CfeKey *k = &cfeNodePool[i];
    if (k->flags & CFE_KEY_USED) continue;
    // A released node keeps its old links, value and directions; they are wiped here, before it is
    // used again.
    memset(k, 0, sizeof *k);
    k->flags = CFE_KEY_USED;
    return k;
  }
  return nullptr;
}

void cfeNodeRelease(CfeKey *key) {
  if (key) key->flags &= ~CFE_KEY_USED;
}

s32 cfeNodePoolCountInUse(void) {
  s32 used = 0;
  const s32 n = node_count();
  for (s32 i = 0; i < n; ++i) used += (cfeNodePool[i].flags & CFE_KEY_USED) ? 1 : 0;
  return used;
}

// Either neighbour may be null at an end of the list. The track's head pointer is not touched: a
// caller that links a new first key must store it itself.
void cfeListLink(CfeKey *prev, CfeKey *key, CfeKey *next) {
  key->prev = prev;
  key->next = next;
  if (prev) prev->next = key;
  if (next) next->prev = key;
}

void cfeListUnlink(CfeKey *prev, CfeKey *key, CfeKey *next) {
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  key->prev = key->next = nullptr;
}

CfeKey *cfeListFindOrAdd(CfeKey **track, s32 frame) {
  if (!track) return nullptr;
  CfeKey *first = *track;
  // An empty track, or a frame before the first key, makes the new key the head. *track changes
  // only once the node is there.
  if (!first || first->frame > frame) {
    CfeKey *k = new_key(frame);
    if (!k) return nullptr;
    if (first) cfeListLink(nullptr, k, first);
    *track = k;
    return k;
  }
  for (CfeKey *q = first;; q = q->next) {
    if (q->frame == frame) {
      q->flags &= ~CFE_KEY_FLAT;
      return q;
    }
    // The new key goes behind the last one whose frame is smaller: with keys at 0, 10 and 20,
    // frame 15 stops at 10 and is linked between 10 and 20. The last key has no next, which ends
    // the loop.
    if (!q->next || q->next->frame > frame) {
      CfeKey *k = new_key(frame);
      if (k) cfeListLink(q, k, q->next);
      return k;
    }
  }
}

CfeKey *cfeListSetValue(CfeKey **track, s32 frame, f32 value) { return set_value(track, frame, value, false, false); }
CfeKey *cfeListSetValueLinear(CfeKey **track, s32 frame, f32 value) {
  return set_value(track, frame, value, true, false);
}
CfeKey *cfeListSetAngle(CfeKey **track, s32 frame, f32 radians) {
  return set_value(track, frame, radians, false, true);
}
CfeKey *cfeListSetAngleLinear(CfeKey **track, s32 frame, f32 radians) {
  return set_value(track, frame, radians, true, true);
}

CfeKey *cfeListSetKeyMode(CfeKey **track, s32 mode, s32 frame, f32 value) {
  return set_key_mode(track, mode, frame, value, false);
}
CfeKey *cfeListSetAngleKeyMode(CfeKey **track, s32 mode, s32 frame, f32 radians) {
  return set_key_mode(track, mode, frame, radians, true);
}

CfeKey *cfeListCopyKey(CfeKey **track, const CfeKey *key, s32 frame) {
  if (!key) return nullptr;
  // Read before the insertion, which may touch `key`'s links.
  const u32 flags = key->flags;
  const s32 value = key->value;
  CfeKey *k = cfeListFindOrAdd(track, frame);
  if (!k) return nullptr;
  // Replaces the whole flags word, so linear and flat bits come along. The used bit is forced on,
  // as a linked node without it could be handed out again by cfeNodeAlloc.
  k->flags = flags | CFE_KEY_USED;
  k->value = value;
  cfeTrackUpdateDirections(*track);
  return k;
}

CfeKey *cfeListRemoveKey(CfeKey *first, s32 frame) {
  CfeKey *k = cfeTrackFindTime(first, frame);
  if (!k) return first;
  // Worked out before the unlink, which nulls k->next. The caller must store the result as its new
  // head; the neighbours keep their tangents until the next update.
  CfeKey *result = k == first ? k->next : first;
  cfeListUnlink(k->prev, k, k->next);
  cfeNodeRelease(k);
  return result;
}

void cfeListFreeAll(CfeKey *first) {
  while (first) {
    // Read first, because the links are cleared before the node is released.
    CfeKey *next = first->next;
    first->prev = first->next = nullptr;
    cfeNodeRelease(first);
    first = next;
  }
}

CfeKey *cfeListTail(CfeKey *first) {
  if (!first) return nullptr;
  while (first->next) first = first->next;
  return first;
}

// Gives each key its tangents from its neighbours. The first key aims at the next, the last along
// the line from the one before, a middle key along the line joining its two neighbours, and a lone
// key is level.
void cfeTrackUpdateDirections(CfeKey *first) {
  for (CfeKey *q = first; q; q = q->next) {
    CfeKey *p = q->prev, *n = q->next;
    s32 x, y;
    if (!p && n) {
      chord(q, n, &x, &y);
      set_both(q, x, y);
    } else if (!p) {
      set_both(q, 256, 0);
    } else if (n) {
      chord(p, n, &x, &y);
      set_both(q, x, y);
      // A linear key's in tangent follows the line from its predecessor instead, and the
      // predecessor's out tangent is turned to match. That key was handled one step earlier, so
      // its result is overwritten.
      if (q->flags & CFE_KEY_LINEAR) {
        chord(p, q, &q->inDx, &q->inDy);
        p->outDx = q->inDx;
        p->outDy = q->inDy;
      }
    } else {
      chord(p, q, &x, &y);
      set_both(q, x, y);
      if (q->flags & CFE_KEY_LINEAR) {
        p->outDx = q->inDx;
        p->outDy = q->inDy;
      }
    }
    // Flat settings are laid over the computed directions last. p is done again because a linear q
    // may just have rewritten its out direction.
    if (p) cfeEntryResetDirs(p);
    cfeEntryResetDirs(q);
    if (n) cfeEntryResetDirs(n);
  }
}

void cfeNormalizeFixedVec2(s32 *vector) {
  unit_direction(cfe_fixed_to_float(vector[0]), cfe_fixed_to_float(vector[1]), &vector[0], &vector[1]);
}

void cfeEntryNormalizeDirs(CfeKey *key) {
  // Passes the address of the x part and relies on the y part following it directly in CfeKey.
  cfeNormalizeFixedVec2(&key->inDx);
  cfeNormalizeFixedVec2(&key->outDx);
}

// A level tangent is (256, 0): 1.0 along the frame axis and no change in value.
void cfeEntryResetDirs(CfeKey *key) {
  if (key->flags & CFE_KEY_FLAT_IN) {
    key->inDx = 256;
    key->inDy = 0;
  } else if (key->flags & CFE_KEY_FLAT_OUT) {
    key->outDx = 256;
    key->outDy = 0;
  }
}

// Shifts each key by whole turns until it lies within half a turn of its predecessor, so that
// interpolation takes the short way round. After 3.0, a key of -3.0 becomes about 3.28. Going
// front to back, each key is compared with an already corrected one; the first stays as it is.
void cfeChainUnwrapAngles(CfeKey *first) {
  if (!first) return;
  for (CfeKey *q = first->next; q; q = q->next) {
    const f32 e = cfe_fixed_to_float(q->prev->value);
    f32 c = cfe_fixed_to_float(q->value);
    // Whole turns beyond any scene's taken off at once, so that an absurd
    // value cannot keep the loop below going for millions of steps.
    if (fabsf(c - e) > 1024.0f) c -= (f32)(std::nearbyint(((double)c - e) / CFE_TWO_PI) * CFE_TWO_PI);
    // Each loop tests the side it moves toward: rounding cannot carry it on
    // past the predecessor.
    if (c > e) {
      while (c - e > CFE_PI) c -= CFE_TWO_PI;
    } else {
      while (e - c > CFE_PI) c += CFE_TWO_PI;
    }
    q->value = cfe_fixed_from_float(c);
  }
}

f32 cfeTrackSample(const CfeKey *first, s32 frame) {
  if (!first) return 0.0f;
  // Before the first key its value is held; without this test the first segment would be extended
  // backwards.
  if (frame < first->frame) return cfe_fixed_to_float(first->value);
  const CfeKey *k = key_at_or_before(first, frame);
  if (!k->next) return cfe_fixed_to_float(k->value);
  // The key at the left end decides the shape of the segment.
  if (k->flags & CFE_KEY_LINEAR) return cfeTrackLerp(k, k->next, frame);
  return cfeTrackBezier(k, k->next, frame);
}

f32 cfeTrackSampleStep(const CfeKey *first, s32 frame) {
  if (!first) return 0.0f;
  return cfe_fixed_to_float(key_at_or_before(first, frame)->value);
}

// Needs two different frames, or it divides by zero. From 2.0 at frame 10 to 4.0 at frame 20,
// frame 15 gives 2 + 2 * 5 / 10 = 3.
f32 cfeTrackLerp(const CfeKey *key, const CfeKey *next, s32 frame) {
  const f32 vk = cfe_fixed_to_float(key->value), vn = cfe_fixed_to_float(next->value);
  const f32 tk = (f32)key->frame, tn = (f32)next->frame;
  return vk + (vn - vk) * ((f32)frame - tk) / (tn - tk);
}

// Builds the cubic from the two end points and two inner points, each one unit along the tangent
// from its end.
f32 cfeTrackBezier(const CfeKey *key, const CfeKey *next, s32 frame) {
  f32 xs[4], ys[4];
  xs[0] = (f32)key->frame * cfeBezierTimeScale;
  ys[0] = cfe_fixed_to_float(key->value);
  xs[3] = (f32)next->frame * cfeBezierTimeScale;
  ys[3] = cfe_fixed_to_float(next->value);
  const f32 ox = cfe_fixed_to_float(key->outDx), oy = cfe_fixed_to_float(key->outDy);
  f32 length = sqrtf(ox * ox + oy * oy);
  if (length == 0.0f) length = 0.0000001f;
  xs[1] = xs[0] + ox / length;
  ys[1] = ys[0] + oy / length;
  const f32 ix = cfe_fixed_to_float(next->inDx), iy = cfe_fixed_to_float(next->inDy);
  length = sqrtf(ix * ix + iy * iy);
  if (length == 0.0f) length = 0.0000001f;
  // In tangents point forward in time, so this inner point lies back from the next key.
  xs[2] = xs[3] - ix / length;
  ys[2] = ys[3] - iy / length;
  f32 c[4];
  zacBuildCubicSegment(c, xs, ys);
  return cfeEntryEvalCubic(frame, key, c);
}

f32 cfeEntryEvalCubic(s32 frame, const CfeKey *key, const f32 *c) {
  // x counts from the key, not from frame 0, so at the key itself the result is c[3]. The
  // difference is taken in 64 bits to avoid overflow.
  const f32 x = (f32)((s64)frame - key->frame) * cfeTimeScale;
  return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

s32 cfeTrackHasTime(const CfeKey *first, s32 frame) {
  for (; first; first = first->next)
    if (first->frame == frame) return 1;
  return 0;
}

s32 cfeTrackAnyHasTime(CfeKey *const *tracks, s32 count, s32 frame) {
  for (s32 i = 0; tracks && i < count; ++i)
    if (cfeTrackHasTime(tracks[i], frame)) return 1;
  return 0;
}

CfeKey *cfeTrackFindTime(CfeKey *first, s32 frame) {
  for (; first; first = first->next)
    if (first->frame == frame) return first;
  return nullptr;
}

CfeKey *cfeTrackFindAtOrAfter(CfeKey *first, s32 frame) {
  for (; first; first = first->next)
    if (first->frame >= frame) return first;
  return nullptr;
}

CfeKey *cfeTrackFindNeighbor(CfeKey *first, s32 frame, s32 direction) {
  if (!first) return nullptr;
  if (first->frame > frame) return first;
  if (direction == -1) {
    CfeKey *before = nullptr;
    // Strictly before: with keys at 10 and 20, frame 20 answers the key at 10 and frame 10 answers
    // none.
    for (CfeKey *k = first; k && k->frame < frame; k = k->next) before = k;
    return before;
  }
  for (CfeKey *k = first; k; k = k->next)
    if (k->frame > frame) return k;
  return nullptr;
}

CfeKey *cfeTracksFindNearest(CfeKey *const *tracks, s32 count, s32 frame, s32 direction) {
  CfeKey *best = nullptr;
  for (s32 i = 0; tracks && i < count; ++i) {
    for (CfeKey *k = tracks[i]; k; k = k->next) {
      // Zero looks backwards here, whereas cfeTrackFindNeighbor looks forward for it. The
      // comparisons are strict, so on equal frames the earlier track wins.
      if (direction <= 0) {
        if (k->frame < frame && (!best || k->frame > best->frame)) best = k;
      } else if (k->frame > frame && (!best || k->frame < best->frame)) {
        best = k;
      }
    }
  }
  return best;
}

s32 cfeTrackCount(const CfeKey *first) {
  s32 n = 0;
  for (; first; first = first->next) ++n;
  return n;
}

s32 cfeTrackCountInRange(const CfeKey *first, s32 from, s32 to) {
  s32 n = 0;
  for (; first; first = first->next) n += (first->frame >= from && first->frame <= to) ? 1 : 0;
  return n;
}

// Counts stretches of equal neighbouring values: 1, 1, 2, 1 makes three runs.
s32 cfeTrackCountValueRuns(const CfeKey *first) {
  if (!first) return 0;
  s32 runs = 1;
  for (const CfeKey *k = first->next; k; k = k->next) runs += k->value != k->prev->value ? 1 : 0;
  return runs;
}

s32 cfeTrackCountValueRunsInRange(const CfeKey *first, s32 from, s32 to) {
  const CfeKey *k = first;
  while (k && k->frame < from) k = k->next;
  if (!k) return 0;
  s32 runs = 1;
  for (const CfeKey *q = k->next; q && q->frame <= to; q = q->next) runs += q->value != q->prev->value ? 1 : 0;
  return runs;
}

s32 cfeTrackAllValuesEqual(const CfeKey *first) {
  if (!first) return 0;
  for (const CfeKey *k = first->next; k; k = k->next)
    if (k->value != first->value) return 0;
  return 1;
}

// Keys from `from` on move together, so a positive delta only widens the gap before them. That gap
// shapes the tangents, hence the update.
void cfeTrackShiftTimes(CfeKey *first, s32 from, s32 delta) {
  for (CfeKey *k = cfeTrackFindAtOrAfter(first, from); k; k = k->next) k->frame = wrap_add(k->frame, delta);
  cfeTrackUpdateDirections(first);
}

void cfeTrackShiftTimesBack(CfeKey *first, s32 from, s32 delta) {
  if (delta == 0) return;
  CfeKey *k = cfeTrackFindAtOrAfter(first, from);
  // Limits the move so that the first moved key stays at least one frame after its predecessor:
  // with keys at 10 and 20, a delta of 15 becomes 9 and the key lands on 11. With no key before it
  // there is no limit.
  if (k && k->prev && delta > (s64)k->frame - k->prev->frame - 1) delta = k->frame - k->prev->frame - 1;
  for (; k; k = k->next) k->frame = wrap_add(k->frame, 0u - (u32)delta);
  cfeTrackUpdateDirections(first);
}
}

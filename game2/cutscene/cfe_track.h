// The cut-scene player's tracks: doubly linked key lists sorted by frame,
// their keys drawn from one pool of 6,144 nodes taken from the resource
// arena at every cut-scene start. Values and tangent directions are 8.8
// fixed point; a track is sampled as cubic Hermite segments (or straight
// ones after a linear key) or as steps.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

enum : u32 {
  CFE_KEY_USED = 1u << 0,
  CFE_KEY_LINEAR = 1u << 1,
  CFE_KEY_FLAT_IN = 1u << 3,
  CFE_KEY_FLAT_OUT = 1u << 4,
};

struct CfeKey {
  u32 flags;
  s32 frame;
  s32 value;       // 8.8
  s32 inDx, inDy;  // 8.8, normalised
  s32 outDx, outDy;
  CfeKey *prev, *next;
  u32 spare[3];
};
static_assert(sizeof(CfeKey) == 48);
static_assert(offsetof(CfeKey, value) == 8);
static_assert(offsetof(CfeKey, outDx) == 20);
static_assert(offsetof(CfeKey, prev) == 28);

constexpr s32 CFE_NODE_COUNT = 6144;
constexpr s32 CFE_NODE_POOL_BYTES = 0x48000;
static_assert(CFE_NODE_COUNT * (s32)sizeof(CfeKey) == CFE_NODE_POOL_BYTES);

// Key-mode setter modes.
enum : s32 {
  CFE_MODE_SMOOTH = 0,
  CFE_MODE_LINEAR = 1,
  CFE_MODE_FLAT = 2,
  CFE_MODE_FLAT_IN = 3,
  CFE_MODE_FLAT_OUT = 4,
};

extern const f32 cfeBezierTimeScale;
extern const f32 cfeTimeScale;

// 8.8 from a float: integer part and fraction each truncated toward zero;
// beyond what 32 bits hold the value saturates, NaN gives 0.
s32 cfe_fixed_from_float(f32 value);
inline f32 cfe_fixed_to_float(s32 raw) { return (f32)raw / 256.0f; }

extern "C" {
// The pool's block; none when the arena could not give it (no key is kept).
extern CfeKey *cfeNodePool;

// Takes the block from the resource arena and clears it; without room the
// pool holds no node (logged).
void cfeNodePoolInit(void);
void cfeNodePoolSet(CfeKey *pool);
void cfeNodePoolClear(void);
void cfeNodePoolReset(void);
// The lowest free node, zeroed and marked used; none when all are taken.
CfeKey *cfeNodeAlloc(void);
// Clears the used bit; the links are the caller's.
void cfeNodeRelease(CfeKey *key);
s32 cfeNodePoolCountInUse(void);

void cfeListLink(CfeKey *prev, CfeKey *key, CfeKey *next);
void cfeListUnlink(CfeKey *prev, CfeKey *key, CfeKey *next);
// The key of that frame, inserted in frame order when new (an existing one
// loses its flat flags); none when the pool is exhausted, the track as it was.
CfeKey *cfeListFindOrAdd(CfeKey **track, s32 frame);
// Setters: the key set, or none (nothing stored) when the pool is exhausted.
CfeKey *cfeListSetValue(CfeKey **track, s32 frame, f32 value);
CfeKey *cfeListSetValueLinear(CfeKey **track, s32 frame, f32 value);
CfeKey *cfeListSetAngle(CfeKey **track, s32 frame, f32 radians);
CfeKey *cfeListSetAngleLinear(CfeKey **track, s32 frame, f32 radians);
// Modes 0-4; any other is reported and sets nothing.
CfeKey *cfeListSetKeyMode(CfeKey **track, s32 mode, s32 frame, f32 value);
CfeKey *cfeListSetAngleKeyMode(CfeKey **track, s32 mode, s32 frame, f32 radians);
// A key at frame with the flags word and value of `key`.
CfeKey *cfeListCopyKey(CfeKey **track, const CfeKey *key, s32 frame);
// The track's first key after taking out the key of that frame.
CfeKey *cfeListRemoveKey(CfeKey *first, s32 frame);
void cfeListFreeAll(CfeKey *first);
CfeKey *cfeListTail(CfeKey *first);

void cfeTrackUpdateDirections(CfeKey *first);
// (dx, dy) of 8.8 made unit length in place.
void cfeNormalizeFixedVec2(s32 *vector);
void cfeEntryNormalizeDirs(CfeKey *key);
void cfeEntryResetDirs(CfeKey *key);
void cfeChainUnwrapAngles(CfeKey *first);

// Smooth sampling; 0 for an empty track.
f32 cfeTrackSample(const CfeKey *first, s32 frame);
// Step sampling: the last key at or before the frame (the first before it);
// 0 for an empty track.
f32 cfeTrackSampleStep(const CfeKey *first, s32 frame);
f32 cfeTrackLerp(const CfeKey *key, const CfeKey *next, s32 frame);
f32 cfeTrackBezier(const CfeKey *key, const CfeKey *next, s32 frame);
f32 cfeEntryEvalCubic(s32 frame, const CfeKey *key, const f32 *coefficients);

s32 cfeTrackHasTime(const CfeKey *first, s32 frame);
s32 cfeTrackAnyHasTime(CfeKey *const *tracks, s32 count, s32 frame);
CfeKey *cfeTrackFindTime(CfeKey *first, s32 frame);
CfeKey *cfeTrackFindAtOrAfter(CfeKey *first, s32 frame);
// -1: the last key before the frame; else the first after it. A track that
// starts after the frame answers its first key either way.
CfeKey *cfeTrackFindNeighbor(CfeKey *first, s32 frame, s32 direction);
CfeKey *cfeTracksFindNearest(CfeKey *const *tracks, s32 count, s32 frame, s32 direction);
s32 cfeTrackCount(const CfeKey *first);
s32 cfeTrackCountInRange(const CfeKey *first, s32 from, s32 to);
s32 cfeTrackCountValueRuns(const CfeKey *first);
s32 cfeTrackCountValueRunsInRange(const CfeKey *first, s32 from, s32 to);
s32 cfeTrackAllValuesEqual(const CfeKey *first);
void cfeTrackShiftTimes(CfeKey *first, s32 from, s32 delta);
void cfeTrackShiftTimesBack(CfeKey *first, s32 from, s32 delta);
}

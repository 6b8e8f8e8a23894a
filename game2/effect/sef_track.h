// The keyframe tracks of effect data (vector, float and integer keys with
// key-to-key loops), the cursors that walk them, their samplers, the
// particles' motion step (speed, direction, gravity, floor bounce) and the
// engine's fast arc tangent.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/render/mmath.h"
#include "platform/console/types.h"

constexpr u16 SEF_TRACK_END = 1024;  // the frame of a track's end key
constexpr s32 SEF_ATAN_STEPS = 1024;

// A vector key: x, y, z, its frame and where the cursor goes on reaching it
// (below 0: on; k >= 0: back to key k at key k's own frame).
struct SefVectorKey {
  f32 x, y, z;
  u16 frame;
  s8 next;
  u8 pad;
};
static_assert(sizeof(SefVectorKey) == 16);

// A float key; a step track of 16-bit values keeps its value in the first
// half of `value`.
struct SefFloatKey {
  u16 frame;
  s16 next;
  f32 value;
};
static_assert(sizeof(SefFloatKey) == 8);

// The keys of one track as far as they lie inside their effect item: a
// cursor never reads key `count` or beyond.
struct SefTrack {
  const void *keys;
  s32 count;
};

// A cursor; a float track's sample follows it directly.
struct SefTrackCursor {
  s16 key;
  s16 sample;  // integer and truncated samples
  f32 time;    // frames
};
static_assert(sizeof(SefTrackCursor) == 8);
struct SefFloatCursor {
  SefTrackCursor cursor;
  f32 value;
};
// A vector track's cursor and its sample, the next 16-byte aligned vector.
struct alignas(16) SefVectorCursor {
  SefTrackCursor cursor;
  u8 pad[8];
  ZglVector value;
};
static_assert(offsetof(SefVectorCursor, value) == 16);

// Particle flag bits of the motion.
enum : u32 {
  SEF_PARTICLE_LANDED = 0x1,
  SEF_PARTICLE_DIRECTION_SET = 0x2,
};
// Instance flag bits the motion reads.
enum : u32 {
  SEF_MOTION_CONSTANT_FALL = 0x100,
  SEF_MOTION_TOWARDS_TARGET = 0x400,
  SEF_MOTION_FROM_TARGET = 0x800,
};

// What one motion step reads of a particle and its instance.
struct SefParticleMotion {
  ZglVector position;
  ZglVector fallVelocity;
  ZglVector speedVelocity;
  ZglVector direction;
  ZglVector target;
  ZglMatrix directionFrame;  // the frame d is carried into for codes above 8
  f32 speed, speedSpread;
  f32 age;
  s32 ageWhole;  // the whole part of the age at the last step
  u32 flags;
  // Of the instance.
  u32 instanceFlags;
  f32 step;          // the particle step
  f32 motionFactor;  // x 0.01 x step: the fall of one step
  f32 bounce;        // percent of the fall speed kept on a bounce; 0 none
  f32 floorHeight;   // height offset + the owner's height
  const ZglMatrix *ownerFrame;  // code 12's frame; null: no owner
  const ZglVector *linkedVelocity;  // code 16's linked particle's speed velocity; null: none
  // Path motion: the instance's direction track as a key curve (null: none),
  // walked from the start point to the target, turned by the path angles.
  const MMathHermiteKey *pathKeys;
  s32 pathKeyCount;
  ZglVector start;
  ZglVector pathAngles;
  ZglMatrix pathMatrix;
};

// Table T: arc tangents of i / 1024, i = 0-1,024.
struct SefAtanTable {
  f32 t[SEF_ATAN_STEPS + 1];
};

extern "C" {
extern f32 sefTrackTimeStep;
extern SefAtanTable sefAtanTable;

// Builds table T (the program does so at start; later calls keep it).
void sefAtanTableInit(void);

// One advance of the cursor by sefTrackTimeStep; the current key.
s32 sefAdvanceTrackCursor(const SefTrack *track, SefTrackCursor *cursor);
s32 sefAdvanceVectorTrackCursor(const SefTrack *track, SefTrackCursor *cursor);
// Float track: advance, then the blend of the current and next keys.
f32 sefSampleTrack(const SefTrack *track, SefFloatCursor *cursor);
// The same truncated into cursor.sample; nothing next to the end key.
void sefSampleTrackTruncated(const SefTrack *track, SefFloatCursor *cursor);
// Advance, then the current key's first 16 bits as the value.
s16 sefProgressInt(const SefTrack *track, SefFloatCursor *cursor);
// 0 and nothing changed for a one-key track; else advance, blend, w 1, 1.
s32 sefLerpVector(const SefTrack *track, SefVectorCursor *cursor);
// The blend times `base`, each 0-255, into out[0..2]; one-key tracks
// change nothing.
void sefSampleColorTrack(const SefTrack *track, SefVectorCursor *cursor, const s32 *base, s32 *out);

// This step's velocity; 1 (the particle moves by it), 0 when it moved along
// its path (the position already set).
s32 sefGetSpeed(ZglVector *out, SefParticleMotion *particle, s32 directionCode, f32 turn);
void sefMoveParticle(SefParticleMotion *particle, s32 directionCode, f32 life, f32 turn);
// unit(a - b) with flag 0x400, else unit(b - a); w 1.
ZglVector *sefNormalizeDifference(ZglVector *out, const ZglVector *a, const ZglVector *b, u32 flags);
// vector = the fractional part of vector + add, per component.
void sefAddVectorFraction(ZglVector *vector, const ZglVector *add);
// Angle of (x, y) in [-pi/2, 3 pi/2) through table T.
f32 srsAtan2(f32 y, f32 x);
void sefLerpPositionXyz(ZglVector *out, const ZglVector *a, const ZglVector *b);
}

// The keys of a track at `offset` bytes into an item of `size` bytes
// (offset past the item: no keys).
SefTrack sef_track_in_item(const void *item, u32 size, u32 offset, u32 keySize);

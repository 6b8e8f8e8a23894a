// Effect data at work: the 32 lines of a record, each starting a sequence of
// line instances (emitters) at their frames; the pool of 192 instances, the
// ring of 1,100 particles, and one step of an instance and of its particles.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_track.h"
#include "platform/console/types.h"

struct EffectScheduler;

constexpr s32 SEF_LINE_SLOTS = 32;
constexpr s32 SEF_LINE_DATA_COUNT = 192;
constexpr s32 SEF_PARTICLE_COUNT = 1100;
constexpr s32 SEF_INSTANCE_PARTICLES = 256;
constexpr s32 SEF_TEXTURE_FRAMES = 30, SEF_SECOND_LAYER_FRAMES = 8;
constexpr s16 SEF_LAST_BURST_START = -2048;
constexpr s32 SEF_SEQ_DELAY_END = 1024;
constexpr s32 SEF_LIFE_ENDLESS = 2048;
constexpr f32 SEF_INSTANCE_AGE_LAST = 1015.0f, SEF_INSTANCE_AGE_HELD = 1008.0f;
constexpr s32 SEF_LINE_DATA_IN_USE = 32;

// Line flags.
enum : u32 {
  SEF_LINE_HIT_SIGNAL = 0x1,
  SEF_LINE_THIRD_FLAG4 = 0x4,
  SEF_LINE_CHILD_ONLY = 0x8,
  SEF_LINE_HIT = 0x8000,
  SEF_LINE_SELECT_SHIFT = 20,
  SEF_LINE_SELECT_MASK = 0x7,
  SEF_LINE_GROUP = 0x0F000000,
  SEF_LINE_RAN = 0x80000000u,
};

// Instance flags.
enum : u16 {
  SEF_INST_FOLLOW = 0x1,
  SEF_INST_MULTI_FRAME = 0x8,
  SEF_INST_STARTED = 0x20,
  SEF_INST_ENTRY_LINK = 0x40,
  SEF_INST_FLAG80 = 0x80,
  SEF_INST_CONSTANT_FALL = 0x100,
  SEF_INST_DRIFT = 0x200,
  SEF_INST_TOWARDS = 0x400,
  SEF_INST_AWAY = 0x800,
  SEF_INST_PART_PARENT = 0x1000,
  SEF_INST_INHERITED = 0x2000,
  SEF_INST_DOUBLE = 0x4000,
};
// Constant-track flags of an instance.
enum : u32 {
  SEF_CONST_ROTATION = 0x1,
  SEF_CONST_DIRECTION = 0x2,
  SEF_CONST_COLOUR = 0x8,
  SEF_CONST_SCALE = 0x10,
  SEF_CONST_SPEED = 0x20,
  SEF_CONST_ALPHA = 0x40,
};
enum : u8 { SEF_LIFE_KILL_CHILDREN = 0x1, SEF_LIFE_ENDLESS_BIT = 0x2 };

struct SefLine {
  s8 slots[SEF_LINE_SLOTS];      // line-data index per slot, -1 empty
  s8 drawOrder[SEF_LINE_SLOTS];
  const u16 *sequence;  // null: empty; 1: placeholder
  u32 flags;
  s16 startFrame;
  u8 slotCount;
  u8 signal;
};
static_assert(sizeof(void *) != 4 || sizeof(SefLine) == 76, "line size");
static_assert(SEF_LINE_SLOTS * sizeof(SefLine) <= 2520, "the lines fit their record");

// One entry of a line's instance sequence (16 bytes of the effect file).
struct SefSequenceEntry {
  u16 lineRecord;  // 0 or 0xFFFF ends the sequence
  u16 delay;       // 1,024 or more ends it
  u16 endFrame;    // 0: endless
  s16 parent;
  u16 keepChildren;
  u16 drawOrder;
  u16 extraFlags;
  u16 inherit;
};
static_assert(sizeof(SefSequenceEntry) == 16);

// A line record (16 bytes of the effect file).
struct SefLineRecord {
  u16 tableA, tableB;
  f32 motionFactor;
  f32 heightOffset;
  s16 motionParameter;
  u16 fall;
};
static_assert(sizeof(SefLineRecord) == 16);

// The 16 bytes before a track's keys.
struct SefTrackHead {
  f32 x, y, z;
  u16 code0, code1;  // head words 6 and 7
};
static_assert(sizeof(SefTrackHead) == 16);

// Table A tracks and table B's tracks in the instance's order.
enum : s32 { SEF_A_START, SEF_A_START_RANGE, SEF_A_TARGET, SEF_A_TARGET_RANGE, SEF_A_DIRECTION, SEF_A_PER_BURST,
             SEF_A_INTERVAL, SEF_A_TRACKS };
enum : s32 { SEF_B_SCALE, SEF_B_ROTATION, SEF_B_COLOUR, SEF_B_ALPHA, SEF_B_TURN, SEF_B_PART, SEF_B_SPEED, SEF_B_TRACKS };

struct SefFrameDescriptor {
  f32 width, height;
  const void *image;
  const void *clut;
  u32 tex0[2];
  f32 time;
  u16 flags;
  u16 kind;
};
static_assert(sizeof(void *) != 4 || sizeof(SefFrameDescriptor) == 32, "descriptor size");

struct alignas(16) SefLineData {
  ZglMatrix matrix;
  ZglVector emission;
  ZglVector target;
  ZglVector direction;
  ZglVector randomOffset;
  ZglVector position;
  ZglVector anchorMotion;
  SefVectorCursor startOffset;
  f32 speedSpread;
  SefVectorCursor targetOffset;
  s16 directionCode;
  u32 constantFlags;
  SefVectorCursor startRange;
  SefVectorCursor targetRange;
  SefFloatCursor perBurst;
  SefFloatCursor interval;
  SefTrack tracksA[SEF_A_TRACKS];
  const SefTrackHead *headsA[SEF_A_TRACKS];  // null: no track
  const u8 *animation;
  u32 drift[4];
  SefFrameDescriptor frames[SEF_TEXTURE_FRAMES];
  SefFrameDescriptor secondLayer[SEF_SECOND_LAYER_FRAMES];
  SefTrack tracksB[SEF_B_TRACKS];
  const SefTrackHead *headsB[SEF_B_TRACKS];
  s16 life;
  s16 lifeJitter;
  f32 motionFactor;
  f32 heightOffset;
  f32 remaining;  // negative: expired
  f32 age;
  s16 particles[SEF_INSTANCE_PARTICLES];
  s16 lastBurst;
  s16 slotCursor;
  u16 flags;
  u16 liveCount;
  s16 motionParameter;
  s16 inheritedCode;
  s8 parentSlot;
  u8 lifeByte;
  s16 frameCount;  // texture frames of the animation table
  s32 inUse;       // 32 while taken
  u8 clampLogged;  // a count of its data was clamped, logged once
};

struct alignas(16) SefParticle {
  SefParticleFrame frame;    // draw matrix, rotations, scale, position, angles
  SefParticleMotion motion;  // position, velocities, direction, target, age
  ZglVector startRotation[3];
  ZglVector scaleBase;
  ZglVector colourBase;
  ZglVector linkedPosition;
  ZglVector lastMotion;
  ZglVector drift;
  ZglVector partOffset;
  s32 colour[4];
  s32 sampledColour[4];
  SefVectorCursor scaleCursor;
  SefVectorCursor rotationCursor;
  SefVectorCursor directionCursor;
  SefVectorCursor colourCursor;
  SefVectorCursor partCursor;
  SefFloatCursor turn;
  SefFloatCursor speed;
  SefFloatCursor alpha;
  f32 rate;
  f32 remaining;
  f32 startAngle;
  f32 frameTime;
  s32 textureFrame;
  const SefFrameDescriptor *descriptor;
  const SefFrameDescriptor *secondDescriptor;
  s16 parent;  // particle index, -1 none
  u16 alphaHead;
  u32 flags;
};

// The ring's take and put positions and the free indices.
struct SefPtAllocator {
  s32 take, put;
  s16 free[SEF_PARTICLE_COUNT];
};

// What the debug log and the tests read of one frame's work.
struct SefDataCounters {
  s32 instancesStarted;
  s32 particlesEmitted;
  s32 refusals;  // particles the ring or a slot table refused
};

extern "C" {
extern SefLineData sefLineDataPool[SEF_LINE_DATA_COUNT];
extern SefParticle sefParticles[SEF_PARTICLE_COUNT];
extern SefPtAllocator _ptAlloc;
extern s32 sefParentLine;
extern s32 sefLinkedPointHandle;
extern s32 sefLinkedPartIndex;
extern ZglVector sefLinkedPositionVector;
extern s32 sefLineFlag4000Count;
extern SefDataCounters sefDataCounters;

s32 sefExecEffectData(SefLine *line, s32 frame);
void sefInitEffectData(SefLine *line, const void *sequence, s32 startFrame);
SefLineData *sefAllocEffectData(SefLine *line, s32 drawOrder);
void sefFreeEffectData(SefLine *line, s32 slot);
void sefDestroyEffectData(SefLine *line);

SefLineData *sefAllocLineData(void);
void sefFreeLineData(s32 index);
s32 sefAllocLocalData(SefLineData *instance);
void sefFreeLocalData(SefLineData *instance, s32 slot);
void sefDestroyLocalData(SefLineData *instance);
s32 sevAllocPtAllocator(void);
void sevFreePtAllocator(s32 index);
void sevInitPtAllocator(void);

s32 sefInitLineData(SefLineData *instance, s32 delay, s32 endFrame, const SefLineRecord *lineRecord, s32 parent,
                    s32 keepChildren, s32 extraFlags);
s32 sefExecLineData(SefLineData *instance);
void sefExecLineGlobalData(SefLineData *instance, f32 age);
s32 sefCreateParticle(SefLineData *instance, s32 parentParticle);
s32 sefExecLineLocalData(SefLineData *instance, f32 age);
s32 sefAnalyzeAnim(SefLineData *instance);
void sefApplySlotFlags(s32 select, u32 bits, s32 set);

SefParticle *sevGetPtAllocator(s32 i);
SefParticle *sevGetPtAllocator2(s32 i);
SefParticle *sefGetParentLine(s32 line, s32 i);
SefLineData *sefGetLineAdr(s32 i);
void sefClearLineDataRecords(void);
}

// Whether `bytes` at `p` may be read: inside the loaded bytes of the effect
// resource record holding p; a p in no record (the program's own tables)
// always may.
bool sef_data_readable(const void *p, u32 bytes);
// base + 2 x entry `index` of `offsets` when the entry and `need` bytes
// there lie inside the item holding base; null for 0, 0xFFFF or outside.
const void *sef_data_at(const void *base, const void *offsets, s32 index, u32 need);

// The record's 32 lines.
SefLine *sef_record_lines(EffectScheduler *record);
// Every line of the record run for its frame: the count still active.
s32 sef_data_run_lines(EffectScheduler *record, s32 frame);
// The record's lines from its effect table (10-byte entries: start frame,
// data offset, line flags, link byte, signal byte; a negative start frame
// ends it), its old lines' instances freed first.
void sef_data_load_lines(EffectScheduler *record);
void sef_data_release_lines(EffectScheduler *record);
// Every instance and particle free (the engine's work tables cleared).
void sef_data_reset(void);
// Instances in use, for the mode logs.
s32 sef_data_instances_used(void);
// The frame's counters zeroed (the step does so before its records run).
void sef_data_frame_begin(void);

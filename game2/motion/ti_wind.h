// Wind: four directional and four point winds whose strengths sweep between
// a minimum and a maximum, moving the dynamics nodes of every actor; set by
// the effects' wind key sequences (four slots, one per table index) or by
// the scene collision data's wind curves.
#pragma once
#include "game2/effect/sdv_seq.h"
#include "game2/motion/ti_mrpackage.h"

enum : u32 { TI_WIND_ENABLED = 1u << 0, TI_WIND_UNBOUNDED = 1u << 1, TI_WIND_MAX = 4 };

struct TiWindDir {
  u32 flags;
  u32 reserved04[3];
  f32 direction[4];  // unit, w 1
  f32 force[4];      // direction x strength x 0.1
  f32 position[4];
  f32 strength, sweep, speed, minimum, maximum, radius;
  u32 reserved58[2];
};
static_assert(sizeof(TiWindDir) == 96);

struct TiWindPoint {
  u32 flags;
  u32 reserved04[3];
  f32 position[4];
  u32 reserved20;
  f32 force;  // strength x 0.1
  f32 strength, sweep, speed, minimum, maximum, radius;
};
static_assert(sizeof(TiWindPoint) == 64);

struct TiWindSlot {
  s32 owner;  // 0: free
  s16 id;
  s16 kind;  // 0 directional, else point
};

extern "C" {
extern TiWindDir tiWindDirTable[TI_WIND_MAX];
extern TiWindPoint tiWindPointTable[TI_WIND_MAX];
extern TiWindSlot tiWindSlots[TI_WIND_MAX];

// Setters: an index above 3 is reported and writes nothing.
void tiWindDirSetEnabled(u32 num, s32 on);
void tiWindPointSetEnabled(u32 num, s32 on);
void tiWindDirSetDirection(u32 num, f32 x, f32 y, f32 z);
void tiWindDirSetPosition(u32 num, const f32 *v);
void tiWindPointSetPosition(u32 num, const f32 *v);
// A new speed starts the sweep upwards; the same speed changes nothing.
void tiWindDirSetSpeed(u32 num, f32 speed);
void tiWindPointSetSpeed(u32 num, f32 speed);
void tiWindDirSetRange(u32 num, f32 minimum, f32 maximum);
void tiWindPointSetRange(u32 num, f32 minimum, f32 maximum);
void tiWindDirSetRadius(u32 num, f32 radius, s32 unbounded);
void tiWindPointSetRadius(u32 num, f32 radius, s32 unbounded);
TiWindDir *tiWindDirGet(u32 num);
TiWindPoint *tiWindPointGet(u32 num);

void tiWindClearTables(void);
void tiWindDisableAll(void);
void tiWindAdvanceAll(void);
// Every enabled wind moves the state's position (directional 0-3, then
// point 0-3), scaled by the node's wind factor and the state's gust.
void tiWindApplyAll(const void *node, TiDynamicsNode *state);
void tiWindDirAdvance(TiWindDir *wind);
void tiWindPointAdvance(TiWindPoint *wind);
void tiWindDirApply(const TiWindDir *wind, const void *node, TiDynamicsNode *state);
void tiWindPointApply(const TiWindPoint *wind, const void *node, TiDynamicsNode *state);

// The scene collision data's wind curves at `time`.
void tiWindAnimUpdate(f32 time);
void tiWindAnimApplyDir(u32 num, const void *block, f32 time);
void tiWindAnimApplyPoint(u32 num, const void *block, f32 time);

s32 tiWindAcquireSlot(s32 owner, s32 id, s32 kind);
s32 tiWindFindSlot(s32 owner, s32 id);
// Owner 0 releases every slot.
void tiWindReleaseSlots(s32 owner, s32 id);
void tiWindClearFirstSlot(void);
void tiWindResetSlots(void);
// One frame of a wind key sequence of `owner`'s effect `id`.
void tiWindUpdateKeyframes(SdvSeq *seq, s32 owner, s32 id);
}

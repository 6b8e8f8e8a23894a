// Water surfaces carried in pxy models: the "WAT " block with its grids,
// the wave simulation (TiWatSim), their drawing through the water
// microprogram (TiWater) and the development test scene.
//
// A block is model data: before each use its counts, sizes and buffer
// offsets are checked against the model's span; a bad block is not
// registered and is logged once.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct PxyModel;
struct ZorvActor;
struct sCamera;

enum : u32 {
  TI_WATER_MAGIC = 0x20544157,  // "WAT "
  TI_WATER_MAX_SUBS = 64,
  TI_WATER_MAX_SIDE = 256,  // columns or rows of one grid
  TI_WATER_DRAW_DEPTH = 0x2,
  TI_WATER_DRAW_SURFACE = 0x4,
  TI_WATER_INITIALISED = 0x100,
};

struct TiWaterItem {
  u32 flags;
  u32 cellCount;
  u32 columns;
  u32 rows;
  f32 translation[4];
  f32 rotation[4];  // only [1], about y, is used
  f32 scale[4];
  f32 origin[4];    // only x and z are used
  f32 cellSize;
  f32 waveSpeed;
  f32 dropDepth;
  f32 reserved5C;
  f32 brightness[2];
  f32 *heightA;  // run time: the current heights
  f32 *heightB;
  u32 offsetA, offsetB, offsetMask, offsetNormals;  // from the block start
  u32 reserved80;
  u8 *blockStart;  // run time
  u32 reserved88[2];
  ZglMatrix matrix;   // run time: local to world
  ZglMatrix inverse;  // run time
};
static_assert(sizeof(TiWaterItem) == 272);
static_assert(offsetof(TiWaterItem, translation) == 16);
static_assert(offsetof(TiWaterItem, rotation) == 32);
static_assert(offsetof(TiWaterItem, scale) == 48);
static_assert(offsetof(TiWaterItem, origin) == 64);
static_assert(offsetof(TiWaterItem, cellSize) == 80);
static_assert(offsetof(TiWaterItem, brightness) == 96);
static_assert(offsetof(TiWaterItem, heightA) == 104);
static_assert(offsetof(TiWaterItem, offsetA) == 112);
static_assert(offsetof(TiWaterItem, offsetNormals) == 124);
static_assert(offsetof(TiWaterItem, blockStart) == 132);
static_assert(offsetof(TiWaterItem, matrix) == 144);
static_assert(offsetof(TiWaterItem, inverse) == 208);

struct TiWaterBlock {
  u32 magic;
  u32 reserved4;
  u32 count;
  u32 reservedC;
  TiWaterItem items[1];  // `count` of them
};
static_assert(offsetof(TiWaterBlock, items) == 16);

extern "C" {
extern TiWaterBlock *tiWaterSubList[TI_WATER_MAX_SUBS];
extern s32 tiWaterSubCount;
extern s32 tiWatSimRainCountdown;
extern s32 tiWatSimCursorRow, tiWatSimCursorCol;
extern ZglVector tiWatSimSourcePos, tiWatSimSecondSourcePos;
extern const u128 tiWaterSurfaceGridHeader, tiWaterDepthGridHeader;
extern u128 tiWaterStateTemplate[15];

// The renderer's per-frame entry for a model whose header names a block.
void tiWaterObjectUpdate(PxyModel *model, s32 freeze);
s32 tiWaterRegisterSub(TiWaterBlock *block);
void tiWaterStepSub(TiWaterBlock *block);
// The renderer's draw callback: camera 0 only.
void tiWaterDrawAll(s32 camera);
void tiWaterDrawItem(TiWaterItem *item);
void tiWaterSendStateTemplate(void);

// Simulation.
void tiWatSimUpdate(TiWaterItem *item);
void tiWatSimAdvance(s32 unused, TiWaterItem *item);
void tiWatSimComputeNormals(TiWaterItem *item);
void tiWatSimStepRain(TiWaterItem *item);
void tiWatSimDisturbAt(TiWaterItem *item, const ZglVector *world);
void tiWatSimDisturbAll(TiWaterBlock *block, const ZglVector *world);
void tiWatSimRandomizeItem(TiWaterItem *item, s32 range);
void tiWatSimRandomizeAll(TiWaterBlock *block, s32 range);
// A grid without interior cells is left alone.
void tiWatSimPadDrop(TiWaterItem *item);
void tiWatSimStoreSourcePos(const ZglVector *v);
void tiWatSimStoreSecondSourcePos(const ZglVector *v);
u32 tiWatSimAlloc(u32 *cursor, u32 size);
u32 tiWatSimAllocAligned16(u32 *cursor, u32 size);
void tiWatSimSwapWords(u32 *a, u32 *b);
// The direction of (x, y) in [0, 2 pi).
f32 tiWaterVectorAngle(f32 x, f32 y);

// The development test scene.
void tiWaterInitStudio(void);
void tiWaterSceneLoop(void);
void tiWaterUpdateSource(ZorvActor *actor);
void tiWaterSetEffectMode(void);
void tiWaterDebugReset(void);
void tiWaterDebugUpdate(void);
void tiWaterDebugDrawParams(void);
void tiWaterCameraPadControl(sCamera *camera);
void tiWaterCameraPadControlFine(sCamera *camera);
}

// Whether the block `offset` bytes into a model that may reach `reach`
// bytes is whole: null when it is, else why not.
const char *ti_water_block_fault(const u8 *model, u32 reach, u32 offset);
// Forgets the blocks refused and told, the registered list and the rain.
void ti_water_reset_for_tests(void);

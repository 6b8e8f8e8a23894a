// The encounter transition (the field's last picture swirled while the
// battle loads, then unwound as the battle scene grows from its centre) and
// the full-screen fades, as battle objects.
#pragma once
#include <cstddef>

#include "game1/battle/battle_obj.h"
#include "game1/battle/presentation/gr.h"
#include "platform/console/types.h"

// A fade object's own words: level 0 (black) to 128, step, delay.
struct sFadeWork {
  s32 level, step, delay;
};

inline sFadeWork *fade_work(sTask *fade) { return (sFadeWork *)obj_task(fade)->own; }

enum : s32 { ENC_SWIRL = 0, ENC_CLOSE = 1, ENC_DONE = 2 };

// The swirl's work area in console memory: a grid of 65 x 65 vertices
// (column-major) and one textured quad per cell (row-major).
constexpr s32 ENC_GRID = 65, ENC_CELLS = 64, ENC_QUADS = ENC_CELLS * ENC_CELLS, ENC_RINGS = 65;
constexpr u32 ENC_GRID_AT = 0x1D9E000u, ENC_QUADS_AT = 0x1DBF840u;

struct sEncVertex {
  f32 x, y, z, w;
  s32 ring;  // distance from the grid's nearest edge
  u8 spare[12];
};
static_assert(sizeof(sEncVertex) == 32);

struct alignas(16) sEncQuad {
  u16 draw;  // 1: drawn
  u16 ring[4];
  u16 spare[3];
  ZglVector grid[4];
  sGrPolyFT4 poly;  // screen positions, colour, texels
};
static_assert(offsetof(sEncQuad, grid) == 16);
static_assert(offsetof(sEncQuad, poly) == 80);
static_assert(sizeof(sEncQuad) == 192);

// The swirl object's own words.
struct sEncWork {
  s32 brightness;
  s32 size;  // the reveal rectangle's side
  s32 countdown;
};

extern "C" {
// 0 while a fade runs, 1 once the last one has finished.
extern s32 fadeFlag;
// The encounter swirl's command, angle and its step a frame, quads.
extern s32 encEffCmd;
extern f32 theta, thetaInc;
extern s32 encObjCnt;

// The fade object, or none.
sTask *fadeIn(s32 step, s32 delay);
sTask *fadeOut(s32 step, s32 delay);
s32 fadeEndChk(void);
s32 fadeInObj(sTask *fade);
s32 fadeOutObj(sTask *fade);
void fadeObjDraw(sTask *fade);
// At the next draw pass the picture shown is kept in the spare buffer.
void cfSnap(void);
// A one-shot object whose draw copies frame buffer `from` into `to`.
sTask *vramCopyObjCreate(s32 from, s32 to);
s32 vramCopyDummy(sTask *task);
void vramCopyObj(sTask *task);
void encEffObjInit(void);
s32 encEffObj(sTask *task);
void encEffObjDraw(sTask *task);
// A rotation about the screen's z axis.
void effCalcMatrix(ZglMatrix *out, f32 angle);
void encEnvMake(sGrGp *gp, s32 spare);
void encEffAppend(void);
void encEffVramCopy(s32 size);
}

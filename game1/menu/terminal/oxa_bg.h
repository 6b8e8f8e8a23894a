// The terminal's backdrop: the textured cube that turns slowly behind every
// section, and the opening dissolve that fades the captured field picture
// out from the centre of the screen to its edges.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "common/engine/task.h"
#include "platform/console/types.h"

struct sFontRender;

// The cube task's work in the block.
struct alignas(16) sOxaBgCubeWork {
  ZglVector translation;
  f32 rotation[3];
  f32 random[3];  // drawn at random and kept
  ZglVector scale;
  ZglMatrix place;
};
static_assert(sizeof(sOxaBgCubeWork) == 128);

// The cube task's own words.
enum : u8 { OXA_CUBE_NEW = 0, OXA_CUBE_RUNNING = 1, OXA_CUBE_ENDING = 99 };
struct sOxaBgCube {
  u8 state;
  u8 visible;
  u8 camera;
  u8 pad;
  u8 *texture;
  u8 *model;
  sOxaBgCubeWork *work;
};

struct sOxaInterface2 {
  u32 depth;
  u8 centre[4];  // red, green, blue, alpha
  u8 edge[4];
};
static_assert(sizeof(sOxaInterface2) == 12);

extern "C" {
// The dissolve's record (in the work block once placed there).
extern sOxaInterface2 *OxaInterface2;

u8 *OxaBgCubeInit(u8 *work);
s32 tskOxaBgCubeMain(sTask *task);
// With a work pointer the record goes there; either way the dissolve
// restarts. The end of the record, or null without a work pointer.
u8 *OxaInterface2Init(u8 *work);
void OxaInterface2Main(void);
void DrawOxaInterface2(sFontRender *state, u32 record);
}

// The cube's files did not load: it is not drawn this visit.
void oxa_bg_cube_missing(void);

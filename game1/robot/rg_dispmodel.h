// The base every drawable robot-game model embeds first: its placement,
// mode bits, transparency and brightness, and its display and destruct
// operations.
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

enum : u32 {
  RG_DISP_MODE_FOG = 1,
  RG_DISP_MODE_HIDE = 2,
  RG_DISP_MODE_ADD = 4,  // drawn with alpha 72 while see-through
  RG_DISP_MODE_MAP_CLIP = 8,
};

struct RgDispModel;
typedef void (*RgDispModelMethod)(RgDispModel *pDispModel);

struct RgDispModel {
  ZrgMatrix m_mLocal;
  u32 m_uMode;
  f32 m_fTransparent;
  f32 m_fBlight;
  RgDispModelMethod m_pDisplay;
  RgDispModelMethod m_pDestruct;
};
static_assert(sizeof(RgDispModel) == 96);

void InitRgDispModel(RgDispModel *pDispModel);
// Runs the destruct operation, then gives the record back to the normal heap.
void DisposeRgDispModel(RgDispModel *pDispModel);
// Calls the display operation unless the model is hidden.
void RgDispModelDisplay(RgDispModel *pDispModel);
void RgDispModelSetMode(RgDispModel *pDispModel, u32 uMode);
void RgDispModelResetMode(RgDispModel *pDispModel, u32 uMode);
void RgDispModelSetLocal(RgDispModel *pDispModel, const ZrgMatrix *pLocal);
void RgDispModelGetLocal(const RgDispModel *pDispModel, ZrgMatrix *pLocal);
void RgDispModelSetTransparent(RgDispModel *pDispModel, f32 fTransparent);
void RgDispModelSetBlight(RgDispModel *pDispModel, f32 fBlight);
f32 RgDispModelGetTransparent(const RgDispModel *pDispModel);  // 0 without a model

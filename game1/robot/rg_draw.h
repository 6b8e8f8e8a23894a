// The robot game's draw system: objects queue draw requests during a frame
// and the end-of-frame job draws them by priority into the studios their
// draw id names. Each screen studio has a view mirroring the engine's active
// camera of the same studio; the layout is one full screen or a left/right
// split.
#pragma once
#include <cstddef>

#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

enum : u32 { REQ_CAPA = 128, RG_DRAW_PRIORITIES = 7 };

struct RgDrawStudio;

struct RgDrawView {
  ZrgMatrix m_mView;      // the camera's projection and view
  ZrgVector m_avVec[2];   // the camera's position and rotation
  s32 m_anCode[2];        // (5, 6) studio 0, (7, 8) studio 1, once fetched
  RgDrawStudio *m_pStudio;
  s32 m_anRect[4];        // x0, y0, x1, y1
  ZrgVector m_vScale;     // clip space (after 1/w) to GS pixels
  ZrgVector m_vOffset;
};
static_assert(offsetof(RgDrawView, m_avVec) == 64);
static_assert(offsetof(RgDrawView, m_anCode) == 96);

struct RgDrawStudio {
  s32 m_nID;    // 0, 1, or -1 the global studio
  f32 *m_pFog;  // the draw system's seven fog values
  RgDrawView *m_pView;
};

typedef void (*RgDrawHandler)(void *pObject, RgDrawStudio *pStudio);
typedef void (*RgDrawJobHandler)(void *pObject);

struct RgDrawReqEntry {
  void *m_pObject;
  RgDrawHandler m_pHandler;
  RgDrawJobHandler m_pJob;
  s32 m_nPriority;
  s32 m_nDrawID;
};

struct RgDraw {
  s32 m_bActive;
  RgDrawReqEntry m_aReq[REQ_CAPA];
  u32 m_uReqNum;
  f32 m_afFog[7];  // four fog values, then the colour r, g, b
  RgDrawStudio m_inGlobal;
  RgDrawStudio *m_apStudio[2];  // none where the layout has no such screen
  u32 m_uStudioMask;
  s32 m_nFadeCount;
  // Where the screen studios and their views live while they exist.
  RgDrawStudio m_inStudioStore[2];
  RgDrawView m_inViewStore[2];
};

RgDraw *InstanceOfRgDraw(void);
// One screen over (0, 0, 512, 448); two side by side for two players. A
// screen whose engine camera is missing is not made (reported).
void RgDrawCreateDrawStudioFullScreen(RgDraw *pDraw);
void RgDrawCreateDrawStudioDouble(RgDraw *pDraw);
RgDrawStudio *RgDrawGetStudio(RgDraw *pDraw, s32 nIndex);
void RgDrawGetGlobalFog(const RgDraw *pDraw, f32 *pFog);
void RgDrawSetGlobalFog(RgDraw *pDraw, const f32 *pFog);
// The studio's view, refreshed from its engine camera first.
RgDrawView *RgDrawStudioGetView(RgDrawStudio *pStudio);
void RgDrawViewInit(RgDrawView *pView);
void RgDrawViewSetPosition(RgDrawView *pView, const ZrgVector *pPos);
void RgDrawViewSetRotateX(RgDrawView *pView, f32 fRot);
void RgDrawViewSetRotateY(RgDrawView *pView, f32 fRot);
void RgDrawViewSetRotateZ(RgDrawView *pView, f32 fRot);
int RgDrawViewIsPointInView(const RgDrawView *pView, const ZrgVector *pPoint, f32 fMargin);
void RgDrawViewGetScreenRect(const RgDrawView *pView, s32 *pRect);
// Queues a request for this frame's job; past 128 it is refused (reported).
void RgDrawReq(RgDraw *pDraw, void *pObject, RgDrawHandler pHandler, RgDrawJobHandler pJob, s32 nPriority,
               s32 nDrawID);
// Full light, the requests by priority 0-6, their job hooks, an empty queue.
void RgDrawJob(RgDraw *pDraw);
void RgDrawFadeOut(RgDraw *pDraw);
// Three frames of draw passes, then drawing stops.
void RgDrawFadeIn(RgDraw *pDraw);

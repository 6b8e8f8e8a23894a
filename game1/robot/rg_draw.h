// The robot game's draw system: objects queue draw requests during a frame
// and the end-of-frame job draws them by priority into the studios their
// draw id names. First form: the full-screen layout's studio 0 and the
// global studio, without the engine cameras behind them.
#pragma once
#include "platform/core/types.h"

enum : u32 { REQ_CAPA = 128, RG_DRAW_PRIORITIES = 7 };

struct RgDrawView;

struct RgDrawStudio {
  s32 m_nID;        // 0, 1, or -1 the global studio
  f32 *m_pFog;      // the draw system's seven fog values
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
  RgDrawStudio m_inStudio[2];
  s32 m_bStudio[2];  // which screen studios exist
  u32 m_uStudioMask;
  s32 m_nFadeCount;
};

RgDraw *InstanceOfRgDraw(void);
void RgDrawCreateDrawStudioFullScreen(RgDraw *pDraw);
RgDrawStudio *RgDrawGetStudio(RgDraw *pDraw, s32 nIndex);
// Queues a request for this frame's job; past 128 it is refused (reported).
void RgDrawReq(RgDraw *pDraw, void *pObject, RgDrawHandler pHandler, RgDrawJobHandler pJob, s32 nPriority,
               s32 nDrawID);
// Draws the frame's requests by priority 0-6, runs their job hooks, empties
// the queue.
void RgDrawJob(RgDraw *pDraw);

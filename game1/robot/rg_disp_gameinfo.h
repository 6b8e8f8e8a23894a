// The lock-on marker drawn over the opponent in a view: it grows when the
// host robot sees its target, shrinks where it was last placed when sight is
// lost, points to an off-screen target and shows which weapons are ready.
#pragma once
#include "game1/robot/zrg_paint2d.h"

struct RgRobot;
struct RgBxx;

enum : s32 {
  RG_DISP_LOCK_SHOWN = 0,
  RG_DISP_LOCK_LOSING = 1,
  RG_DISP_LOCK_HIDDEN = 2,
  RG_DISP_LOCK_APPEARING = 3,
};

struct RgDispGameInfo {
  RgRobot *m_pHost;  // whose view
  RgRobot *m_pSub;   // the followed opponent
  ZrgPaint2D *m_pPaint;  // owned, priority 4
  RgBxx *m_pTex;
  ZrgPaint2DResult m_inResult;
  f32 m_fScale;  // 0-1, also the visibility
  s32 m_nLockStat;
  s32 m_nDrawID;  // -2 both studios
  f32 m_fSpin;
  f32 m_fPulse;
};

RgDispGameInfo *CreateRgDispGameInfo(RgBxx *pTex);
void DisposeRgDispGameInfo(RgDispGameInfo *pInfo);
void RgDispGameInfoSetHostRobot(RgDispGameInfo *pInfo, RgRobot *pRobot);
void RgDispGameInfoSetSubRobot(RgDispGameInfo *pInfo, RgRobot *pRobot);
void RgDispGameInfoSetStudio(RgDispGameInfo *pInfo, s32 nDrawID);
void RgDispGameInfoPassTime(RgDispGameInfo *pInfo, f32 fTime);
void RgDispGameInfoDisplay(RgDispGameInfo *pInfo);

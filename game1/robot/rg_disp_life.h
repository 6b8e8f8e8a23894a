// The battle's top board: both life bars, the clock, the robots' name
// plates and the win marks with the newest one blinking.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct RgFont;
struct RgGauge;
struct RgRobot;
struct ZrgPaint2D;

struct RgDispLife {
  RgBxx *m_pTex;
  RgFont *m_pTimeFont;
  const RgBxxPic *m_pUpper, *m_pLower;
  const RgBxxPic *m_pNameSheet;
  RgRobot *m_apRobot[2];
  RgGauge *m_apLife[2];
  const RgBxxPic *m_apWin[2][3];  // per side, 0-2 wins
  const RgBxxPic *m_apWinFrame[2];
  f32 m_fClock;  // seconds
  ZrgPaint2D *m_pPaint;  // owned, priority 4
  s32 m_bVsMode;
  s32 m_anWin[2];
  u32 m_uBlink;  // bit i: side i's newest mark blinks
  f32 m_fBlinkTime;
};

RgDispLife *CreateRgDispLife(RgBxx *pTex, RgFont *pTimeFont);
void DisposeRgDispLife(RgDispLife *pDisp);
void RgDispLifeSetRobot(RgDispLife *pDisp, RgRobot *pRobot1, RgRobot *pRobot2);
// Negative values are ignored.
void RgDispLifeSetTimer(RgDispLife *pDisp, f32 fSec);
void RgDispLifeSetWin(RgDispLife *pDisp, s32 nWin1, s32 nWin2, u32 uBlink);
void RgDispLifeSetVsMode(RgDispLife *pDisp, s32 bVs);
void RgDispLifePassTime(RgDispLife *pDisp, f32 fTime);
void RgDispLifeDisp(RgDispLife *pDisp);

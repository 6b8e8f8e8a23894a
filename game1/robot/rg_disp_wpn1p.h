// The one-screen weapon panel: the three slots' names, ammunition and gauges,
// the dash gauge and the speed.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct RgFont;
struct RgGauge;
struct RgRobot;
struct RgWeapon;
struct ZrgPaint2D;

struct RgDispWpn1PSlot {
  RgBxx *m_pTex;
  RgWeapon *m_pWeapon;
  s32 m_nSlot;
  RgGauge *m_pGauge;  // owned
};

struct RgDispWpn1P {
  RgRobot *m_pRobot;
  RgDispWpn1PSlot m_aSlot[3];  // left, right, back
  const RgBxxPic *m_pBoardA, *m_pBoardB, *m_pBoost, *m_pMph;
  RgFont *m_pBulletFont;
  RgFont *m_pNameFont;
  RgFont *m_pTimeFont;
  RgGauge *m_pDash;  // owned
  ZrgPaint2D *m_pPaint;  // owned, priority 4
};

RgDispWpn1P *CreateRgDispWpn1P(RgBxx *pTex);
void DisposeRgDispWpn1P(RgDispWpn1P *pDisp);
void RgDispWpn1PSetRobot(RgDispWpn1P *pDisp, RgRobot *pRobot);
void RgDispWpn1PPassTime(RgDispWpn1P *pDisp, f32 fTime);
void RgDispWpn1PDisp(RgDispWpn1P *pDisp);

// The split-screen weapon panels: per player, the three weapons' names and
// ammunition and the dash gauge, each in its own half of the screen.
#pragma once
#include "platform/console/types.h"

struct RgBxx;
struct RgBxxPic;
struct RgFont;
struct RgGauge;
struct RgRobot;
struct RgWeapon;
struct ZrgPaint2D;

struct RgDispWpn2PWep {
  RgWeapon *m_pWeapon;
  s32 m_nSlot;  // -1 none
};

struct RgDispWpn2PPlayer {
  RgRobot *m_pRobot;
  ZrgPaint2D *m_pPaint;  // owned; draw id 0 or 1
  RgDispWpn2PWep m_aWep[3];
  s32 m_nLeft;  // 8 or 264
  RgGauge *m_pDash;  // owned
  const RgBxxPic *m_pBoardA, *m_pBoardB, *m_pBoost;
};

struct RgDispWpn2P {
  RgDispWpn2PPlayer m_aPlayer[2];
  const RgBxxPic *m_pWpnAll;
  RgFont *m_pBulletFont;
};

RgDispWpn2P *CreateRgDispWpn2P(void);
void DisposeRgDispWpn2P(RgDispWpn2P *pDisp);
void RgDispWpn2PSetRobot(RgDispWpn2P *pDisp, RgRobot *pRobot1, RgRobot *pRobot2);
void RgDispWpn2PPassTime(RgDispWpn2P *pDisp, f32 fTime);
void RgDispWpn2PDisp(RgDispWpn2P *pDisp);

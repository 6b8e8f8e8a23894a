// One fighter of a battle: the robot built from a player essence with its
// geometries, actor, sound and weapons, the five collision groups the battle
// tests against each other, the controller that drives it and the camera
// that follows it.
#pragma once
#include "game1/robot/zrg_math.h"

struct RgRobot;
struct RgRobotSpec;
struct RgRobotControl;
struct RgGeomGroup;
struct RgCamera;
struct RgWeaponEss;

struct RgPlayerEssence {
  ZrgVector m_vPos;
  ZrgVector m_vDir;
  const RgRobotSpec *m_pSpec;  // null: the robot's default
  const RgWeaponEss *m_apWeapon[3];  // left, right, back
  const RgWeaponEss *m_apSpare[3];
  s32 m_nCharID;  // -1 none
};

struct RgPlayer {
  RgRobot *m_pRobot;
  RgRobotControl *m_pControl;
  RgGeomGroup *m_pBodyGeoms;
  RgGeomGroup *m_pShotGeoms;
  RgGeomGroup *m_pAtkGeoms;
  RgGeomGroup *m_pEyeGeoms;
  RgGeomGroup *m_pAdvGeoms;
  RgCamera *m_pCamera;  // not owned
};

void InitRgPlayerEssence(RgPlayerEssence *pDat);
RgPlayer *CreateRgPlayer(const RgPlayerEssence *pDat);
void DisposeRgPlayer(RgPlayer *pPlayer);
// Takes ownership, disposing the previous controller.
void RgPlayerSetControl(RgPlayer *pPlayer, RgRobotControl *pControl);
// The camera the player reports its actions to; the robot gets a new sound driver.
void RgPlayerSetTraceCamera(RgPlayer *pPlayer, RgCamera *pCamera);
void RgPlayerSetLightCost(RgPlayer *pPlayer);
RgRobot *RgPlayerGetRobot(const RgPlayer *pPlayer);
RgGeomGroup *RgPlayerGetBodyGeoms(const RgPlayer *pPlayer);
RgGeomGroup *RgPlayerGetShotGeoms(const RgPlayer *pPlayer);
RgGeomGroup *RgPlayerGetAtkGeoms(const RgPlayer *pPlayer);
RgGeomGroup *RgPlayerGetEyeGeoms(const RgPlayer *pPlayer);
RgGeomGroup *RgPlayerGetAdvGeoms(const RgPlayer *pPlayer);
// The controller's job, then the camera's actions from the robot's last frame.
void RgPlayerControl(RgPlayer *pPlayer);
void RgPlayerPassTime(RgPlayer *pPlayer, f32 fTime);
void RgPlayerDisp(RgPlayer *pPlayer);

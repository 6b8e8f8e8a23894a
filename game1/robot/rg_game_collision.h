// The game collision list: the pairs of groups tested once a frame, first
// added first, each with its sides' callbacks.
#pragma once
#include "game1/robot/rg_geom_group.h"

struct RgGameCollision {
  RgVector *m_pList;  // copies of the pairs, capacity 16
};

RgGameCollision *CreateRgGameCollision(void);
void DisposeRgGameCollision(RgGameCollision *pGameColi);
// Stores a copy when both groups are set; a pair missing a group is left out.
void RgGameCollisionAdd(RgGameCollision *pGameColi, const RgGeomGroupColiArg *pArg);
void RgGameCollisionClear(RgGameCollision *pGameColi);
void RgGameCollisionJob(RgGameCollision *pGameColi);
u32 RgGameCollisionGetSize(const RgGameCollision *pGameColi);

// Handlers the battle registers for its pairs; each element's parent is its
// game object.
// Robot bodies against each other: body attacks (status flag 0x400 with the
// damage the robot's stats give) and body pushes (0x100) tell the other robot.
void RgHandlerRobotVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo);
// A robot's advance sphere against the stage.
void RgHandlerRobotAdvVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo);
// Robot bodies against the stage: the robot hears of the floor or wall, and
// a background object it runs into is rammed with weight x 0.5 x speed^2,
// taken as the body moved into it.
void RgHandlerRobotVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo);
// Camera spheres against the stage: a background object the camera touches
// hides (for 0.5 s after the last touch).
void RgHandlerCameraVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo);
// Shot spheres against robot bodies and against the stage: the shot is told
// of the robot or stage object (none for a plain part) at the contact point.
void RgHandlerShotVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo);
void RgHandlerShotVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo);
// Melee hit balls against robot bodies and against the stage: the weapon is
// told of the robot (never its own) or stage object at the contact point.
void RgHandlerWeaponVsRobot(RgGeom *pGeom, RgGeomColiInfo *pInfo);
void RgHandlerWeaponVsBG(RgGeom *pGeom, RgGeomColiInfo *pInfo);

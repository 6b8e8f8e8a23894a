// Geometry groups: lists of elements playing one role (a player's shots,
// weapon spheres or bodies, the stage, the cameras) that are tested against
// each other group by group. A group does not own its elements; those it
// made leave it when freed.
#pragma once
#include "game1/robot/rg_geom_collision.h"

struct RgVector;
struct RgColiData;
struct RgGeomPoint;
struct RgGeomBall;
struct RgGeomRobot;
struct RgGeomPoly;
struct RgGeomTray;

struct RgGeomGroup {
  RgVector *m_pList;  // capacity 128
};

typedef void (*RgGeomNoHitFunc)(RgGeom *pGeom, RgGeomColiInfo *pNull);

struct RgGeomGroupColiArg {
  RgGeomGroup *m_pGroup1;  // A of every pair
  RgGeomColiFunc m_pFunc1;
  RgGeomNoHitFunc m_pNoHitFunc1;
  RgGeomGroup *m_pGroup2;  // B of every pair
  RgGeomColiFunc m_pFunc2;
  RgGeomNoHitFunc m_pNoHitFunc2;
};
static_assert(sizeof(RgGeomGroupColiArg) == 24);

RgGeomGroup *CreateRgGeomGroup(void);
// Its elements live on, detached from it.
void DisposeRgGeomGroup(RgGeomGroup *pGroup);

// Elements made, listed and owned by pParent; freed with RgGeomFree (or
// RgGeomGroupDisposeElm) they leave the group.
RgGeomPoint *RgGeomGroupCreatePoint(RgGeomGroup *pGroup, void *pParent);
RgGeomBall *RgGeomGroupCreateBall(RgGeomGroup *pGroup, void *pParent);
RgGeomRobot *RgGeomGroupCreateRobot(RgGeomGroup *pGroup, void *pParent);
RgGeomPoly *RgGeomGroupCreatePoly(RgGeomGroup *pGroup, void *pParent, RgColiData *pData);
RgGeomTray *RgGeomGroupCreateTray(RgGeomGroup *pGroup, void *pParent);
RgGeomTray *RgGeomGroupCreatePiller(RgGeomGroup *pGroup, void *pParent);
void RgGeomGroupDisposeElm(RgGeomGroup *pGroup, RgGeom *pElm);

// An element is listed at most once (a second add is reported and lists it
// twice); removing takes every occurrence.
void RgGeomGroupAddElm(RgGeomGroup *pGroup, RgGeom *pElm);
void RgGeomGroupRemoveElm(RgGeomGroup *pGroup, RgGeom *pElm);
u32 RgGeomGroupGetSize(const RgGeomGroup *pGroup);
RgGeom *RgGeomGroupGetElm(const RgGeomGroup *pGroup, u32 uIndex);
void RgGeomGroupDebugDisp(RgGeomGroup *pGroup);

void InitRgGeomGroupColiArg(RgGeomGroupColiArg *pArg);
// Every element of group 2 against every element of group 1; when nothing
// touched, the no-hit callbacks hear of every element.
void RgGeomGroupCollision(RgGeomGroupColiArg *pArg);

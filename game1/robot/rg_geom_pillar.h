// Pillars: upright static boxes that keep things out; a tray record of
// kind 5, placed and sized through the tray calls.
#pragma once
#include "game1/robot/rg_geom_tray.h"

typedef RgGeomTray RgGeomPillar;

// Null when the heap has no room.
RgGeomPillar *CreateRgGeomPillar(void);
void InitRgGeomPillar(RgGeomPillar *pPillar);

struct RgGeomBall;

struct RgGeomPillarCheckResult {
  ZrgVector m_vContact;  // world
  ZrgVector m_vCorrect;  // the position put against the box, world
  ZrgVector m_vNormal;   // unit, out of the box, world
};

// A robot's sphere against the box (no height limit). 1 on contact.
int RgGeomPillarCheckBall(const RgGeomPillar *pPillar, const RgGeomBall *pBall, RgGeomPillarCheckResult *pOut);
// The ball's centre from its previous position to its position against the
// box grown by the radius; *pOut the entry point (world). 1 on contact.
int RgGeomPillarCheckPoint(const RgGeomPillar *pPillar, const RgGeomBall *pBall, ZrgVector *pOut);

// In the x-z plane: whether segment p1-p2 meets p3-p4 (end points count),
// and the side of c-d's direction a-b turns to (-1, 0, +1).
bool CheckIntersect(const ZrgVector *p1, const ZrgVector *p2, const ZrgVector *p3, const ZrgVector *p4);
int CheckSlope(const ZrgVector *a, const ZrgVector *b, const ZrgVector *c, const ZrgVector *d);

// Pillars: upright static boxes that keep things out; a tray record of
// kind 5, placed and sized through the tray calls.
#pragma once
#include "game1/robot/rg_geom_tray.h"

typedef RgGeomTray RgGeomPillar;

// Null when the heap has no room.
RgGeomPillar *CreateRgGeomPillar(void);
void InitRgGeomPillar(RgGeomPillar *pPillar);

// Until the map pass draws the scene's objects, the demo disc's box stands
// at the field's origin before a camera placed by hand: read once from the
// disc, submitted every frame.
#pragma once
#include "platform/console/types.h"

// The box's file on the disc.
constexpr const char *MAP_STAND_IN_PATH = "MODEL/BOX.PXY";

extern "C" {
// Submits the stand-in (reading it the first time); nothing on a disc
// without it (said once).
void mapStandInDraw(void);
}


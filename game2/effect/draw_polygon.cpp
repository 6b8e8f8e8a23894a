#include "game2/effect/draw_polygon.h"

#include "platform/console/log.h"

s32 svPolygonAxesMode;
s32 svPolygonClipFlag;

// The clipper is not here yet: such sprites are not drawn.
void svDrawPolygonItem(SefParticle *, const ZglVector *) { PC_STUB("sef", "svDrawPolygonItem"); }

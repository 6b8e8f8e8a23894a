// The map: its per-frame object pass and its drawing.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The frame's pass over the map objects.
void DispMapObject(void);
// The map and its objects drawn for the frame.
void mapObjectsDraw(void);
// Makes `map` the current map; `reload` 1 frees the old one's blocks first.
void mapResourceSwitch(s32 map, s32 reload);
}

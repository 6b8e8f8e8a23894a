// The map: its per-frame object pass and its drawing.
#pragma once

extern "C" {
// The frame's pass over the map objects.
void DispMapObject(void);
// The map and its objects drawn for the frame.
void mapObjectsDraw(void);
}

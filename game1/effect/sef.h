// The effect system's calls that the engine makes.
#pragma once

extern "C" {
// Draws the running 3D effects into the current frame packet.
void sefDrawEffect3D(void);
}

// The effect system's calls that the engine and the model renderer make.
#pragma once

extern "C" {
// Draws the running 3D effects into the current frame packet.
void sefDrawEffect3D(void);
// The effects' model pass, from inside the model flush.
void sefDrawEffect(void);
}

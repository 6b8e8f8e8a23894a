// The model screen filters as the draw-list flush and the entry call them.
#pragma once
#include "game1/engine/camera.h"

struct NmlLayout;

extern "C" {
// Copies the frame at `frame_base` (pages) into the filter buffer.
void nmlFilterSetFrameToBuffer(u32 frame_base);
// Every pixel's alpha of the draw buffer becomes 1 (bit 7 clear).
void nmlFilterSetFrameAlphaClear(void);
// Draws the filters the layout's filter kind asks for.
void nmlFilterSetPacket(NmlLayout *layout, s32 counter);
// Builds stealth unit `n`'s record of an entry, seen by `camera`.
void nmlFilterStealthMake(s32 n, const sCamera *camera, NmlLayout *layout, f32 scale);
}

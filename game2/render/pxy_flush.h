// The model renderer's frame boundaries as the render step calls them.
#pragma once
#include "common/math/math.h"

extern "C" {
// out = (0, 0, 1, 1) turned about X by angles.x, then about Y by angles.y
// (on the matrix stack, whose top it leaves changed).
ZglVector *zglDirectionFromAngles(ZglVector *out, const ZglVector *angles);
void zglRenderFrameBeginFlushEIrq(void);
void zglRenderFrameEndFlushEIrq(void);
void pxyFlush(void);
void pxyBeginFrame(void);
void nmlModelConstruct(void);
}

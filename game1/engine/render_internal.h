// Render-step internals shared with the engine's tests.
#pragma once
#include "platform/console/types.h"

// Steps 1-11 of one render turn (everything but the final yield).
void zgl_render_step(void);
// The frame pacing of the render step on the given vertical-blank wait
// (sceGsSyncV in the step).
void zgl_render_pace(int (*sync_v)(int mode));

// The engine's render step drawing frames on the live GS (support/live_gs.h).
#pragma once
#include "platform/console/types.h"

namespace zt {

// Render state set up, the frame step on the vertical blank, frames cleared
// to `clear` (ABGR), two frames run so that the next one is drawn cleared.
void game1_render_start(u32 clear);
// One frame, waited for.
void game1_render_step();
// Clearing off, the vertical-blank step forgotten.
void game1_render_stop();

}  // namespace zt

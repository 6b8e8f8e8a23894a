// The game-independent half of the renderers' VU1 test rigs: a fresh VU1 and
// VIF1, a DMA chain walked through channel 1 and VIF1 on the test thread
// (VU1 runs interpreted, its kicks go to the GIF), and the path-1 capture.
#pragma once
#include <vector>

#include "platform/console/types.h"

namespace zt {

// No program resident, data memory zero, VIF1 at rest.
void vu1_rig_fresh();
// Walks the chain from its first DMA tag (closed with an END tag).
void vu1_rig_run_chain(const u32 *start);
// While set, every GIF packet of path 1 (VU1 kicks) is appended as words.
void vu1_rig_tap_kicks(std::vector<std::vector<u32>> *out);

}  // namespace zt

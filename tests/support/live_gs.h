// The device thread and the software GS running in a test process, without
// a window: DMA, VIF1, VU1 kicks and GS drawing as the game program has them.
#pragma once

namespace zt {

// Headless window, the device thread, the software rasteriser run inline
// (no worker threads) and the GS; again after the machine's reset (a
// test that starts them finds them running).
void live_gs_start();

}  // namespace zt

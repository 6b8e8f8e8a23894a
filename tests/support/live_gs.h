// The device thread and the software GS running in a test process, without
// a window: DMA, VIF1, VU1 kicks and GS drawing as the game program has them.
#pragma once
#include "platform/console/types.h"

namespace zt {

// Headless window, the device thread, the software rasteriser run inline
// (no worker threads) and the GS; again after the machine's reset (a
// test that starts them finds them running).
void live_gs_start();

// A w x h 32-bit picture at GS page `page` (buffer width w / 64), through the
// GS's image transfers in console memory at 0x3F0000-0x4DFFFF: filled with
// one colour; read back as the colour (low 24 bits) of every pixel, or
// 0xFFFFFFFF with a test failure naming the first pixel that differs.
void live_gs_fill(u32 page, u32 w, u32 h, u32 colour);
u32 live_gs_only_colour(u32 page, u32 w, u32 h);

}  // namespace zt

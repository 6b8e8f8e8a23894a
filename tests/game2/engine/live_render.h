// The second game's frame step over the device thread and the software GS
// in a test process: the packets and the render record made, one frame a
// vertical blank.
#pragma once
#include <gtest/gtest.h>

#include "game2/engine/render.h"
#include "support/console_memory.h"
#include "support/live_gs.h"

inline void game2_live_render() {
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  zglRenderInit();
  zglRenderVSyncInterval = 1;
}

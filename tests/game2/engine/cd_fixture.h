// The second game's synthetic disc with its directories loaded, shared by
// the tests of the lookup and of the read engine.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game2/engine/cd.h"
#include "platform/core/memory.h"
#include "platform/device/dma.h"
#include "platform/io/disc.h"
#include "support/game_disc.h"

namespace zt_cd2 {

// The second game's disc 1 with its directories loaded the way start-up
// loads them, into a buffer of their own.
class Game2CdDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console's windows (DMA registers among them): a CD read waits
    // for DMA to end.
    static const bool mapped = [] {
      for (const pc_window_row &r : pc_windows)
        if (!pc_window_mapped(r.addr, r.len) && pc_map_windows(&r, 1) != 1) return false;
      return true;
    }();
    ASSERT_TRUE(mapped);
    for (int chan : {1, 2})
      if (!pc_dma_wait_channel(chan, 100)) dma_reg_write(DMA_CHAN_BASE[chan], 0);
    const std::string &image = image_path();
    ASSERT_FALSE(image.empty());
    setenv("ZORV_ISO", image.c_str(), 1);
    pc_iso_reset();
    room.assign(0x1C000 + 4096, 0xEE);
    end = zgl_cd_arc_load(room.data(), false);
  }
  void TearDown() override {
    unsetenv("ZORV_ISO");
    pc_iso_reset();
  }
  // The disc image the test runs on: disc 1 unless a test says otherwise.
  virtual const std::string &image_path() {
    static const std::string image = zt::game_disc_image(zt::game2_disc(1));
    return image;
  }
  std::vector<u8> room;
  u8 *end = nullptr;
};

inline ZglCdFilePos *look(ZglCdFilePos *pos, const std::string &name) {
  static char path[300];
  snprintf(path, sizeof path, "%s", name.c_str());
  return zglCdGetFilePos(pos, path, nullptr);
}

}  // namespace zt_cd2

// The second game's disc 1 with its file groups' rows and a fresh 16 MiB
// resource arena; waits for a busy drive run the CD service a frame at a
// time. Shared by the file-set and player-slot tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/formats/table_rows.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_files.h"

namespace zt_res2 {

inline int frames = 0;
inline void service_frame() {
  ++frames;
  zglCdControlThread();
}

class ArenaOnDisc : public zt_cd2::Game2CdDisc {
 protected:
  void SetUp() override {
    Game2CdDisc::SetUp();
    zglCdReset();
    static const std::string rows = zt::game2_file_rows();
    table_rows_for_tests(rows.c_str());
    zt::StderrCapture quiet;
    GameResourceInit(GAME_RES_ARENA_BASE, GAME_RES_ARENA_BYTES);
    frames = 0;
    game_res_wait_frame_for_tests(service_frame);
  }
  void TearDown() override {
    game_res_wait_frame_for_tests(nullptr);
    zglCdReadCancel(0);
    zglCdReset();
    table_rows_for_tests(nullptr);
    gameWork.mapDataBuffer = gameWork.scriptImage = 0;
    Game2CdDisc::TearDown();
  }
  static void until_idle() {
    for (int n = 0; zglCdGetServicePending() && n < 1000; ++n) zglCdControlThread();
  }
};

inline u32 word(u32 header, int n) { return zt::words_at(header)[n]; }
inline std::string at(u32 address, const std::string &file) { return zt::bytes_at(address, file.size()); }

}  // namespace zt_res2

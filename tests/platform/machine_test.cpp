// The machine reset between two tests of one program: what a test left (a
// running device thread, console memory, the game's globals, the process's
// environment and folder) is as at start-up after it.
#include "platform/machine.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/math/scalar.h"
#include "game1/field/player.h"
#include "game1/nml/nml_internal.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/gs/gl/gl_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"
#include "support/machine.h"
#include "support/temp_dir.h"

extern const PcGameData zt_game_data[];
extern const int zt_game_data_count;

namespace {

// A library the build lists by a name no archive bears (a library renamed
// or split) would gather nothing, and its globals would outlive each test.
TEST(Machine, EveryListedGameLibraryHoldsGlobals) {
  ASSERT_GT(zt_game_data_count, 0);
  for (int i = 0; i < zt_game_data_count; ++i) {
    const PcGameData &g = zt_game_data[i];
    EXPECT_GT((g.data_end - g.data_start) + (g.bss_end - g.bss_start), 0) << g.name;
  }
}

TEST(Machine, ATestsLeftoversAreGoneAfterTheReset) {
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  ASSERT_TRUE(pc_device_running());
  // Console memory: main memory's first and last words, the scratchpad.
  volatile u32 *ram = (volatile u32 *)(uintptr_t)pc_windows[0].addr;
  volatile u32 *ram_end = (volatile u32 *)(uintptr_t)(pc_windows[0].addr + pc_windows[0].len - 4);
  volatile u32 *spr = (volatile u32 *)(uintptr_t)pc_windows[4].addr;
  *ram = 0x11111111u;
  *ram_end = 0x22222222u;
  *spr = 0x33333333u;
  // The game's globals: one with a start value, one zero-initialised, the
  // shared code's random seed.
  const s32 walk = WALK_THRESHOLD_I, models = nml::s_nModel;
  const u32 seed = iRandSeed[0];
  WALK_THRESHOLD_I = walk + 7;
  nml::s_nModel = models + 5;
  iRandSeed[0] = seed + 3;
  // The process: a variable set, one removed, the folder.
  const char *home = getenv("HOME");
  const std::string home_was = home ? home : "";
  setenv("ZORV_MACHINE_TEST_ADDED", "1", 1);
  unsetenv("HOME");
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  zt::TempDir dir;
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Notes said once: the renderer's, a stub's.
  static int gl_note;
  static u32 stub_note;
  zt::StderrCapture first;
  gl_log_once(&gl_note, "gsgl: machine test note");
  pc_stub_hit("machine test", "note", &stub_note);
  const unsigned resets = pc_machine_reset_count;

  zt::machine_reset();

  EXPECT_EQ(pc_machine_reset_count, resets + 1);
  EXPECT_FALSE(pc_device_running()) << "the device thread is stopped";
  EXPECT_EQ(*ram, 0u);
  EXPECT_EQ(*ram_end, 0u);
  EXPECT_EQ(*spr, 0u);
  EXPECT_EQ(WALK_THRESHOLD_I, walk);
  EXPECT_EQ(nml::s_nModel, models);
  EXPECT_EQ(iRandSeed[0], seed);
  EXPECT_EQ(getenv("ZORV_MACHINE_TEST_ADDED"), nullptr);
  if (!home_was.empty()) {
    ASSERT_NE(getenv("HOME"), nullptr);
    EXPECT_EQ(getenv("HOME"), home_was);
  }
  char now[PATH_MAX];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, cwd);
  first.take();
  zt::StderrCapture again;
  gl_log_once(&gl_note, "gsgl: machine test note");
  pc_stub_hit("machine test", "note", &stub_note);
  const std::string said = again.take();
  EXPECT_NE(said.find("[pc] gsgl: machine test note\n"), std::string::npos) << said;
  EXPECT_NE(said.find("[pc stub] machine test: note\n"), std::string::npos) << said;
  // And the machine starts again as in a fresh process.
  zt::live_gs_start();
  EXPECT_TRUE(pc_device_running());
}

// The comparison the reset's clearing and restoring rest on: a difference
// is found wherever in a block of sixteen, a block of 64 or the tail it is.
TEST(Machine, BytesEqualFindsADifferenceAnywhere) {
  constexpr size_t N = 4096 + 100;
  std::vector<u8> a(N, 0x5A), b(N, 0x5A);
  EXPECT_TRUE(pc_bytes_equal(a.data(), b.data(), N));
  EXPECT_TRUE(pc_bytes_equal(a.data(), b.data(), 0));
  for (size_t at : {(size_t)0, (size_t)15, (size_t)16, (size_t)63, (size_t)64, (size_t)4095, (size_t)4096, N - 1}) {
    b[at] ^= 1;
    EXPECT_FALSE(pc_bytes_equal(a.data(), b.data(), N)) << at;
    EXPECT_TRUE(pc_bytes_equal(a.data(), b.data(), at)) << "before " << at;
    if (at > 0) {
      EXPECT_FALSE(pc_bytes_equal(a.data() + 1, b.data() + 1, N - 1)) << "unaligned, " << at;
    }
    b[at] ^= 1;
  }
}

TEST(Machine, ZeroPagesClearsEveryPageThatHoldsAnything) {
  constexpr size_t N = 3 * 4096 + 100;
  std::vector<u8> a(N, 0);
  for (size_t at : {(size_t)0, (size_t)4095, (size_t)8192 + 64, N - 1}) {
    a[at] = 0xFF;
    pc_zero_pages(a.data(), N);
    EXPECT_EQ(a[at], 0) << at;
  }
  for (u8 &v : a) v = 1;
  pc_zero_pages(a.data(), N);
  EXPECT_EQ(std::count(a.begin(), a.end(), 0), (long)N);
}

}  // namespace

// The same scene drawn inline and by 1 to 14 workers (in programs of their
// own, as the workers start once per process) gives the same memory, with
// more lanes than bands too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "support/gs_ring_scene.h"
#include "support/gs_scene.h"
#include "support/process.h"

namespace {

TEST(GsWorkers, EveryWorkerCountDrawsTheSameMemory) {
  // Inline, in this process.
  memset(gs_mem, 0, GS_MEM_BYTES);
  const u64 empty = zt::gs_mem_digest(gs_mem, GS_MEM_BYTES);
  gs_set_workers_for_tests(0);
  gif_threaded = 0;
  gs_ring_reset(0);
  gs_soft_init();
  gs_regs_reset();
  zt::GifPacket p;
  zt::add_mixed_scene(p);
  gif_transfer(3, p.data(), p.size());
  const u64 scene = zt::gs_mem_digest(gs_mem, GS_MEM_BYTES);
  static u8 own_arena[1 << 16];
  u8 *saved = gs_arena_for_tests();
  gs_set_arena_for_tests(own_arena);
  gs_ro.ro_ready = -1;
  zt::add_ring_commands(own_arena);
  gs_set_arena_for_tests(saved);
  char want[96];
  snprintf(want, sizeof want, "digest=%016llx readout=%016llx ready=0\n",
           (unsigned long long)zt::gs_mem_digest(gs_mem, GS_MEM_BYTES),
           (unsigned long long)zt::gs_mem_digest((const u8 *)gs_ro.ro_buf[0], 256 * 224 * 4));
  ASSERT_NE(scene, empty);
  ASSERT_NE(zt::gs_mem_digest(gs_mem, GS_MEM_BYTES), scene);  // the uploads landed
  // The read-out holds the frame's top-left pixel with alpha forced.
  EXPECT_EQ(gs_ro.ro_buf[0][0], gs_pixel_read(PSMCT32, 0, 4, 0, 0) | 0xFF000000u);
  free(gs_ro.ro_buf[0]);
  gs_ro.ro_buf[0] = nullptr;
  gs_ro.ro_ready = -1;
  gs_ro.ro_fresh = 0;
  gs_soft_init();
  gs_regs_reset();

  struct Case {
    const char *threads, *band_lines;
    int workers;
  };
  static const Case cases[] = {{"0", "8", 0}, {"1", "8", 1}, {"2", "8", 2}, {"4", "8", 4}, {"4", "1", 4}, {"3", "64", 3},
                               {"8", "8", 8}, {"14", "1", 14}};
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"gs-scene"};
    o.env = {{"ZORV_PC_GS_THREADS", c.threads}, {"ZORV_PC_GS_BAND_LINES", c.band_lines}};
    auto r = zt::run(zt::program("zorv_probe"), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "workers=" + std::to_string(c.workers) + " " + want)
        << c.threads << " workers, bands of " << c.band_lines << "\n" << r.err;
  }
}

}  // namespace

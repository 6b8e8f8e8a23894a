// The GIF front door: what an XGKICK gathers from VU1 memory, and a kicked
// packet that never ends.
#include "platform/gs/gif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gs/gif_queue.h"
#include "platform/console/gif_tag.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "support/capture.h"

namespace {

std::vector<pc_qword> tapped;
int tapped_path;
std::vector<std::string> faults;

void tap(int path, const void *data, u32 n) {
  tapped_path = path;
  const pc_qword *q = (const pc_qword *)data;
  tapped.assign(q, q + n);
}

void fault(const char *reason) { faults.push_back(reason); }

class GifKick : public ::testing::Test {
 protected:
  void SetUp() override {
    gif_threaded = 0;
    gs_set_workers_for_tests(0);
    gs_soft_init();
    gs_regs_reset();
    tapped.clear();
    faults.clear();
    gif_set_tap(tap);
    gif_set_fault_hook(fault);
  }
  void TearDown() override {
    gif_set_tap(nullptr);
    gif_set_fault_hook(nullptr);
  }

  // A PACKED tag of one NOP register per loop; its data quadwords follow.
  static void put_tag(pc_qword &q, u32 nloop, bool eop) {
    const u64 lo = gif_tag_lo(nloop, eop, GIF_FLG_PACKED, 1);
    q = {{(u32)lo, (u32)(lo >> 32), GIF_REG_NOP, 0}};
  }

  pc_qword mem[GIF_KICK_QWORDS] = {};
};

TEST_F(GifKick, GathersPacketsUpToTheEndOfPacketAcrossTheEndOfMemory) {
  // Three packets from quadword 1020: 2 + 3 + 2 quadwords, wrapping to 0.
  const u32 at = 1020;
  put_tag(mem[at], 1, false);
  put_tag(mem[(at + 2) % GIF_KICK_QWORDS], 2, false);
  put_tag(mem[(at + 5) % GIF_KICK_QWORDS], 1, true);
  for (u32 i = 0; i < 7; ++i) mem[(at + i) % GIF_KICK_QWORDS].w[3] = 100 + i;
  put_tag(mem[(at + 7) % GIF_KICK_QWORDS], 1, true);  // after the end: not sent
  gif_xgkick(mem, at);
  EXPECT_EQ(tapped_path, 1);
  ASSERT_EQ(tapped.size(), 7u);
  for (u32 i = 0; i < 7; ++i) EXPECT_EQ(tapped[i].w[3], 100 + i) << i;
  EXPECT_TRUE(faults.empty());
}

TEST_F(GifKick, APacketWithoutEndOfPacketStopsAtTheMemorySizeAndSaysWhy) {
  for (u32 i = 0; i < GIF_KICK_QWORDS; i += 2) put_tag(mem[i], 1, false);
  zt::StderrCapture cap;
  gif_xgkick(mem, 6);
  EXPECT_NE(cap.take().find("[pc] XGKICK at 6: no EOP within the 16 KiB VU1 memory, stopped\n"), std::string::npos);
  EXPECT_EQ(faults, std::vector<std::string>{"XGKICK without EOP"});
  // What was gathered up to there still goes to the GS, from the kicked address on.
  ASSERT_EQ(tapped.size(), (size_t)GIF_KICK_QWORDS);
  EXPECT_EQ(tapped[0].w[0], mem[6].w[0]);
}

}  // namespace

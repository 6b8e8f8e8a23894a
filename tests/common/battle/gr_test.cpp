// The shared 2D packet: the cursor at the scratchpad, A+D register writes,
// the bound send, and the bound on the packet's size told once a frame.
#include "common/battle/gr.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// The bound functions are lambdas without captures, so what they record and the frame number they
// report have to be globals.
std::vector<u128> g_sent;
int g_sends;
u32 g_frame;

struct SharedPacket : testing::Test {
  void SetUp() override {
    // grGpInit points the packet at the scratchpad's address, so that memory must be there before
    // a test writes. A fatal failure here also skips the test's body.
    ASSERT_TRUE(zt::console_windows());
    g_sent.clear();
    g_sends = 0;
    g_frame = 1;
    grPacketBind({[](const u128 *q, u32 n) {
                    ++g_sends;
                    g_sent.assign(q, q + n);
                  },
                  [] { return g_frame; }});
  }
  void TearDown() override { grPacketBind({}); }
};

TEST_F(SharedPacket, RegisterWritesGoThroughAPlusDAndTheBoundSend) {
  sGrGp gp;
  gp.n = 77;
  grGpInit(&gp);
  EXPECT_EQ(gp.p, (u128 *)(uintptr_t)GR_SCRATCHPAD);
  EXPECT_EQ(gp.n, 0u);
  grPacketSend(&gp);
  EXPECT_EQ(g_sends, 0) << "an empty packet is not sent";
  grGsRegSet(&gp, 0x4E, 0x131000000ull);
  grGsRegSet(&gp, 0x42, 0x44ull);
  ASSERT_EQ(gp.n, 4u);
  grPacketSend(&gp);
  ASSERT_EQ(g_sends, 1);
  ASSERT_EQ(g_sent.size(), 4u);
  // Each write takes two quadwords: a tag (one loop, end of packet, one register, descriptor 0xE
  // for A+D), then the value in the low half and the register number in the high half.
  const struct {
    u64 lo, hi;
  } want[] = {{0x1ull | 1ull << 15 | 1ull << 60, 0xE}, {0x131000000ull, 0x4E}, {0x1ull | 1ull << 15 | 1ull << 60, 0xE},
              {0x44, 0x42}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_sent[i].lo, want[i].lo) << i;
    EXPECT_EQ(g_sent[i].hi, want[i].hi) << i;
  }
}

TEST_F(SharedPacket, AFullPacketDropsTheWriteAndSaysSoOnceAFrame) {
  sGrGp gp;
  grGpInit(&gp);
  // The drop counter is not reset between tests, so only the difference is compared.
  const u32 dropped = gr_dropped_for_tests();
  zt::StderrCapture err;
  // Three writes too many in frame 1 and one in frame 2 make four drops but two messages.
  for (u32 i = 0; i < GR_GP_QWC / 2 + 3; ++i) grGsRegSet(&gp, 0x42, i);
  EXPECT_EQ(gp.n, GR_GP_QWC) << "every write that fits, no more";
  g_frame = 2;
  grGsRegSet(&gp, 0x42, 0);
  const std::string said = err.take();
  EXPECT_EQ(gr_dropped_for_tests() - dropped, 4u);
  EXPECT_EQ(zt::times_said(said, "battle: 2D packet full"), 2u) << said;
  // Without a binding nothing is sent, and nothing breaks.
  grPacketBind({});
  grPacketSend(&gp);
  EXPECT_EQ(g_sends, 0);
}

}  // namespace

// The second game's interrupt lines: the calls' results and masks in this
// process, the vsync lines on the real device thread in a probe process.
#include "platform/ph2/intc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/console/kernel.h"
#include "support/process.h"

namespace {

std::vector<s32> calls;
s32 note(s32 cause) {
  calls.push_back(cause);
  return 0;
}
s32 note_again(s32 cause) {
  calls.push_back(100 + cause);
  return 0;
}

class Intc : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_ph2_intc_reset();
    calls.clear();
  }
  void TearDown() override { pc_ph2_intc_reset(); }
};

TEST_F(Intc, LinesZeroToFifteenGiveLinePlusOneOthersMinusOne) {
  static const struct {
    s32 line, result;
  } cases[] = {{0, 1}, {2, 3}, {3, 4}, {15, 16}, {16, -1}, {-1, -1}, {0x40000002, -1}};
  for (const auto &c : cases) {
    EXPECT_EQ(AddIntcHandler(c.line, note, 0), c.result) << c.line;
    EXPECT_EQ(AddDmacHandler(c.line, note, 0), c.result) << c.line;
    EXPECT_EQ(EnableIntc(c.line), 1) << c.line;
    EXPECT_EQ(DisableIntc(c.line), 1) << c.line;
    EXPECT_EQ(EnableDmac(c.line), 1) << c.line;
    EXPECT_EQ(DisableDmac(c.line), 1) << c.line;
  }
  EXPECT_EQ(pc_ph2_dmac_handler_for_tests(5), nullptr);
  EXPECT_EQ(pc_ph2_dmac_handler_for_tests(15), (void *)note);
  pc_ph2_intc_vsync();
  EXPECT_TRUE(calls.empty()) << "DMA handlers are recorded only, and every line was disabled again";
}

// Each vertical blank: line 2's handler, then line 3's, each only while its
// line is enabled; a line with no handler and the other lines stay silent.
TEST_F(Intc, VsyncRunsLineTwoThenThreeWhileEnabled) {
  struct Case {
    const char *what;
    bool add2, on2, add3, on3;
    std::vector<s32> want;
  };
  const Case cases[] = {
      {"both", true, true, true, true, {2, 103}},
      {"line 2 registered but disabled", true, false, true, true, {103}},
      {"line 3 disabled", true, true, true, false, {2}},
      {"line 2 enabled without a handler", false, true, true, true, {103}},
      {"neither enabled", true, false, true, false, {}},
  };
  for (const Case &c : cases) {
    pc_ph2_intc_reset();
    calls.clear();
    if (c.add2) AddIntcHandler(2, note, 0);
    if (c.add3) AddIntcHandler(3, note_again, 0);
    AddIntcHandler(4, note, 0);
    EnableIntc(4);
    if (c.on2) EnableIntc(2);
    if (c.on3) EnableIntc(3);
    pc_ph2_intc_vsync();
    EXPECT_EQ(calls, c.want) << c.what;
  }
}

// On the device thread itself: with line 2 registered but disabled only
// line 3's handler runs, on the device thread, once a blank and before the
// blank's count is raised (a waiter never wakes before it).
TEST(IntcDevice, VsyncHandlersRunOnTheDeviceThreadBeforeTheCountRises) {
  zt::RunOptions o;
  o.args = {"intc"};
  o.timeout_ms = 60000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  unsigned line2 = 9, line3 = 0, off_device = 9, count_bad = 9, early_wakes = 9, wakes = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "line2=%u line3=%u off_device=%u count_bad=%u early_wakes=%u wakes=%u", &line2,
                   &line3, &off_device, &count_bad, &early_wakes, &wakes),
            6)
      << r.out;
  EXPECT_EQ(line2, 0u);
  EXPECT_GE(line3, 30u);
  EXPECT_EQ(off_device, 0u) << "every handler ran on the device thread";
  EXPECT_EQ(count_bad, 0u) << "one call a blank, each seeing the count before it rises";
  EXPECT_EQ(early_wakes, 0u) << "a waiter woke before the handler of its blank had run";
  EXPECT_GE(wakes, 20u);
}

}  // namespace

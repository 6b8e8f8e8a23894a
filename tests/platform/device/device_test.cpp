// The device thread and its diagnostics, each in a process of its own.
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/process.h"

namespace {

struct VsyncRun {
  unsigned blanks = 0, field_bad = 0, count_bad = 0, wakes = 0, skipped = 0;
  std::vector<long long> due_ns;  // when each vertical blank was due, from the first's
  std::vector<int> early;         // 1: it came before it was due
  std::vector<int> after_stall;   // 1: it came after the device thread's stall ended
};

VsyncRun run_vsync(const char *stall_ms) {
  zt::RunOptions o;
  o.args = {"vsync", stall_ms};
  o.timeout_ms = 90000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  VsyncRun v;
  std::istringstream in(r.out);
  std::string head;
  std::getline(in, head);
  EXPECT_EQ(sscanf(head.c_str(), "blanks=%u field_bad=%u count_bad=%u wakes=%u skipped=%u", &v.blanks, &v.field_bad,
                   &v.count_bad, &v.wakes, &v.skipped),
            5)
      << r.out;
  long long due;
  for (int early, after; in >> due >> early >> after;) {
    v.due_ns.push_back(due);
    v.early.push_back(early);
    v.after_stall.push_back(after);
  }
  EXPECT_EQ(v.due_ns.size(), v.blanks);
  return v;
}

// The absolute schedule, judged by when each blank was due rather than by when
// a possibly loaded host let it come: blank k is due exactly k periods after
// the first (a late blank is caught up, the period never drifts), and none
// comes before it is due.
void expect_absolute_schedule(const VsyncRun &v) {
  ASSERT_EQ(v.blanks, 120u) << "the probe waits for 120 vertical blanks";
  for (size_t k = 0; k < v.due_ns.size(); ++k) {
    ASSERT_EQ(v.due_ns[k], (long long)k * PC_VSYNC_PERIOD_NS) << "blank " << k << " off the absolute schedule";
    ASSERT_EQ(v.early[k], 0) << "blank " << k << " came before it was due";
  }
}

TEST(DeviceThread, RaisesVsyncsAt5994HzAndWakesEveryWaiter) {
  EXPECT_EQ(PC_VSYNC_PERIOD_NS, 16683350u);  // 59.94 Hz
  VsyncRun v = run_vsync("0");
  expect_absolute_schedule(v);
  EXPECT_EQ(v.field_bad, 0u);  // GS CSR: FINISH and VSINT set, FIELD flips with every blank
  EXPECT_EQ(v.count_bad, 0u);  // the game's callback runs once for every blank
  // A waiter wakes for the blanks (that each one wakes every waiter is
  // VsyncCount.EveryWaiterWakesOnEveryBlank).
  EXPECT_GT(v.wakes, 0u);
  EXPECT_LE(v.wakes, v.blanks + 4);  // and the few raised while the probe stops
}

TEST(DeviceThread, AStallIsCaughtUpOnTheAbsoluteSchedule) {
  VsyncRun v = run_vsync("200");  // the game's callback holds the device thread 200 ms
  expect_absolute_schedule(v);
  EXPECT_EQ(v.count_bad, 0u);
  // Blank 21, due while the callback of blank 20 still held the device
  // thread, came only once the stall was over, and is not moved: the ones
  // after it keep their place (checked above) and so are caught up.
  ASSERT_GT(v.after_stall.size(), 21u);
  for (size_t k = 0; k <= 20; ++k) EXPECT_EQ(v.after_stall[k], 0) << "blank " << k;
  EXPECT_EQ(v.after_stall[21], 1);
}

// The blanks keep coming while the DMA thread waits on a GIF queue held
// full: each with its callback, while nothing leaves the queue and the
// transfer still runs; it ends once the queue drains.
TEST(DeviceThread, BlanksComeWhileTheGifQueueIsHeldFull) {
  zt::RunOptions o;
  o.args = {"vsync-gif-full"};
  o.env = {{"ZORV_PC_HEADLESS", "1"}, {"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_NO_AUDIO", "1"}};
  o.timeout_ms = 180000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  int filled = 0, held_full = 0, running = 0, ended = 0;
  unsigned blanks = 0, callbacks = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "filled=%d held_full=%d running=%d blanks=%u callbacks=%u ended=%d", &filled,
                   &held_full, &running, &blanks, &callbacks, &ended),
            6)
      << r.out << r.err;
  EXPECT_EQ(filled, 1) << "the DMA thread never filled the queue";
  EXPECT_EQ(held_full, 1) << "the queue did not stay full";
  EXPECT_EQ(running, 1) << "the transfer ended while the queue was full";
  EXPECT_GE(blanks, 30u);
  EXPECT_GE(callbacks, 30u);
  EXPECT_EQ(ended, 1);
}

// While no channel runs the DMA thread naps longer than its poll (on a
// loaded host the naps only grow): a start written to the registers alone
// is still found, and one through the platform's calls wakes it.
TEST(DeviceThread, TheDmaThreadNapsWhileNoChannelRunsAndStillFindsEachStart) {
  zt::RunOptions o;
  o.args = {"dma-quiet"};
  o.env = {{"ZORV_PC_HEADLESS", "1"}, {"ZORV_PC_GS_THREADS", "1"}, {"ZORV_PC_NO_AUDIO", "1"}};
  o.timeout_ms = 120000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  unsigned passes = 0, blanks = 0;
  int polled = 0, kicked = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "passes=%u blanks=%u polled=%d kicked=%d", &passes, &blanks, &polled, &kicked), 4)
      << r.out << r.err;
  ASSERT_GE(blanks, 60u);
  // A 50 us poll would make over 300 passes a blank; the quiet naps at
  // most 1 ms make about 17.
  EXPECT_LE(passes, blanks * 40) << passes << " passes in " << blanks << " blanks";
  EXPECT_EQ(polled, 1);
  EXPECT_EQ(kicked, 1);
}

unsigned fnv1a(const void *p, unsigned n) {
  const unsigned char *b = (const unsigned char *)p;
  unsigned h = 2166136261u;
  for (unsigned i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  return h;
}

TEST(DeviceThread, DmaAndMpgTraceLinesOnlyWhenAsked) {
  const unsigned insn[2] = {0x8000033C, 0x400002FF};
  char mpg_line[96];
  snprintf(mpg_line, sizeof mpg_line, "[pc] MPG at 5, 1 instrs, src 0x200104, fnv %08x\n", fnv1a(insn, 8));
  const std::string dma_line =
      "[pc] dma2 normal chcr 00000101 madr 00200000 qwc 1 tadr 00000000 | 1122334455667788 99aabbccddeeff00 "
      "0000000000000000 0000000000000000\n";
  struct Case {
    bool set;
  };
  static const Case cases[] = {{true}, {false}};
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"dma-log"};
    if (c.set) o.env = {{"ZORV_PC_DMA_LOG", "1"}, {"ZORV_PC_TRACE_MPG", "0"}};  // any value turns them on
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find(dma_line) != std::string::npos, c.set) << r.err;
    EXPECT_EQ(r.err.find(mpg_line) != std::string::npos, c.set) << r.err;
  }
}


TEST(DeviceThread, ImpossibleVifCommandsAreReportedTwiceWithTheirDma) {
  zt::RunOptions o;
  o.args = {"vif-bad"};
  o.env = {{"ZORV_PC_TRACE", "1"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "[pc] VIF1 met impossible command 12000000; last channel-1 DMA tags (oldest first):\n"), 2u)
      << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "[pc]   REF data at 0x00200100: 12000000 07000001 12000000 12000000 | 00000000"), 2u);
  EXPECT_EQ(zt::occurrences(r.err, "[pc]   chain 0x00200000 tag at 0x00200000: 30000001 00200100 | 00000000 00000000 tte 0 "
                            "(id 3 qwc 1)\n"),
            2u);
  EXPECT_EQ(zt::occurrences(r.err, "[pc] VIF1 history (impossible VIF command), oldest first:\n"), 2u);
  EXPECT_EQ(zt::occurrences(r.err, "[pc]   #1 07000001 cmd 07 num 0 imm 1 | cl 1 wl 1 tops 0 | data 00000000 00000000 @"), 1u);
  EXPECT_EQ(zt::times_said(r.err, "[pc] VIF1: unknown command 0x12000000\n"), 3u) << r.err;
}

TEST(DeviceThread, VifHistoryDumpShowsTheLast64CommandsOldestFirst) {
  zt::RunOptions o;
  o.args = {"vif-history"};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string want = "[pc] VIF1 history (probe), oldest first:\n";
  for (u32 i = 6; i < 70; ++i) {
    char line[128];
    snprintf(line, sizeof line, "[pc]   #%u %08x cmd 07 num 0 imm %u | cl 1 wl 1 tops 0 | data 00000000 00000000 @",
             i, 0x07000000u | i, i);
    want += line;
    want += "(nil)\n";
  }
  EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("#5 "), std::string::npos) << "commands older than the last 64 are gone";
}

}  // namespace

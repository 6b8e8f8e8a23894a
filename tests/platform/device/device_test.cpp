// The device thread and its diagnostics, each in a process of its own.
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

struct VsyncRun {
  unsigned blanks = 0, field_bad = 0, count_bad = 0, wakes = 0, skipped = 0;
  std::vector<double> us;  // when each vertical blank came, from the first
};

VsyncRun run_vsync(const char *stall_ms) {
  zt::RunOptions o;
  o.args = {"vsync", stall_ms};
  o.timeout_ms = 20000;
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
  for (double t; in >> t;) v.us.push_back(t);
  EXPECT_EQ(v.us.size(), v.blanks);
  return v;
}

// The absolute schedule, judged from when the blanks came rather than from
// how many a possibly late reader counted: blank k is due at base + k
// periods, where base is the earliest the blanks allow. A late blank is
// caught up, so on a schedule that neither drifts nor runs fast some blank
// near the start and some near the end come on time; a loaded host makes
// blanks late, never early, and not all thirty in a row.
void expect_absolute_schedule(const VsyncRun &v) {
  const double period_us = PC_VSYNC_PERIOD_NS / 1000.0, tolerance_us = 4000.0;
  const size_t n = v.us.size(), edge = 30;
  ASSERT_GE(n, 110u) << "2 s hold about 120 vertical blanks";
  double base = v.us[0];
  for (size_t k = 0; k < n; ++k) base = std::min(base, v.us[k] - (double)k * period_us);
  double first = 1e18, last = 1e18;
  for (size_t k = 0; k < edge; ++k) first = std::min(first, v.us[k] - (double)k * period_us - base);
  for (size_t k = n - edge; k < n; ++k) last = std::min(last, v.us[k] - (double)k * period_us - base);
  EXPECT_LE(first, tolerance_us) << "the first blanks came late against the last: the schedule runs fast";
  EXPECT_LE(last, tolerance_us) << "the last blanks came late against the first: the schedule drifts";
}

TEST(DeviceThread, RaisesVsyncsAt5994HzAndWakesEveryWaiter) {
  VsyncRun v = run_vsync("0");
  expect_absolute_schedule(v);
  EXPECT_EQ(v.field_bad, 0u);  // GS CSR: FINISH and VSINT set, FIELD flips with every blank
  EXPECT_EQ(v.count_bad, 0u);  // the game's callback runs once for every blank
  // A waiter wakes for the blanks (that each one wakes every waiter is
  // VsyncCount.EveryWaiterWakesOnEveryBlank).
  EXPECT_GT(v.wakes, 0u);
  EXPECT_LE(v.wakes, v.blanks + 1);
}

TEST(DeviceThread, AStallIsCaughtUpOnTheAbsoluteSchedule) {
  VsyncRun v = run_vsync("200");  // the game's callback holds the device thread 200 ms
  expect_absolute_schedule(v);
  EXPECT_EQ(v.count_bad, 0u);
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

size_t count_of(const std::string &s, const std::string &what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(DeviceThread, ImpossibleVifCommandsAreReportedTwiceWithTheirDma) {
  zt::RunOptions o;
  o.args = {"vif-bad"};
  o.env = {{"ZORV_PC_TRACE", "1"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(count_of(r.err, "[pc] VIF1 met impossible command 12000000; last channel-1 DMA tags (oldest first):\n"), 2u)
      << r.err;
  EXPECT_EQ(count_of(r.err, "[pc]   REF data at 0x00200100: 12000000 07000001 12000000 12000000 | 00000000"), 2u);
  EXPECT_EQ(count_of(r.err, "[pc]   chain 0x00200000 tag at 0x00200000: 30000001 00200100 | 00000000 00000000 tte 0 "
                            "(id 3 qwc 1)\n"),
            2u);
  EXPECT_EQ(count_of(r.err, "[pc] VIF1 history (impossible VIF command), oldest first:\n"), 2u);
  EXPECT_EQ(count_of(r.err, "[pc]   #1 07000001 cmd 07 num 0 imm 1 | cl 1 wl 1 tops 0 | data 00000000 00000000 @"), 1u);
  EXPECT_EQ(count_of(r.err, "[pc] VIF1: unknown command 0x12000000\n"), 3u);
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

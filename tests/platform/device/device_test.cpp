// The device thread and its diagnostics, each in a process of its own.
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/process.h"

namespace {

struct VsyncRun {
  unsigned vsyncs = 0, wakes = 0, skipped = 0, parity_bad = 0, field_bad = 0, callbacks = 0;
  long late_us = 0;
  // 119 or 120 in 2 s, plus those that fell in the time the probe woke late.
  bool count_ok() const {
    const unsigned extra = (unsigned)((late_us + 16683) / 16683);
    return vsyncs >= 119 && vsyncs <= 120 + extra;
  }
};

VsyncRun run_vsync(const char *stall_ms) {
  zt::RunOptions o;
  o.args = {"vsync", stall_ms};
  o.timeout_ms = 20000;
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  VsyncRun v;
  EXPECT_EQ(sscanf(r.out.c_str(), "vsyncs=%u wakes=%u skipped=%u parity_bad=%u field_bad=%u callbacks=%u late_us=%ld",
                   &v.vsyncs, &v.wakes, &v.skipped, &v.parity_bad, &v.field_bad, &v.callbacks, &v.late_us),
            7)
      << r.out;
  return v;
}

TEST(DeviceThread, RaisesVsyncsAt5994HzAndWakesEveryWaiter) {
  VsyncRun v = run_vsync("0");
  EXPECT_TRUE(v.count_ok()) << v.vsyncs << " vsyncs, probe " << v.late_us << " us late";
  // Every vertical blank woke the waiter, but for one at each end of the
  // window (the waiter starts after it opens and stops after it closes) and
  // those a busy host let pass.
  EXPECT_GE(v.wakes + v.skipped + 2, v.vsyncs);
  // A waiter wakes on each vertical blank; only a host too busy to run it
  // within one frame (a loaded test machine) lets one pass it by.
  EXPECT_LE(v.skipped * 50, v.vsyncs) << v.skipped << " vertical blanks passed the waiter by";
  EXPECT_LE(v.parity_bad, v.skipped);  // the field alternates
  EXPECT_EQ(v.field_bad, 0u);    // GS CSR: FINISH and VSINT set, FIELD = count & 1
  EXPECT_GE(v.callbacks, v.vsyncs);
}

TEST(DeviceThread, AStallIsCaughtUpOnTheAbsoluteSchedule) {
  VsyncRun v = run_vsync("200");  // the game's callback holds the device thread 200 ms
  EXPECT_TRUE(v.count_ok()) << v.vsyncs << " vsyncs, probe " << v.late_us << " us late";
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

#include "platform/sound/spu2.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "support/capture.h"

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Without an output device the samples due follow the wall clock from the
// moment the output was opened.
TEST(Spu2, PacingWithoutADeviceFollowsTheWallClock) {
  if (pc_iop_booted()) GTEST_SKIP() << "the IOP thread owns the pacing in this process";
  zt::StderrCapture cap;
  pc_iop_samples = 1000;
  double t0 = now_ms();
  pc_spu2_open();
  double t_open = now_ms();
  cap.take();
  s32 first = pc_spu2_wanted();
  EXPECT_LE(first, 1 + (s32)(48 * (now_ms() - t0)));

  usleep(100 * 1000);
  double before = now_ms();
  s32 due = pc_spu2_wanted();
  double after = now_ms();
  EXPECT_GE(due, (s32)(48 * (before - t_open)));
  EXPECT_LE(due, 1 + (s32)(48 * (after - t0)));

  pc_iop_samples += (u64)due;  // rendered: only what came due since
  s32 rest = pc_spu2_wanted();
  EXPECT_LE(rest, 1 + (s32)(48 * (now_ms() - before)));
  pc_iop_samples += 100000;  // ahead of the wall clock: nothing is due
  EXPECT_EQ(pc_spu2_wanted(), 0);
  pc_iop_samples -= 100000 + 13000;  // more than 250 ms behind: re-based, one 50 ms step
  double rebased = now_ms();
  EXPECT_EQ(pc_spu2_wanted(), 2400);
  s32 since = pc_spu2_wanted();
  EXPECT_LE(since, 1 + (s32)(48 * (now_ms() - rebased)));
}

TEST(Spu2, NoAudioSwitchSaysTheClockFollowsTheWallClock) {
  if (pc_iop_booted()) GTEST_SKIP() << "the IOP thread owns the pacing in this process";
  struct Case {
    const char *value;
    bool disabled;
  };
  static const Case cases[] = {{"1", true}, {"yes", true}, {"0", false}, {"", false}};
  for (const Case &c : cases) {
    setenv("ZORV_PC_NO_AUDIO", c.value, 1);
    zt::StderrCapture cap;
    pc_spu2_open();
    std::string err = cap.take();
    EXPECT_EQ(err.find("[pc] audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock\n") !=
                  std::string::npos,
              c.disabled)
        << c.value << ": " << err;
  }
  unsetenv("ZORV_PC_NO_AUDIO");
}

}  // namespace

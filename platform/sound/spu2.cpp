// Until the chip and the audio output exist: no voices, no interrupts, and
// the audio clock follows the wall clock as it does without an output device.
#include "platform/sound/spu2.h"

#include <ctime>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/kernel/iop.h"

namespace {

constexpr u64 RATE = 48000;
constexpr s64 REBASE_BEHIND = 12000;  // 250 ms
constexpr s32 REBASE_STEP = 2400;     // 50 ms

timespec wall_base;
u64 wall_base_samples;

}  // namespace

extern "C" {

void pc_spu2_open(void) {
  clock_gettime(CLOCK_MONOTONIC, &wall_base);
  wall_base_samples = pc_iop_samples;
  if (pc_env_flag("ZORV_PC_NO_AUDIO"))
    pc_log("audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock");
  else
    PC_STUB("audio", "pc_spu2_open");
}

s32 pc_spu2_wanted(void) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  s64 ns = (s64)(now.tv_sec - wall_base.tv_sec) * 1000000000 + (now.tv_nsec - wall_base.tv_nsec);
  s64 due = (s64)(wall_base_samples + (u64)(ns / 1000000000) * RATE + (u64)(ns % 1000000000) * RATE / 1000000000) -
            (s64)pc_iop_samples;
  if (due > REBASE_BEHIND) {
    wall_base = now;
    wall_base_samples = pc_iop_samples;
    return REBASE_STEP;
  }
  return due <= 0 ? 0 : (s32)due;
}

void pc_spu2_run(s32 samples) { (void)samples; }

s32 pc_spu2_interrupt_pending(void) { return 0; }

void pc_spu2_interrupts(void) {}

}  // extern "C"

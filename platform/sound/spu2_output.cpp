// The SPU2's output: rendering in blocks, paced by the wall clock (until
// there is an audio device).
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/kernel/iop.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"

namespace {

constexpr s64 REBASE_BEHIND = 12000;  // 250 ms
constexpr s32 REBASE_STEP = 2400;     // 50 ms

struct Output {
  timespec wall_base;
  u64 wall_base_samples;
  void (*poll)(void);
  void (*mix_music)(s16 *, s32);
  void (*mix_movie)(s16 *, s32);
  void (*tap)(const s16 *, s32);
};
Output o;

s64 elapsed_ns(const timespec &from, const timespec &to) {
  return (s64)(to.tv_sec - from.tv_sec) * 1000000000 + (to.tv_nsec - from.tv_nsec);
}

s32 wanted_by_wall_clock() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  s64 ns = elapsed_ns(o.wall_base, now);
  s64 due = (s64)(o.wall_base_samples + (u64)(ns / 1000000000) * SPU2_RATE +
                  (u64)(ns % 1000000000) * SPU2_RATE / 1000000000) -
            (s64)pc_iop_samples;
  if (due > REBASE_BEHIND) {
    o.wall_base = now;
    o.wall_base_samples = pc_iop_samples;
    return REBASE_STEP;
  }
  return due <= 0 ? 0 : (s32)due;
}

}  // namespace

void spu2_set_block_poll(void (*poll)(void)) { o.poll = poll; }

void spu2_set_block_mixers(void (*music)(s16 *, s32), void (*movie)(s16 *, s32)) {
  o.mix_music = music;
  o.mix_movie = movie;
}

u32 spu2_output_device_for_tests(void) { return 0; }
void spu2_set_output_tap_for_tests(void (*tap)(const s16 *, s32)) { o.tap = tap; }

extern "C" {

void pc_spu2_open(void) {
  clock_gettime(CLOCK_MONOTONIC, &o.wall_base);
  o.wall_base_samples = pc_iop_samples;
  if (pc_env_flag("ZORV_PC_NO_AUDIO"))
    pc_log("audio: disabled (ZORV_PC_NO_AUDIO); sound timing follows the wall clock");
  else
    PC_STUB("audio", "pc_spu2_open");
}

s32 pc_spu2_wanted(void) { return wanted_by_wall_clock(); }

void pc_spu2_run(s32 samples) {
  alignas(16) s16 frames[2 * SPU2_BLOCK_FRAMES];
  while (samples > 0) {
    const s32 n = samples < SPU2_BLOCK_FRAMES ? samples : SPU2_BLOCK_FRAMES;
    if (o.poll) o.poll();
    spu2_render(frames, n);
    if (o.mix_music) o.mix_music(frames, n);
    if (o.mix_movie) o.mix_movie(frames, n);
    if (o.tap) o.tap(frames, n);
    samples -= n;
  }
}

s32 iop_pc_audio_stats_on(void) { return 0; }

u32 iop_pc_audio_now_ms(void) { return (u32)(pc_iop_samples / 48); }

}  // extern "C"

// The SPU2's output: rendering in blocks, SDL queued audio that paces the
// IOP, the wall clock without a device, the raw dump and the statistics.
#include <SDL2/SDL.h>
#include <time.h>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/kernel/iop.h"
#include "platform/sound/audio_out.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"

namespace {

constexpr u32 QUEUE_HIGH_BYTES = 9600;  // 2,400 frames, 50 ms
// The same level as QUEUE_HIGH_BYTES at 4 bytes a frame; change both together.
constexpr s32 QUEUE_FRAMES = 2400;
// An underrun is reported only after the queue has held at least 4,800 bytes, half its target.
constexpr u32 UNDERRUN_ARMED_BYTES = 4799;
constexpr s32 REBASE_STEP = 2400;     // 50 ms

struct Output {
  SDL_AudioDeviceID dev;
  PcAudioDump dump;
  bool stats;
  bool underrun_armed;
  u64 stats_second;
  PcAudioClock clock;
  void (*poll)(void);
  void (*mix_music)(s16 *, s32);
  void (*mix_movie)(s16 *, s32);
  void (*tap)(const s16 *, s32);
};
Output o;

void log_stats(u64 t) {
  Spu2Stats s;
  // Taking clears the counters, so each report covers the time since the last; a stretch with
  // nothing counted logs nothing.
  if (!spu2_stats_take(&s)) return;
  unsigned long long ts = (unsigned long long)t;
  pc_log("audio: t=%llu s: key-ons %d, voices sounding (avg) %d, loud voice stolen %d, cut at loop end %d, volume "
         "jump %d, sweep writes %d, env writes %d, noise voice-samples %d, pitch-mod voice-samples %d",
         ts, (int)s.key_ons, (int)(s.voice_samples / SPU2_RATE), (int)s.loud_stolen, (int)s.cut_at_loop_end,
         (int)s.volume_jumps, (int)s.sweep_writes, (int)s.env_writes, (int)s.noise_samples, (int)s.pmod_samples);
  // The details below come only with key-ons. Their register values are those of this moment, not
  // averages; the s16 casts show inverted volumes as negative.
  if (!s.key_ons) return;
  pc_log("audio: t=%llu s: voice-samples core0 %d core1 %d, core1 avol %d/%d, bvol %d/%d", ts, (int)s.core_samples[0],
         (int)s.core_samples[1], (s16)iop_sceSdGetParam(SD_P_AVOLL | 1), (s16)iop_sceSdGetParam(SD_P_AVOLR | 1),
         (s16)iop_sceSdGetParam(SD_P_BVOLL | 1), (s16)iop_sceSdGetParam(SD_P_BVOLR | 1));
  IopSdEffectAttr e0{}, e1{};
  iop_sceSdGetEffectAttr(0, &e0);
  iop_sceSdGetEffectAttr(1, &e1);
  pc_log("audio: t=%llu s: voice-samples dry %d, wet only %d, effect depth %d/%d %d/%d (mode %d/%d) | peak voice "
         "sample %d (before envelope %d), peak voice volume %d, master core0 %d/%d core1 %d/%d, mmix %x/%x",
         ts, (int)s.dry_samples, (int)s.wet_only_samples, e0.depth_l, e0.depth_r, e1.depth_l, e1.depth_r, e0.mode,
         e1.mode, s.peak_out, s.peak_source, s.peak_volume, (s16)iop_sceSdGetParam(SD_P_MVOLL),
         (s16)iop_sceSdGetParam(SD_P_MVOLR), (s16)iop_sceSdGetParam(SD_P_MVOLL | 1),
         (s16)iop_sceSdGetParam(SD_P_MVOLR | 1), iop_sceSdGetParam(SD_P_MMIX), iop_sceSdGetParam(SD_P_MMIX | 1));
}

s32 wanted_by_wall_clock() {
  s64 due;
  // Without a usable due count, one step of 50 ms is rendered.
  if (!pc_audio_clock_due(&o.clock, pc_iop_samples, &due)) return REBASE_STEP;
  return due <= 0 ? 0 : (s32)due;
}

}  // namespace

void spu2_set_block_poll(void (*poll)(void)) { o.poll = poll; }

void spu2_set_block_mixers(void (*music)(s16 *, s32), void (*movie)(s16 *, s32)) {
  o.mix_music = music;
  o.mix_movie = movie;
}

void spu2_set_movie_mixer(void (*movie)(s16 *, s32)) { o.mix_movie = movie; }

void spu2_set_music_mixer(void (*music)(s16 *, s32)) { o.mix_music = music; }

void spu2_output_reset(void) {
  // Device and dump must be closed before the assignment below, which forgets their handles along
  // with the poll, mixers, tap and test clock.
  if (o.dev) pc_audio_out_close_device(o.dev);
  pc_audio_dump_close(&o.dump);
  o = Output{};
}

u32 spu2_output_device_for_tests(void) { return o.dev; }
void spu2_set_output_tap_for_tests(void (*tap)(const s16 *, s32)) { o.tap = tap; }
void spu2_set_clock_for_tests(void (*now)(timespec *)) { o.clock.now = now; }

extern "C" {

void pc_spu2_open(void) {
  pc_audio_clock_start(&o.clock, pc_iop_samples);
  pc_audio_dump_open(&o.dump);
  o.stats = pc_env_flag("ZORV_PC_AUDIO_STATS");
  spu2_stats_enable(o.stats);
  // Starts at the current second, so the first block does not log a report for a second that began
  // earlier.
  o.stats_second = pc_iop_samples / SPU2_RATE;
  // A repeated call has by now restarted the clock and read the statistics setting again.
  if (o.dev) return;  // the device, once open, stays
  o.dev = pc_audio_out_open_device(o.stats);
}

s32 pc_spu2_wanted(void) {
  if (!o.dev) return wanted_by_wall_clock();
  u32 queued = SDL_GetQueuedAudioSize(o.dev);
  if (o.stats) {
    // Re-arming only on a well-filled queue gives one message per underrun, not one for each call
    // while it stays empty.
    if (queued > UNDERRUN_ARMED_BYTES) {
      o.underrun_armed = true;
    } else if (!queued && o.underrun_armed) {
      o.underrun_armed = false;
      pc_log("audio: device underrun at sample %llu (%.2f s)", (unsigned long long)pc_iop_samples,
             (double)pc_iop_samples / SPU2_RATE);
    }
  }
  // Tops the queue up to 50 ms: with 8,000 bytes queued, 2,400 - 2,000 = 400 frames are wanted.
  return queued < QUEUE_HIGH_BYTES ? QUEUE_FRAMES - (s32)(queued / 4) : 0;
}

void pc_spu2_run(s32 samples) {
  alignas(16) s16 frames[2 * SPU2_BLOCK_FRAMES];
  // pc_iop_samples is not advanced here, so the position within this run is counted separately.
  u64 at = pc_iop_samples;
  while (samples > 0) {
    const s32 n = samples < SPU2_BLOCK_FRAMES ? samples : SPU2_BLOCK_FRAMES;
    // Has to come before rendering, as the poll sets the mute sets this block is mixed with. The
    // mixers follow it, so device, dump and tap all get the finished frames.
    if (o.poll) o.poll();
    spu2_render(frames, n);
    if (o.mix_music) o.mix_music(frames, n);
    if (o.mix_movie) o.mix_movie(frames, n);
    if (o.dev) SDL_QueueAudio(o.dev, frames, (u32)n * 4);
    pc_audio_dump_write(&o.dump, frames, n);
    if (o.tap) o.tap(frames, n);
    samples -= n;
    at += (u64)n;
    // Logs at the first block that ends in a new second: from 95,900, 256 frames lead to 96,156,
    // and second 2 is reported.
    if (o.stats && at / SPU2_RATE != o.stats_second) {
      o.stats_second = at / SPU2_RATE;
      log_stats(o.stats_second);
    }
  }
}

s32 iop_pc_audio_stats_on(void) { return o.stats ? 1 : 0; }

// Follows the count of samples, 48 to the millisecond, not the wall clock. The u32 wraps after
// about 49.7 days.
u32 iop_pc_audio_now_ms(void) { return (u32)(pc_iop_samples / 48); }

}  // extern "C"

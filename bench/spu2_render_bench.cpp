// The SPU2's render path with every voice sounding: 48 voices decoding
// ADPCM with interpolated pitch, envelopes and the dry mix of both cores, in
// the IOP's steps of 64 samples. "x realtime" is 48 kHz frames rendered per
// second of one core over 48,000; the chip must keep at least 8.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "bench/looping_voices.h"
#include "platform/core/adpcm.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "support/adpcm_encoder.h"

namespace {

// While a benchmark renders the chip itself, the IOP thread an earlier
// benchmark booted is held at its next wait (its sound driver would key
// voices off, and the two would render the same chip at once): the kernel's
// lock is taken, then a step already under way is let end (the sample count
// stands still over a wait).
struct ChipToItself {
  const bool held = pc_iop_booted();
  ChipToItself() {
    if (!held) return;
    pthread_mutex_lock(&iop_lock);
    for (u64 seen = ~0ull, now; (now = __atomic_load_n(&pc_iop_samples, __ATOMIC_RELAXED)) != seen;) {
      seen = now;
      usleep(20000);
    }
  }
  ~ChipToItself() {
    if (held) pthread_mutex_unlock(&iop_lock);
  }
};

// 48 looping voices; `pmon` and `noise`: a quarter of the voices of each
// core modulated or playing noise.
void set_up(bool pmon, bool noise) {
  iop_sceSdInit(0);
  bench::looping_voices({24, 24}, pmon ? 0x111110 : 0, noise ? 0x888888 : 0);
}

void render(benchmark::State &state) {
  for (auto _ : state) pc_spu2_run(64);
  state.SetItemsProcessed(state.iterations() * 64);
  state.counters["x realtime"] =
      benchmark::Counter((double)state.iterations() * 64 / 48000.0, benchmark::Counter::kIsRate);
  state.counters["voices sounding"] = bench::voices_sounding();
}

void BM_Spu2Render48Voices(benchmark::State &state) {
  ChipToItself own;
  set_up(false, false);
  render(state);
}
BENCHMARK(BM_Spu2Render48Voices);

void BM_Spu2Render48VoicesPmonNoise(benchmark::State &state) {
  ChipToItself own;
  set_up(true, true);
  render(state);
}
BENCHMARK(BM_Spu2Render48VoicesPmonNoise);

void BM_Spu2Render48VoicesWithStatistics(benchmark::State &state) {
  ChipToItself own;
  set_up(false, false);
  spu2_stats_enable(true);
  render(state);
  spu2_stats_enable(false);
}
BENCHMARK(BM_Spu2Render48VoicesWithStatistics);

void BM_AdpcmDecodeLine(benchmark::State &state) {
  std::vector<s16> pcm(28 * 64);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (s16)lround(9000 * sin((double)i / 7.0));
  zt::AdpcmClip clip = zt::adpcm_encode(pcm);
  s16 out[28];
  s32 h1 = 0, h2 = 0;
  size_t line = 0;
  for (auto _ : state) {
    adpcm_decode_line(clip.bytes.data() + 16 * line, out, h1, h2);
    benchmark::DoNotOptimize(out);
    line = (line + 1) & 63;
  }
  state.SetItemsProcessed(state.iterations() * 28);
}
BENCHMARK(BM_AdpcmDecodeLine);

}  // namespace

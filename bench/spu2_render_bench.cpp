// The SPU2's render path with every voice sounding: 48 voices decoding
// ADPCM with interpolated pitch, envelopes and the dry mix of both cores, in
// the IOP's steps of 64 samples. "x realtime" is 48 kHz frames rendered per
// second of one core over 48,000; the chip must keep at least 8.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/sound/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"

namespace {

u16 vp(u32 reg, u32 voice, u32 core) { return (u16)(reg | (voice << 1) | core); }

// 48 looping voices at assorted pitches; `pmon` and `noise`: a quarter of
// the voices of each core modulated or playing noise.
void set_up(bool pmon, bool noise) {
  iop_sceSdInit(0);
  std::vector<s16> pcm(64 * 28);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (s16)lround(12000 * sin(2 * M_PI * (double)i / 45.7));
  std::vector<u8> flags(64, 0);
  flags[0] = ADPCM_LOOP_START;
  flags[63] = ADPCM_LOOP_END | ADPCM_REPEAT;
  zt::AdpcmClip clip = zt::adpcm_encode(pcm, flags);
  iop_sceSdVoiceTrans(0, SD_TRANS_WRITE, clip.bytes.data(), 0x10000, (u32)clip.bytes.size());
  pc_spu2_interrupts();
  for (u32 core = 0; core < 2; ++core) {
    iop_sceSdSetParam((u16)(SD_P_MVOLL | core), 0x3FFF);
    iop_sceSdSetParam((u16)(SD_P_MVOLR | core), 0x3FFF);
    for (u32 v = 0; v < 24; ++v) {
      iop_sceSdSetAddr(vp(SD_VA_SSA, v, core), 0x10000);
      iop_sceSdSetParam(vp(SD_VP_PITCH, v, core), (u16)(0x0800 + v * 0x0180 + core * 0x40));
      iop_sceSdSetParam(vp(SD_VP_ADSR1, v, core), 0x00FF);
      iop_sceSdSetParam(vp(SD_VP_ADSR2, v, core), 0x1FC0);
      iop_sceSdSetParam(vp(SD_VP_VOLL, v, core), 0x0800);
      iop_sceSdSetParam(vp(SD_VP_VOLR, v, core), 0x0600);
    }
    iop_sceSdSetSwitch((u16)(SD_S_VMIXL | core), 0xFFFFFF);
    iop_sceSdSetSwitch((u16)(SD_S_VMIXR | core), 0xFFFFFF);
    if (pmon) iop_sceSdSetSwitch((u16)(SD_S_PMON | core), 0x111110);
    if (noise) iop_sceSdSetSwitch((u16)(SD_S_NON | core), 0x888888);
    iop_sceSdSetSwitch((u16)(SD_S_KON | core), 0xFFFFFF);
  }
  iop_sceSdSetParam(SD_P_AVOLL | 1, 0x7FFF);
  iop_sceSdSetParam(SD_P_AVOLR | 1, 0x7FFF);
}

void render(benchmark::State &state) {
  for (auto _ : state) pc_spu2_run(64);
  state.SetItemsProcessed(state.iterations() * 64);
  state.counters["x realtime"] =
      benchmark::Counter((double)state.iterations() * 64 / 48000.0, benchmark::Counter::kIsRate);
  state.counters["voices sounding"] = 0;
  for (s32 v = 0; v < 48; ++v) state.counters["voices sounding"] += spu2_phase_for_tests(v) ? 1 : 0;
}

void BM_Spu2Render48Voices(benchmark::State &state) {
  set_up(false, false);
  render(state);
}
BENCHMARK(BM_Spu2Render48Voices);

void BM_Spu2Render48VoicesPmonNoise(benchmark::State &state) {
  set_up(true, true);
  render(state);
}
BENCHMARK(BM_Spu2Render48VoicesPmonNoise);

void BM_Spu2Render48VoicesWithStatistics(benchmark::State &state) {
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

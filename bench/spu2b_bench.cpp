// The second program's SPU2: 48 looping voices mixed dry and wet with the
// reverb of both cores running, one second of frames (48,000) rendered in
// the audio thread's pieces of 64. "x realtime" is seconds of sound
// rendered per second.
#include <benchmark/benchmark.h>

#include "bench/looping_voices.h"
#include "platform/ph2/spu2b.h"
#include "platform/sound/libsd.h"

namespace {

using bench::voice_param;

// Every voice of both cores looping the tone at its own pitch, dry and wet;
// `reverb`: room on core 0, hall on core 1, their output on.
void set_up(bool reverb) {
  using namespace spu2b;
  spu2_init();
  const zt::AdpcmClip clip = bench::looping_clip();
  spu2_write(0x10000, clip.bytes.data(), (u32)clip.bytes.size());
  for (u32 core = 0; core < 2; ++core) {
    for (u32 v = 0; v < 24; ++v) {
      spu2_set_addr(voice_param(SD_VA_SSA, v, core), 0x10000);
      spu2_set_param(voice_param(SD_VP_PITCH, v, core), bench::looping_pitch(v, core));
      spu2_set_param(voice_param(SD_VP_ADSR1, v, core), 0x00FF);
      spu2_set_param(voice_param(SD_VP_ADSR2, v, core), 0x1FC0);
      spu2_set_param(voice_param(SD_VP_VOLL, v, core), 0x0800);
      spu2_set_param(voice_param(SD_VP_VOLR, v, core), 0x0600);
    }
    for (u16 sw : {SD_S_VMIXL, SD_S_VMIXR, SD_S_VMIXEL, SD_S_VMIXER}) spu2_set_switch((u16)(sw | core), 0xFFFFFF);
    spu2_set_core_attr((u16)(SD_C_EFFECT_ENABLE | core), reverb ? 1 : 0);
    spu2_set_switch((u16)(SD_S_KON | core), 0xFFFFFF);
  }
  spu2_set_effect(0, reverb ? 1 : 0, 0x3000, 0x3000, 0, 0, true);
  spu2_set_effect(1, reverb ? 5 : 0, 0x3000, 0x3000, 0, 0, true);
}

void render_second(benchmark::State &state, bool reverb) {
  set_up(reverb);
  static s16 frames[2 * 64];
  for (auto _ : state) {
    for (s32 i = 0; i < 48000 / 64; ++i) spu2b::spu2_render(frames, 64);
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * 48000);
  state.counters["x realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  double sounding = 0;
  for (s32 v = 0; v < 48; ++v) sounding += spu2b::spu2_phase_for_tests(v / 24, v % 24) ? 1 : 0;
  state.counters["voices sounding"] = sounding;
}

void BM_Spu2bSecond48VoicesReverb(benchmark::State &state) { render_second(state, true); }
BENCHMARK(BM_Spu2bSecond48VoicesReverb)->Unit(benchmark::kMillisecond);

// The same voices without reverb: what the reverb costs.
void BM_Spu2bSecond48VoicesDry(benchmark::State &state) { render_second(state, false); }
BENCHMARK(BM_Spu2bSecond48VoicesDry)->Unit(benchmark::kMillisecond);

}  // namespace

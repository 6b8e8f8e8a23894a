// The second program's audio thread without its thread: one second of
// frames (48,000, in its slices of 512) with the test sound module's voice
// wet through core 1's hall reverb, and eight ADX players looping a
// 44,100 Hz stereo file (resampled) from a disc image. "x realtime" is
// seconds of sound produced per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/console/adx.h"
#include "platform/io/disc.h"
#include "platform/ph2/korg.h"
#include "platform/ph2/spu2b.h"
#include "platform/sound/libsd.h"
#include "support/adx_file.h"
#include "support/iso.h"
#include "support/korg_module.h"
#include "support/ph2_audio.h"
#include "support/temp_dir.h"

namespace {

void BM_Ph2AudioSecondVoiceReverb8Adx(benchmark::State &state) {
  const std::string tone = zt::adx_tone(2, 44100, 1.0);
  const std::string looping =
      zt::adx_reheader(tone, {.loop = true, .loop_start = 0, .loop_end = zt::adx_total_samples(tone)});
  const std::string image = zt::iso_image({{"BGM.ADX", looping}});
  const std::string dir = zt::temp_dir("audio_slice_bench");
  const zt::KorgModule &m = zt::korg_voice_module();
  if (image.empty() || !zt::write_file(dir + "/voice.irx", std::string(m.file.begin(), m.file.end()))) {
    state.SkipWithError("no fixtures (ffmpeg, xorriso)");
    return;
  }
  setenv("ZORV_ISO", image.c_str(), 1);
  setenv("ZORV_PC_KORG_IRX", (dir + "/voice.irx").c_str(), 1);
  pc_iso_reset();
  korg_reset();
  zt::Ph2AudioStepped out(true);
  out.keep_frames = false;
  if (korgEvagBind() != 0) {
    state.SkipWithError("the voice module did not boot");
    return;
  }
  spu2b::spu2_set_switch(SD_S_VMIXEL | 1, 1);
  spu2b::spu2_set_switch(SD_S_VMIXER | 1, 1);
  spu2b::spu2_set_core_attr(SD_C_EFFECT_ENABLE | 1, 1);
  spu2b::spu2_set_effect(1, 5, 0x3000, 0x3000, 0, 0, true);
  const zt::IsoRecord r = zt::iso_record(zt::read_file(image), "BGM.ADX");
  char key[32];
  snprintf(key, sizeof key, "%x.%x", r.sector, (r.size + 2047) / 2048);
  ADXT_Init();
  for (s32 i = 0; i < 8; ++i) {
    const s32 h = ADXT_Create(2, nullptr, 0);
    ADXT_SetLpFlg(h, 1);
    ADXT_StartFname(h, key);
    ADXT_SetOutVol(h, -120);
  }
  for (auto _ : state) {
    for (s32 frames = 0; frames < 48000;) frames += out.turn();
  }
  state.SetItemsProcessed(state.iterations() * 48000);
  state.counters["x realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  s32 playing = 0;
  for (s32 h = 1; h <= 8; ++h) playing += ADXT_GetStat(h) == ADXT_STAT_PLAYING;
  state.counters["players playing"] = playing;
  ADXT_DestroyAll();
  korg_reset();
  unsetenv("ZORV_PC_KORG_IRX");
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}
BENCHMARK(BM_Ph2AudioSecondVoiceReverb8Adx)->Unit(benchmark::kMillisecond);

}  // namespace

// The sound front end's MIDI messages to the test sound module on the
// R3000 interpreter: 64 messages queued with korgEvagMidiProcBatchAdd and
// sent by one flush from soundApplySettings should cost at least 8 times
// less than 64 single korgEvagMidiProc calls.
#include <benchmark/benchmark.h>

#include <string>

#include "game2/engine/sound.h"
#include "platform/console/korg.h"
#include "platform/ph2/korg.h"
#include "support/env_scope.h"
#include "support/korg_module.h"
#include "support/iso.h"
#include "support/ph2_audio.h"
#include "support/temp_dir.h"

namespace {

constexpr s32 kMessages = 64;

// The test module booted once for the program, its output offline (the
// caller runs the module).
bool module_ready(benchmark::State &state) {
  [[maybe_unused]] static zt::Ph2AudioOffline *audio = nullptr;
  static const bool bound = [] {
    audio = new zt::Ph2AudioOffline;
    korg_reset();
    const zt::KorgModule &m = zt::korg_sum_module();
    const std::string path = zt::temp_dir("sound_bench") + "/korgivag.irx";
    if (!zt::write_file(path, std::string(m.file.begin(), m.file.end()))) return false;
    zt::EnvScope irx("ZORV_PC_KORG_IRX", path);
    return korgEvagBind() == 0;
  }();
  if (!bound) state.SkipWithError("the test module did not start");
  return bound;
}

// A voice's note on, on channel i & 15.
s32 message(s32 i) { return (s32)(0x90u << 8 | (u32)(i & 15) << 8 | 60u << 16 | 127u << 24); }

void BM_MidiOneCallEach(benchmark::State &state) {
  if (!module_ready(state)) return;
  for (auto _ : state)
    for (s32 i = 0; i < kMessages; ++i) benchmark::DoNotOptimize(korgEvagMidiProc(4, message(i), 0));
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MidiOneCallEach);

void BM_MidiBatchOneFlush(benchmark::State &state) {
  if (!module_ready(state)) return;
  for (auto _ : state) {
    for (s32 i = 0; i < kMessages; ++i) korgEvagMidiProcBatchAdd(4, message(i), 0);
    soundApplySettings();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MidiBatchOneFlush);

}  // namespace

// The sound driver's 2 ms tick with four sequences of 16 tracks each
// playing dense notes (a note every second sequencer tick at 240 beats a
// minute on every track, two ticks long) over all 48 voices, so voices are
// stolen and keyed on and off every tick. Budget: 20 times faster than real
// time, 100 us a tick. Also the same with one sequence.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "support/smdm_sequence.h"
#include "support/tsd_rig.h"

namespace {

TsdWork &w = iop_TsdWork;
std::vector<u8> arena(256 * 1024);
constexpr int SEQUENCES = 4, TRACKS = 16;

// A track of 16 notes over an octave, a note every second tick, repeated.
std::vector<u8> dense_track(int track) {
  zt::SmdmEvents e;
  e.cmd(0xAC, {0}).cmd(0x9C, {240}).cmd(0x91);
  for (int k = 0; k < 16; ++k) e.note((u8)(60 + k), k % 2 ? 1 : -1, (u8)((track + k) % 12), 2).delta(2);
  return e.cmd(0x90).bytes();
}

// The driver's records without its timer: the managers, the bank uploaded
// (its transfer completed by hand) and the sequences started.
void set_up(int sequences) {
  tsd_reset();
  iop_sceSdInit(0);
  iop_TsdInitMainMemoryManager(arena.data(), (s32)arena.size());
  iop_TsdInitSpuMemoryManager();
  iop_TsdInitDmaManager();
  iop_TsdInitVoiceManager();
  iop_sceSdSetTransIntrHandler(0, iop_TsdWaveTransferInterruptProcess, &w);
  w.status = TSD_INITIALISED;
  w.random = 0x12345678;
  w.output.mode = 1;
  w.output.sequence_volume = 127;
  const std::vector<u8> &bank = zt::tsd_rig_bank_file();
  iop_TsdAddWaveData(bank.data(), (u32)bank.size(), 0);
  spu2_transfer_interrupts();
  static std::vector<zt::SmdmFile> files;
  files.clear();
  for (int s = 0; s < sequences; ++s) {
    zt::SmdmSequence q;
    q.id = (u16)(10 + s);
    q.bank = zt::TSD_RIG_BANK;
    for (int t = 0; t < TRACKS; ++t) q.tracks.push_back({(u8)t, 0, dense_track(s * TRACKS + t)});
    files.push_back(zt::smdm_build(q));
    const s32 id = iop_TsdAddSequenceData(files.back().bytes.data(), (u32)files.back().bytes.size());
    iop_TsdStartSequence(id, 127, 0);
  }
  for (int i = 0; i < 100; ++i) iop_TsdSeqInterruptProcess(&w);  // every voice taken
}

u64 keyons;
void count_keyons(u16 sw, u32 value) {
  if ((sw & 0xFFFE) == SD_S_KON) keyons += (u64)__builtin_popcount(value);
}

u32 keyed_voices() {
  u32 n = 0;
  for (const TsdVoice &v : w.voice) n += (v.key_word & 0x100) != 0;
  return n;
}

void BM_TsdTickDenseSequences(benchmark::State &state) {
  const int sequences = (int)state.range(0);
  set_up(sequences);
  keyons = 0;
  tsd_set_switch_tap_for_tests(count_keyons);
  u64 ticks = 0;
  for (auto _ : state) {
    iop_TsdSeqInterruptProcess(&w);
    ++ticks;
  }
  tsd_set_switch_tap_for_tests(nullptr);
  state.counters["key-ons a tick"] = (double)keyons / (double)ticks;
  u32 seq_ticks = 0;
  for (const TsdSequence *q = w.sequences; q; q = q->next) seq_ticks += q->seq_ticks;
  state.counters["keyed voices"] = keyed_voices();
  state.counters["sequencer ticks a tick"] = (double)seq_ticks / sequences / (double)(ticks + 100);
}
BENCHMARK(BM_TsdTickDenseSequences)->Arg(1)->Arg(SEQUENCES);

}  // namespace

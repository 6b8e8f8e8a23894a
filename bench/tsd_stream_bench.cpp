// A stereo VAG stream of the sound driver playing while 44 other voices
// sound: the SPU2's render steps of 64 samples with the stream's block
// transfers, its SPU2 interrupts, its refills from memory and the driver's
// tick every 2 ms, against the same 46 voices rendered with no stream
// machinery. "x realtime" as in the SPU2 benchmark; the stream must keep 8
// and cost at most 10 % over the plain voices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/looping_voices.h"
#include "platform/core/adpcm.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_output.h"
#include "platform/sound/driver/tsd_stream.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"

namespace {

TsdWork &w = iop_TsdWork;
std::vector<u8> arena(128 * 1024);
std::vector<u8> stream_data;

u16 vp(u32 reg, u32 voice, u32 core) { return bench::voice_param(reg, voice, core); }

// Voices 0 to 43 loop a tone, as in the SPU2 benchmark; the driver's dry
// masks keep them mixed through its switch writes.
void other_voices() {
  bench::looping_voices({24, 20});
  w.masks[0].dry = (1u << 24) - 1;
  w.masks[1].dry = 0xFFFFFF;
}

// Each refill hands the next 4,096 bytes of a long stereo clip.
size_t next_piece;
void refill(s32, void *) {
  iop_TsdSetVagStreamDataStereo(stream_data.data() + next_piece, 4096);
  next_piece = (next_piece + 4096) % stream_data.size();
}

void set_up(bool stream) {
  tsd_reset();
  iop_sceSdInit(0);
  iop_TsdInitVoiceManager();
  iop_TsdInitMainMemoryManager(arena.data(), (s32)arena.size());
  iop_TsdInitOutputControl();
  iop_TsdInitSpuMemoryManager();
  iop_sceSdSetSpu2IntrHandler(iop_TsdIrqInterruptProcess, &w);
  w.status = TSD_INITIALISED;
  if (stream_data.empty()) {
    std::vector<s16> pcm(64 * 28 * 32);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (s16)lround(8000 * cos(2 * M_PI * (double)i / 301.0));
    stream_data = zt::adpcm_encode(pcm, {}, true).bytes;
  }
  other_voices();
  if (!stream) {
    // The same two voices, looping a buffer of their own.
    for (u32 v = 20; v < 22; ++v) {
      iop_sceSdSetAddr(vp(SD_VA_SSA, v, 1), 0x10000);
      iop_sceSdSetParam(vp(SD_VP_PITCH, v, 1), 0x1000);
      iop_sceSdSetParam(vp(SD_VP_ADSR1, v, 1), 0x20FF);
      iop_sceSdSetParam(vp(SD_VP_ADSR2, v, 1), 0x5FC6);
      iop_sceSdSetParam(vp(SD_VP_VOLL, v, 1), 0x3E83);
      iop_sceSdSetParam(vp(SD_VP_VOLR, v, 1), 0);
    }
    iop_sceSdSetSwitch(SD_S_KON | 1, 3u << 20);
    return;
  }
  next_piece = 0;
  iop_TsdInitVagStreamStereo(4096, refill, nullptr);
  iop_TsdPlayVagStream(127, 0, 0x1000);
}

// 64 samples a step; the driver's tick every 96 samples.
void run(benchmark::State &state, bool stream) {
  set_up(stream);
  u32 since_tick = 96;
  for (auto _ : state) {
    pc_spu2_run(64);
    if (stream) {
      pc_spu2_interrupts();
      since_tick += 64;
      if (since_tick >= 96) {
        since_tick -= 96;
        iop_TsdSeqInterruptProcess(&w);
      }
    }
  }
  state.counters["x realtime"] =
      benchmark::Counter((double)state.iterations() * 64 / 48000.0, benchmark::Counter::kIsRate);
  state.counters["voices sounding"] = bench::voices_sounding();
  state.counters["stream rows"] = stream ? (double)iop_TsdWork.spu2_irqs : 0;
  if (stream) iop_TsdDisposeVagStream();
}

void BM_TsdStreamStereoWith44Voices(benchmark::State &state) { run(state, true); }
BENCHMARK(BM_TsdStreamStereoWith44Voices);

void BM_TsdStreamSameVoicesWithoutStream(benchmark::State &state) { run(state, false); }
BENCHMARK(BM_TsdStreamSameVoicesWithoutStream);

}  // namespace

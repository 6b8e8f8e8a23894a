// Replacement music: eight decoded tracks mixed into SPU2 blocks of 256
// frames, each block after the driver's state report for every track, against
// 48 kHz (must stay at least 20 times real time under qemu-i386); and a 60 s
// Ogg Vorbis file decoded by ffmpeg into the track's one-second chunks
// (must stay at least 30 times real time).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/music.h"
#include "platform/sound/music_internal.h"
#include "support/capture.h"
#include "support/ffmpeg_standin.h"
#include "support/music_fixture.h"
#include "support/temp_dir.h"

using namespace pc_music;

namespace {

constexpr int TRACK_COUNT = 8;
constexpr u32 TRACK_SECONDS = 10;

void mix_eight_tracks(benchmark::State &state) {
  zt::TempDir dir;
  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  const std::string bin = zt::ffmpeg_standin(dir / "bin", zt::standin_music_copy());
  std::vector<s16> samples(2 * RATE * TRACK_SECONDS);
  // The subtraction wraps in size_t and the cast to s16 brings the sign back: i = 0 gives -10000,
  // i = 1 gives -9963.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (s16)((i * 37) % 20000 - 10000);
  for (int k = 0; k < TRACK_COUNT; ++k)
    zt::write_file(dir / ("mods/music/seq" + std::to_string(k) + ".wav"), zt::pcm_bytes(samples));
  // Both variables have to be set before the tracks are added, and PATH stays changed until all
  // eight have been waited for.
  setenv("PATH", bin.c_str(), 1);
  setenv("ZORV_PC_MODS_DIR", (dir / "mods").c_str(), 1);
  {
    zt::StderrCapture quiet;
    pc_music_reset();
    for (int k = 0; k < TRACK_COUNT; ++k) {
      iop_pc_music_added(k, nullptr);
      // Waiting here keeps decoding out of the timed loop, which should measure mixing alone.
      wait_decoded_for_tests(slot_of_for_tests(k), 30000);
      iop_pc_music_start(k);
    }
  }
  setenv("PATH", old_path.c_str(), 1);
  for (int k = 0; k < TRACK_COUNT; ++k) {
    TrackView v;
    // The full length is checked because a missing or short track would leave less to mix and
    // flatter the figure.
    if (!track_view_for_tests(slot_of_for_tests(k), &v) || v.frames != RATE * TRACK_SECONDS) {
      state.SkipWithError("the tracks did not decode");
      return;
    }
  }
  std::vector<s16> block(2 * 256);
  u64 frames = 0;
  for (auto _ : state) {
    // One iteration mixes a second of sound in whole blocks: at 48,000 frames that is 188 blocks,
    // the last one running past the second.
    for (u32 at = 0; at < RATE; at += 256) {
      for (int k = 0; k < TRACK_COUNT; ++k) iop_pc_music_state(k, 1, 20000 + 1000 * k);
      pc_music_mix(block.data(), 256);
      benchmark::DoNotOptimize(block.data());
    }
    frames += RATE;
  }
  // Items count every track's frames, eight for each frame put out, while the realtime counter
  // below counts output frames once.
  state.SetItemsProcessed((s64)frames * TRACK_COUNT);
  state.counters["x realtime"] = benchmark::Counter((double)frames / RATE, benchmark::Counter::kIsRate);
  zt::StderrCapture quiet;
  pc_music_reset();
}
BENCHMARK(mix_eight_tracks)->Unit(benchmark::kMillisecond)->UseRealTime();

void decode_sixty_seconds(benchmark::State &state) {
  const std::string ogg = zt::tone_steps_ogg(60);
  zt::TempDir dir;
  if (ogg.empty() || !zt::write_file(dir / "mods/music/seq1.ogg", zt::read_file(ogg))) {
    state.SkipWithError("no Ogg fixture (ffmpeg)");
    return;
  }
  setenv("ZORV_PC_MODS_DIR", (dir / "mods").c_str(), 1);
  u64 frames = 0;
  // Each pass adds the track, waits for the whole decode and disposes of it, so the next pass has
  // to decode the file again.
  for (auto _ : state) {
    zt::StderrCapture quiet;
    iop_pc_music_added(1, nullptr);
    const int slot = slot_of_for_tests(1);
    TrackView v;
    if (!wait_decoded_for_tests(slot, 60000) || !track_view_for_tests(slot, &v)) {
      state.SkipWithError("the file did not decode");
      // Leaving by break rather than return still reaches the reset at the end.
      break;
    }
    // Counts the frames the track really holds, not an assumed 60 seconds.
    frames += v.frames;
    iop_pc_music_disposed(1);
  }
  state.counters["x realtime"] = benchmark::Counter((double)frames / RATE, benchmark::Counter::kIsRate);
  zt::StderrCapture quiet;
  pc_music_reset();
}
// Real time is needed here: ffmpeg works in a process of its own, and this thread's CPU time would
// miss it.
BENCHMARK(decode_sixty_seconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

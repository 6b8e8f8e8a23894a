// Texture movies: a kept 256 x 256 movie of 30 frames (an IPU stream of flat
// macroblocks, decoded once by the installed ffmpeg), looked up frame after
// frame as the engine does every frame; the lookups a second must stay at
// least 50,000.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console/movie.h"
#include "platform/movie/movie_internal.h"
#include "support/capture.h"
#include "support/ipu.h"

namespace {

void texture_frame_lookup(benchmark::State &state) {
  constexpr int W = 256, H = 256, FRAMES = 30;
  const std::string s = zt::ipu_flat_stream(W, H, FRAMES, [](int f, int col, int row) {
    return zt::IpuColour{(uint8_t)(16 + 7 * f + col), (uint8_t)(128 + row), (uint8_t)(128 - col)};
  });
  {
    zt::StderrCapture quiet;
    for (int f = 0; f < FRAMES; ++f)
      if (!pc_ipum_frame(s.data(), (s32)s.size(), W, H, FRAMES, f)) {
        state.SkipWithError("the stream did not decode (ffmpeg)");
        return;
      }
  }
  int f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc_ipum_frame(s.data(), (s32)s.size(), W, H, FRAMES, f));
    if (++f == FRAMES) f = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["stream bytes"] = (double)s.size();
  pc_movie::ipum_reset();
}
BENCHMARK(texture_frame_lookup);

}  // namespace

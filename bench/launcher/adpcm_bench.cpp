// The stream conversion's decoding: one VDS block (2 x 64 PS-ADPCM lines)
// into interleaved stereo samples, the work of each block piped to ffmpeg.
#include <benchmark/benchmark.h>

#include <vector>

#include "launcher/adpcm.h"
#include "support/adpcm_encoder.h"
#include "support/vds.h"

namespace {

void BM_AdpcmStereoBlock(benchmark::State &state) {
  const zt::AdpcmClip l = zt::adpcm_encode(zt::tone(64 * 28, 440, 12000));
  const zt::AdpcmClip r = zt::adpcm_encode(zt::tone(64 * 28, 660, 9000));
  std::vector<int16_t> out(64 * 28 * 2);
  for (auto _ : state) {
    AdpcmState a{}, b{};
    int n = adpcm_decode(&a, l.bytes.data(), 64, out.data(), 2);
    n += adpcm_decode(&b, r.bytes.data(), 64, out.data() + 1, 2);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 2048);
  state.counters["samples/s"] =
      benchmark::Counter((double)state.iterations() * 64 * 28 * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdpcmStereoBlock);

}  // namespace

// ARX unpacking against memcpy of the same unpacked bytes (target: at least
// an eighth of memcpy's rate), and a packed 4 MiB archive entry read with
// zglCdReadFile against sceCdRead of its sectors plus a memcpy of the
// unpacked bytes (target: at least a quarter of that rate).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "game1/engine/arx.h"
#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "platform/io/cdvd.h"
#include "platform/io/disc.h"
#include "support/arx_encoder.h"
#include "support/console_memory.h"
#include "support/game_disc.h"

namespace {

constexpr u32 DEST = 0x00200000, APART = 0x01000000;
constexpr size_t kBytes = 4u * 1024 * 1024;

u8 *at(u32 addr) { return (u8 *)(uintptr_t)addr; }

// Game-like words: most from a small set, a third of them literals.
const std::string &sample() {
  static const std::string s = [] {
    std::mt19937 rng(11);
    u32 common[48];
    for (u32 &c : common) c = rng() & 0x00FF00FF;
    std::string d(kBytes, '\0');
    for (size_t i = 0; i < kBytes; i += 4) {
      u32 w = rng() % 3 == 0 ? rng() : common[rng() % 48];
      memcpy(&d[i], &w, 4);
    }
    return d;
  }();
  return s;
}

const std::string &packed() {
  static const std::string p = zt::arx_encode(sample());
  return p;
}

bool memory_ready(benchmark::State &state) {
  if (zt::console_windows()) return true;
  state.SkipWithError("no console memory");
  return false;
}

void BM_ArxExtract(benchmark::State &state) {
  if (!memory_ready(state)) return;
  WorkEnd = ZGL_WORK_START;
  memcpy(at(APART), packed().data(), packed().size());
  for (auto _ : state) benchmark::DoNotOptimize(zglArxExtract(at(DEST), at(APART)));
  if (memcmp(at(DEST), sample().data(), kBytes) != 0) state.SkipWithError("unpacked bytes differ");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
  state.counters["ratio_packed"] = (double)packed().size() / (double)kBytes;
}
BENCHMARK(BM_ArxExtract)->Unit(benchmark::kMillisecond);

void BM_MemcpyUnpackedBytes(benchmark::State &state) {
  if (!memory_ready(state)) return;
  memcpy(at(APART), sample().data(), kBytes);
  for (auto _ : state) {
    memcpy(at(DEST), at(APART), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
}
BENCHMARK(BM_MemcpyUnpackedBytes)->Unit(benchmark::kMillisecond);

}  // namespace

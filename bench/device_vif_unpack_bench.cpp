// UNPACK throughput of the VIF1 decoder and the cost of one idle DMA poll.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/memory.h"
#include "platform/device/dma.h"
#include "platform/device/vif1.h"
#include "support/console_memory.h"

namespace {

// One UNPACK of 256 vectors followed by its data, as one DMA element.
std::vector<u32> unpack_stream(u32 vn, u32 vl) {
  const u32 code = (VIF_CMD_UNPACK | vn << 2 | vl) << 24;  // NUM 0: 256 vectors
  const u32 words = (256 * (vn + 1) * (32 >> vl) + 31) / 32;
  std::vector<u32> s = {code};
  for (u32 i = 0; i < words; ++i) s.push_back(i * 0x01010101u);
  return s;
}

void unpack(benchmark::State &state, u32 vn, u32 vl) {
  vif1_reset();
  const std::vector<u32> s = unpack_stream(vn, vl);
  for (auto _ : state) {
    vif1_transfer(s.data(), (u32)s.size());
    benchmark::ClobberMemory();
  }
  // Bytes of packet data consumed.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(s.size() - 1) * 4);
}

void BM_UnpackV4_32(benchmark::State &state) { unpack(state, 3, 0); }
void BM_UnpackV3_16(benchmark::State &state) { unpack(state, 2, 1); }
BENCHMARK(BM_UnpackV4_32);
BENCHMARK(BM_UnpackV3_16);

void BM_EmptyDmaPoll(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("console windows not mapped");
    return;
  }
  for (auto _ : state) dmac_poll();
}
BENCHMARK(BM_EmptyDmaPoll);

}  // namespace

// What one presentation costs the device thread at 640 x 448: the display
// read-out from GS memory into a slot (the conversion out of the GS's
// swizzled layout), and the PPM conversion of a screenshot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_trx.h"
#include "platform/io/window_internal.h"

namespace {

constexpr u32 W = 640, H = 448;

// Every run: the other benchmarks draw into GS memory too.
void fill_gs_mem() {
  for (u32 i = 0; i < GS_MEM_BYTES / 4; ++i) ((u32 *)gs_mem)[i] = i * 2654435761u;
}

void BM_ReadRect(benchmark::State &state) {
  fill_gs_mem();
  std::vector<u32> out(W * H);
  const u32 psm = (u32)state.range(0);
  for (auto _ : state) {
    gs_read_rect32(0, 10, psm, 0, 0, W, H, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_ReadRect)->Arg(PSMCT32)->Arg(PSMCT16)->Unit(benchmark::kMicrosecond);

// The whole capture path of one frame: a read-out into a slot and its take.
void BM_CaptureAndTake(benchmark::State &state) {
  fill_gs_mem();
  const u64 dispfb = (u64)10 << 9;
  const u64 display = (u64)3 << 23 | (u64)2559 << 32 | (u64)447 << 44;
  for (auto _ : state) {
    gs_capture_now(0x66, dispfb, display);
    const u32 *px;
    int w, h;
    if (!gs_capture_take(&px, &w, &h)) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(px);
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_CaptureAndTake)->Unit(benchmark::kMicrosecond);

void BM_PpmWrite(benchmark::State &state) {
  std::vector<u32> px(W * H, 0x80402010);
  FILE *f = fopen("/dev/null", "wb");
  const bool widescreen = state.range(0) != 0;
  for (auto _ : state) {
    rewind(f);
    window_ppm_write(f, px.data(), W, H, widescreen);
  }
  fclose(f);
}
BENCHMARK(BM_PpmWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

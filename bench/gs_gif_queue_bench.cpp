// GIF queue throughput (PACKED data from a producer to the GIF thread, which
// parses it) and worker ring throughput (commands from one producer to
// consumers that follow the ring's protocol).
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"

namespace {

// One record's worth of PACKED data: vertex attributes only, so the GIF
// thread parses every quadword and no draw is made.
std::vector<u64> attribute_packet(u32 qwords) {
  std::vector<u64> q(qwords * 2, 0);
  u32 loops = (qwords - 1) / 3;
  q[0] = loops | 1ull << 15 | 3ull << 60;  // PACKED, NREG 3, EOP
  q[1] = 0x312;                            // ST, RGBAQ, UV
  for (u32 i = 1; i < qwords; ++i) {
    q[i * 2] = 0x3F80000000000000ull | i;
    q[i * 2 + 1] = 0x3F800000;
  }
  return q;
}

void BM_GifQueuePacked(benchmark::State &state) {
  static bool started = gif_thread_start() == 1;
  if (!started) {
    state.SkipWithError("no GIF thread");
    return;
  }
  gs_set_workers_for_tests(0);
  gs_soft_init();
  gs_regs_reset();
  const u32 qwords = (u32)state.range(0);
  auto packet = attribute_packet(qwords);
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) gif_transfer(3, packet.data(), qwords);
    gs_flush();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 64 * qwords * 16);
}
BENCHMARK(BM_GifQueuePacked)->Arg(256)->Arg(4096)->UseRealTime();

void BM_RingCommands(benchmark::State &state) {
  const int consumers = (int)state.range(0);
  const u32 batch = 100000;
  for (auto _ : state) {
    gs_ring_reset(0);
    gs_set_workers_for_tests(consumers);
    std::vector<std::thread> threads;
    for (int id = 0; id < consumers; ++id)
      threads.emplace_back([id, batch] {
        u32 p = 0;
        while (p != batch) {
          u32 r = gs_ring_wait(p);
          while (p != r) {
            benchmark::DoNotOptimize(gs_ring_for_tests()[p & GS_RING_MASK].kind);
            ++p;
            if ((p & 31) == 0 || p == r) gs_ring_publish(id, p);
          }
        }
      });
    for (u32 i = 0; i < batch; ++i) {
      GsCommand *c = gs_cmd_alloc_for_tests();
      c->kind = GS_CMD_DRAW;
      c->y0 = 0;
      c->y1 = 7;
      gs_cmd_submit_for_tests();
    }
    gs_flush_workers();
    for (auto &t : threads) t.join();
  }
  gs_set_workers_for_tests(0);
  state.SetItemsProcessed((int64_t)state.iterations() * batch);
}
BENCHMARK(BM_RingCommands)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

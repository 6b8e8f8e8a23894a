// The sound client's calls through the fake driver on the IOP: a
// RtsdCallFunc round trip should cost at most 1.5 times a bare pc_iop_call
// round trip of the same 32-byte head, and a batch of 64 effect packets at
// least 8 times less than 64 single effect calls.
#include <benchmark/benchmark.h>

#include "game1/engine/sound_client.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/sif.h"
#include "support/fake_tsd.h"

namespace {

constexpr s32 kResume = 5;  // a driver function with no arguments
constexpr s32 kBatch = 64;

bool client_ready(benchmark::State &state) {
  zt::FakeTsdOptions o;
  o.record = false;
  zt::fake_tsd_install(o);
  zgl_sound_client_reset_for_tests();
  TsdInit(RTSD_INIT_ARG);
  if (!(RtsdWork.flags & RTSD_READY)) {
    state.SkipWithError("the fake driver did not start");
    return false;
  }
  return true;
}

void BM_PcIopCallRoundTrip(benchmark::State &state) {
  if (!client_ready(state)) return;
  alignas(64) RtsdFuncPacket p{};
  for (auto _ : state) {
    p.function = kResume;
    pc_iop_call(PC_RPC_SOUND, kResume, &p, 32, &p, 32);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PcIopCallRoundTrip);

void BM_RtsdCallFuncRoundTrip(benchmark::State &state) {
  if (!client_ready(state)) return;
  for (auto _ : state) {
    RtsdRequestCall(kResume);
    benchmark::DoNotOptimize(TsdGetResultValue(nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RtsdCallFuncRoundTrip);

void BM_EffectsOneCallEach(benchmark::State &state) {
  if (!client_ready(state)) return;
  for (auto _ : state)
    for (s32 i = 0; i < kBatch; ++i) TsdPlayEffectNormal(0x10000 | i, 0);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EffectsOneCallEach);

void BM_EffectsInOneBatch(benchmark::State &state) {
  if (!client_ready(state)) return;
  static RtsdFuncPacket packets[kBatch];
  for (s32 i = 0; i < kBatch; ++i) {
    packets[i] = RtsdFuncPacket{};
    packets[i].function = 112;
    packets[i].word[0] = (u32)(0x10000 | i);
  }
  for (auto _ : state) TsdSendFuncPacket(packets, kBatch);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_EffectsInOneBatch);

}  // namespace

// The sound driver's RPC layer: a frame's batch of 64 effect starts sent
// from an EE thread through RPC 0x900 to the real driver on the test IOP
// (the packet decode, 64 free-track searches with stealing, the bindings),
// round trip included. Budget: 1/16 of a 59.94 Hz frame, 1 ms.
// The driver boots the IOP in place of the fake: run it alone
// (--benchmark_filter=TsdRpc).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "support/iop_rig.h"
#include "support/rtsd_ee.h"
#include "support/sound_fixture.h"

namespace {

bool ready() {
  static int state = 0;  // 0 not tried, 1 ready, -1 not possible
  if (state) return state > 0;
  state = -1;
  if (pc_iop_booted() && !zt::iop_rig_driver()) return false;
  zt::rtsd_ee_start();
  if (!zt::rtsd_ee_init()) return false;
  const std::vector<uint8_t> bank = zt::sound_fixture_bank(), sed = zt::sound_fixture_effects();
  if (zt::rtsd_ee_call(32, zt::rtsd_head(), bank.data(), (u32)bank.size()).result < 0) return false;
  zt::rtsd_ee_wait(2, 2000);
  if (zt::rtsd_ee_call(96, zt::rtsd_head(), sed.data(), (u32)sed.size()).result < 0) return false;
  state = 1;
  return true;
}

void BM_TsdRpcBatchOf64EffectStarts(benchmark::State &state) {
  if (!ready()) {
    state.SkipWithError("the IOP runs the fake driver here: run alone with --benchmark_filter=TsdRpc");
    return;
  }
  std::vector<RtsdFuncPacket> heads;
  for (u32 i = 0; i < 64; ++i) {
    RtsdFuncPacket h = zt::rtsd_head(((u32)zt::SOUND_FIXTURE_EFFECTS << 16) | (i & 1), 1 + i % 24);
    h.function = 112;
    heads.push_back(h);
  }
  for (auto _ : state) {
    const RtsdFuncPacket r = zt::rtsd_ee_batch(heads);
    benchmark::DoNotOptimize(r.error);
  }
  zt::rtsd_ee_call(120, zt::rtsd_head());
  zt::rtsd_ee_forget();
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_TsdRpcBatchOf64EffectStarts)->Unit(benchmark::kMicrosecond);

}  // namespace

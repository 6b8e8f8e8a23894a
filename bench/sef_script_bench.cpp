// One frame of the effect-script interpreter with every task of every slot
// busy: 16 slots of 8 tasks, each in a register loop that runs into the
// per-task cap of 2,001 opcodes. Figures: opcodes per second of thread CPU
// time (the machine is shared) and the frame's share of 33 ms; the target
// is at least ten times the opcodes the cap lets through in one 33 ms frame
// under qemu-i386.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

#include "bench/bench_child.h"
#include "bench/effect_bench.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_script.h"
#include "support/console_memory.h"
#include "support/effect_file.h"

namespace {

constexpr double kFrameNs = 33.0e6;
constexpr double kOpcodesPerFrame = (double)SC_SLOTS * SC_TASKS * SC_OPCODE_CAP;

// Every task of every slot in "RINC r0; RADD r1, 3; GO start".
bool start_all(void) {
  bench::effect_schedulers_start();
  scInitScript();
  const uint16_t at = zt::EFFECT_CODE_AT;
  const zt::EffectScriptData d = zt::effect_battle_script(
      {zt::effect_op("RINC"), zt::effect_reg(0), zt::effect_op("RADD"), zt::effect_reg(1), zt::effect_num(3),
       zt::effect_op("GO"), at});
  const std::string bytes = d.bytes();
  for (s32 s = 0; s < SC_SLOTS; ++s) {
    u8 *code = (u8 *)smAlloc((s32)bytes.size());
    if (!code) return false;
    memcpy(code, bytes.data(), bytes.size());
    _scriptWork[s].code = (const u16 *)code;
    _scriptWork[s].eftNo = 2001;
    for (s32 t = 0; t < SC_TASKS; ++t)
      if (scCreateTask(s, -1, at, nullptr) != t) return false;
  }
  return true;
}

void BM_ScriptFrameAtTheCap(benchmark::State &state) {
  if (!zt::console_windows() || !start_all()) {
    state.SkipWithError("the script slots could not be started");
    return;
  }
  double ns = 0;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    scExecEffect();
    ns += bench::cpu_ns() - t0;
  }
  for (const sScriptSlot &s : _scriptWork)
    for (const sScriptTask &t : s.tasks)
      if (!(t.flags & SC_TASK_LIVE)) {
        state.SkipWithError("a task ended during the run");
        return;
      }
  const double per_frame = ns / (double)state.iterations();
  state.counters["opcodes_per_s"] = kOpcodesPerFrame / (per_frame * 1e-9);
  state.counters["frame_share"] = per_frame / kFrameNs;
  state.counters["times_the_cap"] = kFrameNs / per_frame;
  scDestroyScriptAll();
}
BENCHMARK(BM_ScriptFrameAtTheCap)->Unit(benchmark::kMicrosecond);

}  // namespace

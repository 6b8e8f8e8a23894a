// The R3000 interpreter, which runs the hosted sound module on the audio
// thread for every rendered piece: a tight ALU and branch loop, and one that
// also loads and stores, each a few million instructions run in the host's
// budgets of 200,000. The figure is instructions a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ph2/r3000.h"
#include "support/r3k_asm.h"

namespace {

constexpr u32 BASE = 0x80100000;
constexpr u32 ROUNDS = 400000;
constexpr u32 BUDGET = 200000;

// 9 instructions a round.
const char ALU_LOOP[] = R"(
    loop:
      addu  t1, t1, t0
      xor   t2, t2, t1
      sll   t3, t2, 3
      srl   t4, t1, 5
      or    t5, t3, t4
      slt   t6, t5, t1
      addiu t0, t0, -1
      bne   t0, zero, loop
      subu  t7, t7, t6
      syscall 0
)";

// 10 instructions a round over a 4 KiB ring of words.
const char MEMORY_LOOP[] = R"(
    loop:
      andi  t2, t0, 0xFFC
      addu  t3, a0, t2
      lw    t4, 0(t3)
      addu  t1, t1, t4
      addiu t4, t4, 1
      sw    t4, 0(t3)
      lbu   t5, 1(t3)
      addiu t0, t0, -4
      bne   t0, zero, loop
      xor   t1, t1, t5
      syscall 0
)";

u32 alu_native(u32 rounds) {
  u32 t0 = rounds, t1 = 0, t2 = 0, t7 = 0;
  do {
    t1 += t0;
    t2 ^= t1;
    u32 t5 = (t2 << 3) | (t1 >> 5);
    t7 -= (s32)t5 < (s32)t1;
  } while (--t0 != 0);
  return t7;
}

void load(const char *src) {
  memset(r3k_ram, 0, sizeof r3k_ram);
  std::vector<u32> w = zt::r3k_asm(src, BASE);
  for (size_t i = 0; i < w.size(); ++i) r3k_sw(BASE + 4 * (u32)i, w[i]);
}

// Runs the loop from `start` to its SYSCALL each iteration; stops with an
// error when it faults or `check` refuses what it left.
template <typename Start, typename Check>
void run_loop(benchmark::State &state, const char *src, u32 insns_per_round, Start start, Check check) {
  load(src);
  u64 insns = 0;
  for (auto _ : state) {
    r3k_regs regs{};
    regs.pc = BASE;
    regs.npc = BASE + 4;
    start(regs);
    u32 code = 0;
    s32 r;
    while ((r = r3k_run(&regs, BUDGET, &code)) == R3K_DONE) {
    }
    if (r != R3K_SYSCALL || !check(regs)) {
      state.SkipWithError("the interpreted loop faulted or its result differs from the native one");
      return;
    }
    insns += (u64)ROUNDS * insns_per_round + 1;
  }
  state.counters["insns/s"] = benchmark::Counter((double)insns, benchmark::Counter::kIsRate);
}

void BM_R3kAluBranchLoop(benchmark::State &state) {
  const u32 want = alu_native(ROUNDS);
  run_loop(
      state, ALU_LOOP, 9, [](r3k_regs &r) { r.r[8] = ROUNDS; }, [&](const r3k_regs &r) { return r.r[15] == want; });
}
BENCHMARK(BM_R3kAluBranchLoop)->Unit(benchmark::kMillisecond);

void BM_R3kLoadStoreLoop(benchmark::State &state) {
  run_loop(
      state, MEMORY_LOOP, 10,
      [](r3k_regs &r) {
        r.r[8] = ROUNDS * 4;
        r.r[4] = 0x80180000;
      },
      [](const r3k_regs &r) { return r.r[8] == 0; });
}
BENCHMARK(BM_R3kLoadStoreLoop)->Unit(benchmark::kMillisecond);

}  // namespace

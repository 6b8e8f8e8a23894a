// SleepThread/WakeupThread ping-pong between two EE threads against the raw
// swapcontext round trip it is built on; the kernel should keep at least 80 %
// of the raw rate.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <ucontext.h>

#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr size_t kStack = 1u << 20;

ucontext_t raw_main, raw_peer;

void raw_peer_body() {
  for (;;) swapcontext(&raw_peer, &raw_main);
}

void BM_SwapcontextRoundTrip(benchmark::State &state) {
  void *stack = mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  getcontext(&raw_peer);
  raw_peer.uc_stack.ss_sp = stack;
  raw_peer.uc_stack.ss_size = kStack;
  raw_peer.uc_link = nullptr;
  makecontext(&raw_peer, raw_peer_body, 0);
  for (auto _ : state) swapcontext(&raw_main, &raw_peer);
  state.SetItemsProcessed(state.iterations());
  munmap(stack, kStack);
}
BENCHMARK(BM_SwapcontextRoundTrip);

void pong(void *) {
  for (;;) {
    SleepThread();
    WakeupThread(1);
  }
}

// The kernel is reset around the benchmark: the IOP's call slots must then
// forget their EE semaphores, or the next benchmark's RPC call would wait on
// one that is gone and leave its mail to the IOP.
void reset_kernel() {
  pc_kernel_init();
  pc_iop_forget_ee_semas();
}

void BM_KernelPingPong(benchmark::State &state) {
  reset_kernel();
  ThreadParam p{};
  p.entry = pong;
  p.initPriority = 127;
  s32 peer = CreateThread(&p);
  StartThread(peer, nullptr);
  for (auto _ : state) {
    WakeupThread(peer);
    SleepThread();
  }
  state.SetItemsProcessed(state.iterations());
  reset_kernel();  // drops the parked peer
}
BENCHMARK(BM_KernelPingPong);

}  // namespace

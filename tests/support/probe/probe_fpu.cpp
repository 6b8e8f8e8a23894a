// Probe commands of the console floating-point semantics.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/fpu.h"
#include "platform/core/fpu_internal.h"
#include "platform/core/thread.h"
#include "support/probe/probe.h"

namespace {

u32 read_mxcsr() {
  u32 v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

const char *action_name(int sig) {
  struct sigaction sa;
  sigaction(sig, nullptr, &sa);
  if (sa.sa_flags & SA_SIGINFO) {
    if (sa.sa_sigaction == pc_fpu::fpe_handler || sa.sa_sigaction == pc_fpu::segv_handler ||
        sa.sa_sigaction == pc_fpu::trap_handler)
      return "fpu";
    if (sa.sa_sigaction == pc_crash_signal) return "crash";
    return "other";
  }
  return sa.sa_handler == SIG_DFL ? "default" : "other";
}

void *thread_mxcsr(void *out) {
  *(u32 *)out = read_mxcsr();
  return nullptr;
}

// Sends SIGFPE to this thread from an instruction in the program's code, with
// overflow pending in MXCSR, right before ADDSS 3e38 + 3e38: what a trap of
// the SSE unit would deliver (the emulator raises none itself).
u32 live_addss(u32 *csr_after) {
  const u32 csr_in = 0x9940 | 0x08;
  const float big = 3e38f;
  long nr = SYS_tgkill;
  u32 out;
  asm volatile(
      "ldmxcsr %[cin]\n\t"
      "movss %[big], %%xmm0\n\t"
      "movss %[big], %%xmm1\n\t"
      "int $0x80\n\t"
      "addss %%xmm1, %%xmm0\n\t"
      "stmxcsr %[cout]\n\t"
      "movd %%xmm0, %[out]\n\t"
      : [out] "=&r"(out), [cout] "=m"(*csr_after), "+a"(nr)
      : [cin] "m"(csr_in), [big] "m"(big), "b"(getpid()), "c"(syscall(SYS_gettid)), "d"(SIGFPE)
      : "xmm0", "xmm1", "memory");
  return out;
}

// The same before CVTDQ2PS, which is not emulated: it is single-stepped.
void live_step(u32 out[4], u32 *csr_after) {
  const u32 csr_in = 0x9940 | 0x08;
  alignas(16) static const s32 ints[4] = {1, -2, 3, 16777217};
  long nr = SYS_tgkill;
  asm volatile(
      "ldmxcsr %[cin]\n\t"
      "movdqu %[ints], %%xmm1\n\t"
      "int $0x80\n\t"
      "cvtdq2ps %%xmm1, %%xmm0\n\t"
      "stmxcsr %[cout]\n\t"
      "movdqu %%xmm0, (%[out])\n\t"
      : [cout] "=m"(*csr_after), "+a"(nr)
      : [cin] "m"(csr_in), [ints] "m"(ints), [out] "S"(out), "b"(getpid()), "c"(syscall(SYS_gettid)), "d"(SIGFPE)
      : "xmm0", "xmm1", "memory");
}

alignas(16) u8 unaligned_buf[64];

int cmd_fpu_state(int, char **) {
  pc_diag_init();
  u32 csr = read_mxcsr();
  u32 child = 0;
  pthread_t t;
  pc_pthread_create(&t, nullptr, thread_mxcsr, &child);
  pthread_join(t, nullptr);
  printf("mxcsr=%04x fpe=%s trap=%s segv=%s thread=%04x\n", csr, action_name(SIGFPE), action_name(SIGTRAP),
         action_name(SIGSEGV), child);
  return 0;
}
PROBE_COMMAND("fpu-state", cmd_fpu_state);

int cmd_fpu_addss(int, char **) {
  pc_diag_init();
  volatile float a = 3e38f;
  float r = a + a;
  u32 bits;
  memcpy(&bits, &r, 4);
  printf("addss=%08x\n", bits);
  return 0;
}
PROBE_COMMAND("fpu-addss", cmd_fpu_addss);

int cmd_fpu_live_addss(int, char **) {
  pc_diag_init();
  u32 r[2], csr = 0;
  // One site, twice: a count the compiler cannot see keeps the loop from
  // being unrolled into two copies of it.
  volatile int times = 2;
  for (int i = 0; i < times && i < 2; ++i) r[i] = live_addss(&csr);
  printf("addss=%08x addss=%08x traps=%lu mxcsr=%04x\n", r[0], r[1], pc_fpu_trap_count(), csr);
  return 0;
}
PROBE_COMMAND("fpu-live-addss", cmd_fpu_live_addss);

int cmd_fpu_live_step(int, char **) {
  pc_diag_init();
  u32 r[4], csr = 0;
  live_step(r, &csr);
  printf("cvtdq2ps=%08x,%08x,%08x,%08x steps=%lu mxcsr=%04x\n", r[0], r[1], r[2], r[3], pc_fpu::fpu_steps, csr);
  return 0;
}
PROBE_COMMAND("fpu-live-step", cmd_fpu_live_step);

int cmd_fpu_unaligned(int, char **) {
  pc_diag_init();
  u8 *p = unaligned_buf + 8;  // an address ending in 8
  static const u32 pattern[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  static const u32 pattern2[4] = {0x55555555, 0x66666666, 0x77777777, 0x88888888};
  u32 loaded[4], stored[4], apd[4], dqa[4];
  memcpy(p, pattern, 16);
  asm volatile("movaps (%1), %%xmm0\n\tmovups %%xmm0, (%0)" : : "r"(loaded), "a"(p) : "xmm0", "memory");
  asm volatile("movups (%1), %%xmm1\n\tmovaps %%xmm1, (%0)" : : "a"(p), "r"(pattern2) : "xmm1", "memory");
  memcpy(stored, p, 16);
  asm volatile("movapd (%1), %%xmm2\n\tmovups %%xmm2, (%0)" : : "r"(apd), "a"(p) : "xmm2", "memory");
  asm volatile("movups (%1), %%xmm3\n\tmovdqa %%xmm3, (%0)" : : "a"(p + 16), "r"(pattern) : "xmm3", "memory");
  memcpy(dqa, p + 16, 16);
  printf("load=%08x,%08x,%08x,%08x store=%08x,%08x,%08x,%08x movapd=%s movdqa=%s unaligned=%lu\n", loaded[0],
         loaded[1], loaded[2], loaded[3], stored[0], stored[1], stored[2], stored[3],
         memcmp(apd, pattern2, 16) ? "bad" : "ok", memcmp(dqa, pattern, 16) ? "bad" : "ok", pc_fpu::fpu_unaligned);
  return 0;
}
PROBE_COMMAND("fpu-unaligned", cmd_fpu_unaligned);

int cmd_fpu_unaligned_outside(int, char **) {
  pc_core_init();
  pc_diag_init();
  // MOVAPS (%eax), %xmm0; RET, in code outside the program image.
  u8 *code = (u8 *)mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (code == MAP_FAILED) return 2;
  static const u8 bytes[] = {0x0F, 0x28, 0x00, 0xC3};
  memcpy(code, bytes, sizeof bytes);
  asm volatile("call *%1" : : "a"(unaligned_buf + 8), "r"(code) : "xmm0", "memory", "ecx", "edx");
  return 0;
}
PROBE_COMMAND("fpu-unaligned-outside", cmd_fpu_unaligned_outside);

int cmd_fpu_intdiv(int, char **) {
  pc_core_init();
  pc_diag_init();
  // The instruction itself: a division by zero in C is undefined, and the
  // sanitizer build would stop it before the processor faults.
  volatile int divisor = 0;
  int q = 7;
  asm volatile("cltd\n\tidivl %1" : "+a"(q) : "r"(divisor) : "edx", "cc");
  printf("%d\n", q);
  return 0;
}
PROBE_COMMAND("fpu-intdiv", cmd_fpu_intdiv);

int cmd_fpu_int3(int, char **) {
  pc_diag_init();
  asm volatile("int3");
  return 0;
}
PROBE_COMMAND("fpu-int3", cmd_fpu_int3);

}  // namespace

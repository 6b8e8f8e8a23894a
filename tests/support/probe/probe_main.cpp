// Drives single platform behaviours in a process of their own, for tests that
// need a whole program: crashes, signals, stub notes, windows, profiling.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/fpu.h"
#include "platform/core/fpu_internal.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/prof.h"
#include "platform/core/thread.h"

namespace {

void stub_call() { PC_STUB("probe", "sceProbeCall"); }

int *volatile bad_pointer;  // null, and the compiler cannot know it

__attribute__((noinline)) void crash_here() { *bad_pointer = 1; }

double spin(double seconds) {
  timespec t0, t;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  volatile double x = 0;
  do {
    for (int i = 0; i < 100000; ++i) x = x + i * 0.5;
    clock_gettime(CLOCK_MONOTONIC, &t);
  } while ((t.tv_sec - t0.tv_sec) + (t.tv_nsec - t0.tv_nsec) / 1e9 < seconds);
  return x;
}


u32 read_mxcsr() {
  u32 v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

const char *action_name(int sig) {
  struct sigaction sa;
  sigaction(sig, nullptr, &sa);
  if (sa.sa_flags & SA_SIGINFO) {
    if (sa.sa_sigaction == fpe_handler || sa.sa_sigaction == segv_handler || sa.sa_sigaction == trap_handler)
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

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: zorv_probe command [args]\n");
    return 2;
  }
  const char *cmd = argv[1];
  if (!strcmp(cmd, "trace")) {
    pc_core_init();
    printf("trace=%u\n", pc_trace);
    return 0;
  }
  if (!strcmp(cmd, "stub")) {
    pc_core_init();
    int n = argc > 2 ? atoi(argv[2]) : 1;
    for (int i = 0; i < n; ++i) stub_call();
    return 0;
  }
  if (!strcmp(cmd, "log")) {
    pc_log("probe line %d", 7);
    return 0;
  }
  if (!strcmp(cmd, "windows-taken")) {
    // Something already lives where the scratchpad window goes.
    void *want = (void *)0x70000000;
    void *p = mmap(want, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p != want) return 2;
    memset(p, 0x5A, 4096);
    pc_memory_init();
    printf("marker=%02x\n", ((unsigned char *)p)[100]);
    // The other windows are there: write and read at each.
    for (int i = 0; i < 4; ++i) {
      volatile unsigned char *w = (unsigned char *)(uintptr_t)pc_windows[i].addr;
      w[pc_windows[i].len - 1] = 0xC3;
      printf("window%d=%02x\n", i, w[pc_windows[i].len - 1]);
    }
    return 0;
  }
  if (!strcmp(cmd, "windows")) {
    pc_memory_init();
    for (int i = 0; i < 5; ++i) {
      volatile unsigned char *w = (unsigned char *)(uintptr_t)pc_windows[i].addr;
      w[0] = (unsigned char)i;
      w[pc_windows[i].len - 1] = (unsigned char)(0x80 + i);
      printf("window%d=%02x%02x\n", i, w[0], w[pc_windows[i].len - 1]);
    }
    return 0;
  }
  if (!strcmp(cmd, "crash")) {
    pc_core_init();
    pc_diag_init();
    crash_here();
    return 0;
  }
  if (!strcmp(cmd, "idle")) {
    pc_core_init();
    pc_diag_init();
    pc_prof_init();
    pc_log("probe idle");
    for (;;) pause();
  }
  if (!strcmp(cmd, "spin")) {
    pc_core_init();
    pc_diag_init();
    pc_prof_init();
    spin(argc > 2 ? atof(argv[2]) : 1.0);
    return 0;
  }
  if (!strcmp(cmd, "fpu-state")) {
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
  if (!strcmp(cmd, "fpu-addss")) {
    pc_diag_init();
    volatile float a = 3e38f;
    float r = a + a;
    u32 bits;
    memcpy(&bits, &r, 4);
    printf("addss=%08x\n", bits);
    return 0;
  }
  if (!strcmp(cmd, "fpu-live-addss")) {
    pc_diag_init();
    u32 r[2], csr = 0;
    for (int i = 0; i < 2; ++i) r[i] = live_addss(&csr);  // one site, twice
    printf("addss=%08x addss=%08x traps=%lu mxcsr=%04x\n", r[0], r[1], pc_fpu_trap_count(), csr);
    return 0;
  }
  if (!strcmp(cmd, "fpu-live-step")) {
    pc_diag_init();
    u32 r[4], csr = 0;
    live_step(r, &csr);
    printf("cvtdq2ps=%08x,%08x,%08x,%08x steps=%lu mxcsr=%04x\n", r[0], r[1], r[2], r[3], pc_fpu::fpu_steps, csr);
    return 0;
  }
  if (!strcmp(cmd, "fpu-unaligned")) {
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
  if (!strcmp(cmd, "fpu-unaligned-outside")) {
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
  if (!strcmp(cmd, "fpu-intdiv")) {
    pc_core_init();
    pc_diag_init();
    volatile int seven = 7, zero = 0;
    printf("%d\n", seven / zero);
    return 0;
  }
  if (!strcmp(cmd, "fpu-int3")) {
    pc_diag_init();
    asm volatile("int3");
    return 0;
  }
  fprintf(stderr, "zorv_probe: unknown command %s\n", cmd);
  return 2;
}

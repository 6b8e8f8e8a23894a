// Drives single platform behaviours in a process of their own, for tests that
// need a whole program: crashes, signals, stub notes, windows, profiling.
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/prof.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_mem.h"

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
  if (!strcmp(cmd, "vu1-uploads")) {
    // Two uploads of a stopping pair, two starts, the statistics.
    vu1_core_init();
    vu1_init();
    for (int k = 0; k < 2; ++k) {
      vu1_code[k] = vu1_insn{0x8000033C, (1u << 30) | 0x2FF};
      vu1_code_changed(k, 1);
      vu1_note_upload(nullptr, k, 1);
    }
    vu1_exec(0);
    vu1_exec(0);
    pc_vu1_prog_report();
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
  fprintf(stderr, "zorv_probe: unknown command %s\n", cmd);
  return 2;
}

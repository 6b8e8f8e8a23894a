// Drives single platform behaviours in a process of their own, for tests that
// need a whole program: crashes, signals, stub notes, windows, profiling.
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/prof.h"
#include "platform/core/program.h"
#include "platform/kernel/kernel.h"
#include "support/probe/probe.h"

namespace probe {

namespace {

std::map<std::string, command_fn> &commands() {
  static std::map<std::string, command_fn> table;
  return table;
}

}  // namespace

Registrar::Registrar(const char *name, command_fn fn) { commands()[name] = fn; }

}  // namespace probe

namespace {

void stub_call() { PC_STUB("probe", "sceProbeCall"); }

int *volatile bad_pointer;  // null, and the compiler cannot know it

// The store itself: through a null pointer in C it is undefined, and the
// sanitizer build would stop it before the processor faults.
__attribute__((noinline)) void crash_here() { asm volatile("movl $1, (%0)" : : "r"(bad_pointer) : "memory"); }

// Busy for `seconds` of this process's processor time (what the profiler
// samples), however long a loaded host takes to give it that much.
double spin(double seconds) {
  timespec t0, t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
  volatile double x = 0;
  do {
    for (int i = 0; i < 100000; ++i) x = x + i * 0.5;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  } while ((t.tv_sec - t0.tv_sec) + (t.tv_nsec - t0.tv_nsec) / 1e9 < seconds);
  return x;
}

int cmd_trace(int, char **) {
  pc_core_init();
  printf("trace=%u\n", pc_trace);
  return 0;
}
PROBE_COMMAND("trace", cmd_trace);

int cmd_stub(int argc, char **argv) {
  pc_core_init();
  int n = argc > 2 ? atoi(argv[2]) : 1;
  for (int i = 0; i < n; ++i) stub_call();
  return 0;
}
PROBE_COMMAND("stub", cmd_stub);

int cmd_log(int, char **) {
  pc_log("probe line %d", 7);
  return 0;
}
PROBE_COMMAND("log", cmd_log);

// `log-repeat N END`: one line N times, then the end: "pc_exit" or "exit"
// (the C library's, as a return from a program's main).
int cmd_log_repeat(int argc, char **argv) {
  const int n = argc > 2 ? atoi(argv[2]) : 1;
  for (int i = 0; i < n; ++i) pc_log("texture block at 0x%08x is out of range: skipped", 0x2000);
  if (argc > 3 && strcmp(argv[3], "exit") == 0) exit(0);
  return 0;
}
PROBE_COMMAND("log-repeat", cmd_log_repeat);

int cmd_windows_taken(int, char **) {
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
PROBE_COMMAND("windows-taken", cmd_windows_taken);

int cmd_windows(int, char **) {
  pc_memory_init();
  for (int i = 0; i < 5; ++i) {
    volatile unsigned char *w = (unsigned char *)(uintptr_t)pc_windows[i].addr;
    w[0] = (unsigned char)i;
    w[pc_windows[i].len - 1] = (unsigned char)(0x80 + i);
    printf("window%d=%02x%02x\n", i, w[0], w[pc_windows[i].len - 1]);
  }
  return 0;
}
PROBE_COMMAND("windows", cmd_windows);

// windows-mirror [nofile | mirror-taken | ram-taken]: the second program's
// main memory, as one memory file also seen at the uncached mirror; the
// memory file's creation failing, or something already at the mirror or at
// main memory. Prints which windows are there and, with the mirror, whether
// a byte written through either view reads back through the other.
int no_memory_file(const char *, unsigned) {
  errno = EMFILE;
  return -1;
}

int cmd_windows_mirror(int argc, char **argv) {
  const std::string how = argc > 2 ? argv[2] : "";
  const u32 len = pc_windows[0].len;
  if (how == "nofile") pc_memory_set_file_maker_for_tests(no_memory_file);
  for (u32 taken : {how == "mirror-taken" ? PC_EE_RAM_MIRROR : 0u, how == "ram-taken" ? pc_windows[0].addr : 0u}) {
    if (!taken) continue;
    void *want = (void *)(uintptr_t)taken;
    if (mmap(want, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != want) return 2;
  }
  pc_variant.ee_ram_mirror = true;
  pc_memory_init();
  const bool mirror = pc_window_mapped(PC_EE_RAM_MIRROR, len);
  printf("mirror=%d\n", mirror ? 1 : 0);
  for (int i = 0; i < 5; ++i) printf("window%d=%d\n", i, pc_window_mapped(pc_windows[i].addr, pc_windows[i].len) ? 1 : 0);
  if (!mirror) return 0;
  volatile u8 *ram = (u8 *)(uintptr_t)pc_windows[0].addr, *seen = (u8 *)(uintptr_t)PC_EE_RAM_MIRROR;
  for (u32 n : {0u, len / 2, len - 1}) {
    ram[n] = (u8)(0x11 + n % 7);
    const u8 there = seen[n];
    seen[n] = (u8)(0xA0 + n % 5);
    printf("%#x: %02x %02x\n", n, there, ram[n]);
  }
  return 0;
}
PROBE_COMMAND("windows-mirror", cmd_windows_mirror);

int cmd_crash(int, char **) {
  pc_core_init();
  pc_diag_init();
  pc_kernel_init();  // the crash report carries the kernel's thread dump
  crash_here();
  return 0;
}
PROBE_COMMAND("crash", cmd_crash);

int cmd_idle(int, char **) {
  pc_core_init();
  pc_diag_init();
  pc_prof_init();
  pc_log("probe idle");
  for (;;) pause();
}
PROBE_COMMAND("idle", cmd_idle);

int cmd_spin(int argc, char **argv) {
  pc_core_init();
  pc_diag_init();
  pc_prof_init();
  spin(argc > 2 ? atof(argv[2]) : 1.0);
  return 0;
}
PROBE_COMMAND("spin", cmd_spin);

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: zorv_probe command [args]\n");
    return 2;
  }
  auto it = probe::commands().find(argv[1]);
  if (it == probe::commands().end()) {
    fprintf(stderr, "zorv_probe: unknown command %s\n", argv[1]);
    return 2;
  }
  // Through the platform's own end: returning from main would run the
  // libraries' exit handlers (X, Mesa) while the device thread still presents.
  pc_exit(it->second(argc, argv));
}

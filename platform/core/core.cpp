#include "platform/core/core.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"

extern "C" {
u32 pc_trace;
int pc_trace_on(void) { return pc_trace != 0; }
pc_reent_t pc_reent;
pc_reent_t *pcgame_impure_ptr = &pc_reent;
}

namespace {

constexpr int EXIT_CALLS_MAX = 8;

// Plain words, zero before any code runs: the start-up list, which runs
// from a constructor before this file's own, registers calls here.
struct ExitState {
  void (*calls[EXIT_CALLS_MAX])(void);
  int count;
  int running;
  volatile sig_atomic_t quit_signal;
};
ExitState exits;

}  // namespace

void pc_at_exit(void (*fn)(void)) {
  int n = __atomic_load_n(&exits.count, __ATOMIC_ACQUIRE);
  for (int i = 0; i < n; ++i)
    if (__atomic_load_n(&exits.calls[i], __ATOMIC_RELAXED) == fn) return;
  if (n >= EXIT_CALLS_MAX) return;
  __atomic_store_n(&exits.calls[n], fn, __ATOMIC_RELAXED);
  __atomic_store_n(&exits.count, n + 1, __ATOMIC_RELEASE);
}

extern "C" void pc_game_fatal(void) { pc_exit(PC_EXIT_FATAL); }

void pc_note_quit_signal(int sig) { exits.quit_signal = sig; }
int pc_quit_signal(void) { return exits.quit_signal; }

void pc_exit(int code) {
  // A second thread ending meanwhile leaves the calls to the first and
  // gives it a while to finish them.
  if (__atomic_exchange_n(&exits.running, 1, __ATOMIC_ACQ_REL) == 0) {
    for (int i = __atomic_load_n(&exits.count, __ATOMIC_ACQUIRE) - 1; i >= 0; --i)
      if (void (*fn)(void) = __atomic_load_n(&exits.calls[i], __ATOMIC_RELAXED)) fn();
    __atomic_store_n(&exits.running, 2, __ATOMIC_RELEASE);
  } else {
    for (int i = 0; i < 200 && __atomic_load_n(&exits.running, __ATOMIC_ACQUIRE) != 2; ++i) usleep(10000);
  }
  if (int sig = exits.quit_signal) code = pc_exit_code_for_signal(sig);
  pc_log_flush();
  fflush(stdout);
  fflush(stderr);
  _exit(code);
}

const char *pc_first_log_line(void) {
  static char line[96];
  snprintf(line, sizeof line, "%s PC port (step 2 build): platform layer up, game main() next", pc_game_title());
  return line;
}

extern "C" void pc_core_init(void) {
  pc_trace = pc_env_flag("ZORV_PC_TRACE") ? 1 : 0;
  pc_reent.word[3] = (u32)(uintptr_t)stderr;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  pc_log("%s", pc_first_log_line());
}

void pc_core_reset(void) { pc_trace = 0; }

extern "C" int pc_rodata_unprotect(struct dl_phdr_info *info, size_t, void *) {
  // Game code writes into tables the compiler put in read-only data, as the
  // console allowed; only the program itself (the first object) is touched.
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD && ph.p_type != PT_GNU_RELRO) continue;
    if (ph.p_flags & PF_X) continue;
    uintptr_t start = (info->dlpi_addr + ph.p_vaddr) & ~(page - 1);
    uintptr_t end = (info->dlpi_addr + ph.p_vaddr + ph.p_memsz + page - 1) & ~(page - 1);
    if (end <= start) continue;
    if (mprotect((void *)start, end - start, PROT_READ | PROT_WRITE) != 0)
      pc_log("could not make %#lx-%#lx writable", (unsigned long)start, (unsigned long)end);
  }
  return 1;
}

extern "C" void pc_rodata_init(void) { dl_iterate_phdr(pc_rodata_unprotect, nullptr); }

#include "platform/core/core.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/core/env.h"
#include "platform/core/log.h"

extern "C" {
u32 pc_trace;
pc_reent_t pc_reent;
pc_reent_t *pcgame_impure_ptr = &pc_reent;
}

namespace {

constexpr int EXIT_CALLS_MAX = 8;

struct ExitState {
  std::atomic<void (*)(void)> calls[EXIT_CALLS_MAX];
  std::atomic<int> count;
  std::atomic<int> running;
  volatile sig_atomic_t quit_signal;
};
ExitState exits;

}  // namespace

void pc_at_exit(void (*fn)(void)) {
  for (int i = 0; i < exits.count.load(); ++i)
    if (exits.calls[i].load() == fn) return;
  int at = exits.count.load();
  if (at >= EXIT_CALLS_MAX) return;
  exits.calls[at].store(fn);
  exits.count.store(at + 1);
}

void pc_note_quit_signal(int sig) { exits.quit_signal = sig; }
int pc_quit_signal(void) { return exits.quit_signal; }

void pc_exit(int code) {
  // A second thread ending meanwhile leaves the calls to the first and
  // gives it a while to finish them.
  if (exits.running.exchange(1) == 0) {
    for (int i = exits.count.load() - 1; i >= 0; --i)
      if (void (*fn)(void) = exits.calls[i].load()) fn();
    exits.running.store(2);
  } else {
    for (int i = 0; i < 200 && exits.running.load() != 2; ++i) usleep(10000);
  }
  if (int sig = exits.quit_signal) code = pc_exit_code_for_signal(sig);
  fflush(stdout);
  fflush(stderr);
  _exit(code);
}

const char pc_first_log_line[] = "Zorvanel Phasel I PC port (step 2 build): platform layer up, game main() next";

extern "C" void pc_core_init(void) {
  pc_trace = pc_env_flag("ZORV_PC_TRACE") ? 1 : 0;
  pc_reent.word[3] = (u32)(uintptr_t)stderr;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  pc_log("%s", pc_first_log_line);
}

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

/*
 * Samples where the program spends processor time. Start-up takes the output path and vsync range
 * from the environment, allocates the record block, installs the SIGPROF handler and only then
 * starts the timer. Each signal claims one record through the shared counter pc_prof_n, and the
 * exit hook writes the claimed records to the file in one piece.
 */
#include "platform/core/prof.h"

#include <sys/syscall.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/core/vsync.h"

extern "C" {
pc_prof_record *pc_prof_buf;
u32 pc_prof_n;
u32 pc_prof_from = 0;
u32 pc_prof_to = 0xFFFFFFFFu;
}

namespace {
const char *prof_path;
}

bool pc_prof_prepare(const char *path, u32 from, u32 to) {
  prof_path = path;
  pc_prof_from = from;
  pc_prof_to = to;
  __atomic_store_n(&pc_prof_n, 0, __ATOMIC_RELAXED);
  if (!pc_prof_buf) pc_prof_buf = (pc_prof_record *)malloc(sizeof(pc_prof_record) * PC_PROF_CAPACITY);
  if (!pc_prof_buf) {
    pc_log("profiler: cannot allocate %u MiB for samples; profiling is off",
           (unsigned)(sizeof(pc_prof_record) * PC_PROF_CAPACITY >> 20));
    return false;
  }
  return true;
}

extern "C" PC_SIGNAL_ENTRY void pc_prof_handler(int, siginfo_t *, void *context) {
  PcSignalScope scope(context);
  u32 v = pc_vsync_counter();
  // Both ends of the range are included; a sample outside it uses up no record.
  if (v < pc_prof_from || v > pc_prof_to || !pc_prof_buf) return;
  // The atomic add gives each signal its own index even when threads are interrupted at once. The
  // counter keeps rising once the block is full, which is why pc_prof_write cuts it to the
  // capacity.
  u32 i = __atomic_fetch_add(&pc_prof_n, 1, __ATOMIC_RELAXED);
  if (i >= PC_PROF_CAPACITY) return;
  const ucontext_t *uc = (const ucontext_t *)context;
#if defined(__i386__)
  pc_prof_buf[i].ip = (u32)uc->uc_mcontext.gregs[REG_EIP];
#else
  pc_prof_buf[i].ip = (u32)uc->uc_mcontext.gregs[REG_RIP];
#endif
  pc_prof_buf[i].tid = (u32)syscall(SYS_gettid);
}

extern "C" void pc_prof_write(void) {
  if (!prof_path || !pc_prof_buf) return;
  FILE *f = fopen(prof_path, "wb");
  if (!f) return;
  u32 n = __atomic_load_n(&pc_prof_n, __ATOMIC_RELAXED);
  if (n > PC_PROF_CAPACITY) n = PC_PROF_CAPACITY;
  fwrite(pc_prof_buf, sizeof(pc_prof_record), n, f);  // the host is little-endian, as the file
  fclose(f);
}

extern "C" void pc_prof_init(void) {
  const char *path = pc_env_text("ZORV_PC_PROFILE");
  if (!path) return;
  if (!pc_prof_prepare(path, pc_env_u32("ZORV_PC_PROFILE_FROM"), pc_env_u32("ZORV_PC_PROFILE_TO")))
    return;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = pc_prof_handler;
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  // The handler must be in place before setitimer: the default action of SIGPROF ends the process.
  sigaction(SIGPROF, &sa, nullptr);
  itimerval it;
  it.it_value.tv_sec = 0;
  it.it_value.tv_usec = 1000;
  it.it_interval = it.it_value;
  setitimer(ITIMER_PROF, &it, nullptr);
  atexit(pc_prof_write);
  pc_at_exit(pc_prof_write);  // the ends that leave without atexit
}

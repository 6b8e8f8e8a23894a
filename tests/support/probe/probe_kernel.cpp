// Probe commands of the EE kernel and the console file calls.
#include <cstdio>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/diag.h"
#include "platform/io/fileio.h"
#include "platform/kernel/kernel.h"
#include "support/probe/probe.h"

namespace {

s32 probe_sema;
void probe_wait(void *) { WaitSema(probe_sema); }
void probe_sleep(void *) { SleepThread(); }

s32 probe_thread(void (*entry)(void *), s32 prio) {
  ThreadParam p{};
  p.entry = entry;
  p.initPriority = prio;
  return CreateThread(&p);
}

int cmd_map(int argc, char **argv) {
  if (argc < 3) return 2;
  char path[PC_IO_PATH_MAX];
  if (!pc_io_map_path(argv[2], path, sizeof path)) return 1;
  printf("%s\n", path);
  return 0;
}
PROBE_COMMAND("map", cmd_map);

// deadlock [presenting]: with the device thread presenting frames.
int cmd_deadlock(int argc, char **argv) {
  // Every EE thread blocks: one waits, one sleeps, one was never started.
  if (argc > 2 && !strcmp(argv[2], "presenting")) probe::start_presenting();
  pc_core_init();
  pc_diag_init();
  pc_kernel_init();
  probe_sema = CreateSema(nullptr);
  StartThread(probe_thread(probe_wait, 10), nullptr);
  StartThread(probe_thread(probe_sleep, 20), nullptr);
  probe_thread(probe_sleep, 30);
  WaitSema(probe_sema);
  return 0;
}
PROBE_COMMAND("deadlock", cmd_deadlock);

}  // namespace

// Probe commands of SIF RPC and the IOP kernel.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/core.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/iop_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/sound.h"
#include "support/probe/probe.h"

namespace {

// iop-stall: a hard-timer handler holds the IOP thread once.
int iop_stall_ms;
u32 iop_stall_handler(void *) {
  usleep((useconds_t)iop_stall_ms * 1000);
  return 0;
}
void iop_stall_start() {
  s32 t = iop_AllocHardTimer(1, 32, 1);
  iop_SetTimerHandler(t, 48 * IOP_TICKS_PER_SAMPLE, iop_stall_handler, nullptr);
  iop_StartHardTimer(t);
}

int cmd_sif_module(int argc, char **argv) {
  // Module loads in order; prints whether the IOP was started.
  pc_core_init();
  pc_kernel_init();
  for (int i = 2; i < argc; ++i) sceSifLoadModule(argv[i], 0, nullptr);
  printf("booted=%d\n", pc_iop_booted() ? 1 : 0);
  return 0;
}
PROBE_COMMAND("sif-module", cmd_sif_module);

int cmd_sif_bind(int, char **) {
  // Binds the sound driver's RPC with the driver's own module start.
  pc_core_init();
  pc_kernel_init();
  pc_sound_init();
  iop_set_module_start(tsd_module_start);
  SifRpcClient c{};
  s32 r = sceSifBindRpc(&c, PC_RPC_SOUND, 0);
  printf("result=%d rpc=%u server=%d\n", r, c.rpc_number, c.server ? 1 : 0);
  return 0;
}
PROBE_COMMAND("sif-bind", cmd_sif_bind);

int cmd_iop_stall(int argc, char **argv) {
  pc_core_init();
  iop_stall_ms = argc > 2 ? atoi(argv[2]) : 50;
  pc_sound_init();
  iop_set_module_start(iop_stall_start);
  pc_iop_boot();
  usleep(400 * 1000);
  return 0;
}
PROBE_COMMAND("iop-stall", cmd_iop_stall);

}  // namespace

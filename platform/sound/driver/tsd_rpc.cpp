// Until the driver's RPC layer exists: its module start only says it was
// called, and no RPC 0x900 server registers.
#include "platform/core/log.h"
#include "platform/sound/driver/tsd.h"

extern "C" s32 iop_start(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  PC_STUB("iop", "iop_start");
  return 0;
}

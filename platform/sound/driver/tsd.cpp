// Until the sound driver exists: its module start only says it was called,
// and no RPC 0x900 server registers.
#include "platform/sound/driver/tsd.h"

#include "platform/core/log.h"

extern "C" {

s32 iop_TsdStart(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  PC_STUB("iop", "iop_TsdStart");
  return 0;
}

s32 iop_start(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  PC_STUB("iop", "iop_start");
  return 0;
}

}  // extern "C"

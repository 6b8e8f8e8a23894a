#include "platform/sound/driver/tsd.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"

void tsd_module_start(void) {
  iop_TsdStart(0, nullptr);
  iop_start(0, nullptr);
}

extern "C" s32 iop_TsdStart(s32 argc, char **argv) {
  (void)argc;
  (void)argv;
  iop_printf("TSD Ver 2.5.0.020108,%04x.%02x\n", 0x60, 1);
  iop_RegisterLibraryEntries(nullptr);
  return 0;
}

extern "C" {
TsdWork iop_TsdWork;
}

void tsd_reset_for_tests(void) { memset(&iop_TsdWork, 0, sizeof iop_TsdWork); }

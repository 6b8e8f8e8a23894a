#include "game1/casino/casino.h"

#include "platform/console/services.h"

extern "C" void func_00A00070(void) { PC_STUB("casino", "func_00A00070"); }

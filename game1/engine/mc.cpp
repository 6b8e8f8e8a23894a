// Least form of the memory-card requests until they land.
#include "game1/engine/mc.h"

#include "platform/core/log.h"

extern "C" void zglMcInitial(void) { PC_STUB("zgl", "zglMcInitial"); }

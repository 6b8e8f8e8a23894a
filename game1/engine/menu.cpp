// Least form of the debug menus until they land.
#include "game1/engine/menu.h"

#include "platform/core/log.h"

extern "C" void zglMenuInitial(void) { PC_STUB("zgl", "zglMenuInitial"); }

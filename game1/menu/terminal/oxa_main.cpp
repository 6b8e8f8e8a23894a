// The terminal's driver in its least form until it lands: it closes at once.
#include "game1/menu/terminal/oxa_main.h"

#include "platform/console/services.h"

extern "C" void OxaMain(void) { PC_STUB("terminal", "OxaMain"); }

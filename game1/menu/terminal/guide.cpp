#include "game1/menu/terminal/guide.h"

#include "platform/console/services.h"

// Until the guide lands the terminal shows none.
extern "C" void OxaProcuratorSet(s32) { PC_STUB("terminal", "OxaProcuratorSet"); }

// Until effect handles are kept there are none to forget.
#include "game2/effect/sef_group.h"

#include "platform/console/log.h"

extern "C" void sefResetHandleSlots(void) { PC_STUB("sef", "sefResetHandleSlots"); }

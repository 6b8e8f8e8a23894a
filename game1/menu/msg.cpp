#include "game1/menu/msg.h"

#include "platform/core/log.h"

extern "C" void MSG_init(void) { PC_STUB("msg", "MSG_init"); }

#include "game1/script/natives/tcamera.h"

#include "platform/core/log.h"

extern "C" void TCAMERA_init(void) { PC_STUB("script", "TCAMERA_init"); }

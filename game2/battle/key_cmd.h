// The battle's virtual pad switch, as the battle scripts set it.
#pragma once
#include "platform/console/types.h"

extern "C" {
// 1 on, 0 off.
void dataVPadModeSet(s32 mode);
s32 dataVPadModeGet(void);
}

// The battle's virtual pad switch, as the battle scripts set it, and the
// battle's pad as turn control reads it.
#pragma once
#include "platform/console/types.h"

extern "C" {
// 1 on, 0 off.
void dataVPadModeSet(s32 mode);
s32 dataVPadModeGet(void);
// 0 the bits held, 1 the bits pressed in this step.
u32 dataPadRead(s32 kind);
}

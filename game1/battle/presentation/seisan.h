// The post-battle result screen: gains, level-ups and the return to the field.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Prepares the screen; the field scene's resource preload result.
s32 SeisanInit(void);
// One frame; 0 when the screen has finished.
s32 SeisanMain(void);
void SeisanDisp(void);
}

// The battle HUD's services the scene uses: its fade.
#pragma once
#include "platform/console/types.h"

extern "C" {
void fadeOut(s32 kind, s32 speed);
// Non-zero once the fade has ended.
s32 fadeEndChk(void);
}

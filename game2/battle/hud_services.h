// The battle HUD's services the scene and the loader use: its fade, the
// file number of a unit's model set and the sound bank handles.
#pragma once
#include "platform/console/types.h"

extern "C" {
void fadeOut(s32 kind, s32 speed);
// Non-zero once the fade has ended.
s32 fadeEndChk(void);
// The file number of unit `u`'s model set; 0 none.
s32 unitFileIdGet(s32 u);
// A handle for a bank of `size` bytes (large: the party side); -1 none.
s32 handleAlloc(s32 large, s32 size);
u32 handleAddressGet(s32 handle);
void handleStateSet(s32 handle);
}

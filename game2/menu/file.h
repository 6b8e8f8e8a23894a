// The file screen: loading and saving the game on a memory card.
#pragma once
#include "platform/console/types.h"

enum : s32 { FILE_SCREEN_SAVE = 0, FILE_SCREEN_LOAD = 1 };

extern "C" {
// The file screen in `mode`: 1 when a save was loaded.
s32 MenuFileMain(s32 mode);
}

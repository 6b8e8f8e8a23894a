// The save and load screens.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Mode 0 the save screen, 1 the load screen: 1 when a save was written or
// loaded, else 0 (left without one).
s32 MenuFileMain(s32 mode);
}

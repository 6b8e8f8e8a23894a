// The event-script manager's calls that the rest of the game reads.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Frames since the scene script started.
s32 SCRIPT_getCfTime(void);
}

// The configuration screen a new game opens with.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Runs the screen; left with the quit bit (gameWork flag 28) it goes back to the title.
s32 configScreenRun(void);
}

// The field's development tools: the debug viewer of the tool mode and the
// delayed display switch (viewer.h), and the control file's test fight.
#pragma once
#include "game1/devtools/viewer.h"
#include "platform/console/types.h"

extern "C" {
// Starts a test encounter with the first field enemy of slots 0-15 that
// can fight, or says there is none.
void pc_test_fight(void);
// The map-unit loader's log hook: nothing.
void LOG(void);
// An empty screen, a frame at a time, until the exit chord.
void BlankScreenTest(void);
}

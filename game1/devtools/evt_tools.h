// The field's development tools: the debug viewer of the tool mode and the
// delayed display switch (viewer.h), and the control file's test fight.
#pragma once
#include "game1/devtools/viewer.h"
#include "platform/core/types.h"

extern "C" {
// Starts a test encounter with the first live field enemy.
void pc_test_fight(void);
}

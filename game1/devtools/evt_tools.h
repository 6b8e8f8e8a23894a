// The field's development tools: the cursor and drawing tool of the debug
// tool mode, the delayed display switch, and the control file's test fight.
#pragma once
#include "platform/core/types.h"

struct sTask;

extern "C" {
// One frame of the development cursor and drawing tool.
void EvtTools(void);
// Starts a test encounter with the first live field enemy.
void pc_test_fight(void);
// The display task: after its delay (counted while the field's display
// tasks count) sets (mode 0) or clears (mode 1) the field's DRAW flag.
s32 disptest(sTask *task);
}

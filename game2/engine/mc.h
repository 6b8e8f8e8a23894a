// The memory-card layer: its start and its step.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Starts the layer and clears the save record.
void zglMcInitial(void);
// One step of the layer: port 0's state in the low 16 bits, port 1's in the
// high 16 bits (0 no card, 1 ready, 255 busy).
s32 zglMcMain(void);
}

// The network terminal's driver, run in program overlay 2 from the main
// menu.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Runs the terminal until it is left.
void OxaMain(void);
}

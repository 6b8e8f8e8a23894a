// The battle's debug configuration screen, reached only from the
// development battle test.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Runs the screen; 0 leaves the battle test, any other value starts a
// battle with what it set.
s32 configMenuRun(void *config);
}

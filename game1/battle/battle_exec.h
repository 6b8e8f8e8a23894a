// Action execution: the battle's set-up for a new battle and the machine
// that feeds the units their queued commands.
#pragma once
#include "platform/core/types.h"

extern "C" {
void battleInit(void);
}

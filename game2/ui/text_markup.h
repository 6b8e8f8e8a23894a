// The talk layer's markup helpers.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The sign of a step of the entry widget's roll.
s32 msgWindowStepDirection(s32 step);
}

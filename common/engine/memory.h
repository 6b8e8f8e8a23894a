// The end of the loaded data in main memory: loaders place what they read
// from here up. Each program sets its start value.
#pragma once
#include "platform/console/types.h"

extern "C" {
extern ps2addr WorkEnd;
}

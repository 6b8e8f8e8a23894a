// Effect names and their keys.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The key of an effect name.
s32 srsEffectNameToID(const char *name);
}

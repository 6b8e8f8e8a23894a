// The battle HUD: the turn-order panel, the status windows, the key guide
// and the boost and critical indicators, as battle objects.
#pragma once
#include "platform/core/types.h"

extern "C" {
void menuStatDispCreate(void);
}

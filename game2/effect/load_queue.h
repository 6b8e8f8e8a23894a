// The effect loads waiting for the disc.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Non-zero while effect loads are pending.
s32 sefCheckLoad(void);
}

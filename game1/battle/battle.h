// The battle overlay's entry, as the main program reaches it.
#pragma once
#include "platform/core/types.h"

extern "C" {
s32 battleProc(void);
}

// The resource arena's borrowed work blocks.
#pragma once
#include "platform/console/types.h"

extern "C" {
// A block of at least `size` bytes (console address), 0 when none is free.
u32 GameResourceWorkAlloc(s32 size);
// Gives the block last borrowed back.
void GameResArenaRelease(void);
}

// In-battle movies.
#pragma once
#include "platform/core/types.h"

extern "C" {
// 1 while an in-battle movie plays.
s32 MMvIsPlaying(void);
// Plays the in-battle movie at that disc path.
void MMvPlay(const char *path);
}

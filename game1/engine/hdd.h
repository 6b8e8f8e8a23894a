// Hard-disk saves and the game-data install, which the archive layer asks
// whether the installed archive is in use.
#pragma once
#include "platform/core/types.h"

extern "C" {
// 0 not active, 1 active (the installed archive is read), 2 switched off for
// good, 3 failed while active.
extern u8 HddActive;
// Mounts the install: 1 active, 0 no install, negative on failure.
s32 zglHddMount(void);
// The drive's check: 0 when it answers, negative otherwise.
s32 zglHddCheck(void);
void zglHddErrorScreen(void);
}

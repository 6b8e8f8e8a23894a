// The hard-disk install as the disc lookup sees it: whether it is in use.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The install's state: mode -1 only reports; nothing changes in state 2;
// a mode with bits 2-7 clear becomes the state, and modes below 256 rebuild
// the archive directories. The previous state when it was 0 or 1, else 0.
s32 zglHddActivate(s32 mode);
// Whether the installed copy still answers; 0 switches the archives back to
// the disc.
s32 zglHddCheck(void);
}

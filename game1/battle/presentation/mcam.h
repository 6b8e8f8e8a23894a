// The battle camera: it takes studio camera 0 over for the battle and hands
// it back after, and moves it once a frame.
#pragma once
#include "platform/core/types.h"

extern "C" {
// 1, or 0 when control is taken (released) already.
s32 MCamTakeControl(void);
s32 MCamReleaseControl(void);
void MCamExec(void);
}

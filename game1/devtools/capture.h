// The development frame capture. Least form until the tools land.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Starts capturing frames into a folder of the development host.
void gefCaptureStart(const char *folder, s32 mode);
// Ends a capture (harmless when none runs).
void gefCaptureEnd(void);
}

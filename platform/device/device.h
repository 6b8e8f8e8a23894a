// The device thread: vertical blanks and the DMA controller.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Vertical blanks raised so far.
u32 pc_vsync_counter(void);
}

// Counts one vertical blank (the device thread's tick).
void pc_vsync_raise(void);

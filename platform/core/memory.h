// The console's memory windows, mapped at their console addresses so that
// game pointers are plain 32-bit pointers.
#pragma once
#include "platform/console/services.h"
#include "platform/core/types.h"

extern "C" {
extern const pc_window_row pc_windows[5];
void pc_memory_init(void);
}

// Maps each row at its own address without replacing anything already there;
// a row that cannot be placed is reported and skipped. Returns the rows mapped.
int pc_map_windows(const pc_window_row *rows, int count);

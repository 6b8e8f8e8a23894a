// The console's memory windows, mapped at their console addresses so that
// game pointers are plain 32-bit pointers.
#pragma once
#include "platform/core/types.h"

struct pc_window_row {
  u32 addr;
  u32 len;
  const char *name;
};

extern "C" {
extern const pc_window_row pc_windows[5];
void pc_memory_init(void);
}

// Maps each row at its own address without replacing anything already there;
// a row that cannot be placed is reported and skipped. Returns the rows mapped.
int pc_map_windows(const pc_window_row *rows, int count);
// Whether [addr, addr + bytes) lies inside a window this process mapped.
bool pc_window_mapped(u32 addr, u32 bytes);

// Whether [p, p + bytes) lies wholly inside one loaded segment of the program
// image (its code, constants and variables, where the console program lay in
// main memory). The segments are found once, by pc_memory_init or the first
// call.
bool pc_program_holds(const void *p, u32 bytes);

// The menu's disc reads, each checked against the block it goes to: a file
// larger than its destination is not read (logged), so it never runs past
// the block into its neighbour.
#pragma once
#include "platform/console/types.h"

// The file's size when it exists and its sectors fit `room` bytes, else -1
// (logged).
s32 menu_file_fits(const char *path, u32 room);
// A counted load of the file into `buffer` (tag kind << 8 | slot) when it
// fits; whether the read was started.
bool menu_read_async(const char *path, void *buffer, u32 room, s32 kind, s32 slot);
// A synchronous read of the whole file when it fits: its size, or -1.
s32 menu_read_now(const char *path, void *buffer, u32 room);

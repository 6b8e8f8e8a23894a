// The console's memory windows, mapped at their console addresses so that
// game pointers are plain 32-bit pointers.
#pragma once
#include "platform/console/program.h"
#include "platform/console/types.h"

extern "C" {
extern const pc_window_row pc_windows[5];
// Maps the five windows. With pc_variant.ee_ram_mirror, main memory is one
// memory file seen at its own address and again at PC_EE_RAM_MIRROR; where
// that cannot be had, the five private windows as without it.
void pc_memory_init(void);
}

// The console's uncached view of main memory (0x20100000-0x22000000).
constexpr u32 PC_EE_RAM_MIRROR = 0x20100000;

// Whether [start, end) lies where the program image must: above main memory
// and below the register windows (DMA takes the image's static packets by
// their 28-bit console addresses), so clear of every window and the mirror.
bool pc_image_placement_ok(uintptr_t start, uintptr_t end);

// Tests: stands in for the memory file's creation (memfd_create's
// arguments and result); null puts the real call back.
void pc_memory_set_file_maker_for_tests(int (*make)(const char *name, unsigned flags));

// Maps each row at its own address without replacing anything already there;
// a row that cannot be placed is reported and skipped. Returns the rows mapped.
int pc_map_windows(const pc_window_row *rows, int count);

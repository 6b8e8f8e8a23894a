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

// Every mapped window back to zeros, as at start-up (tests, between runs of
// the machine; no other thread touches them meanwhile).
void pc_memory_reset(void);

// Zeros `n` bytes page by page, writing only pages that hold anything: a
// large table never touched stays unbacked (the resets between tests).
void pc_zero_pages(void *p, size_t n);

// Whether `n` bytes at `a` and `b` are the same, sixteen at a time; reads
// only, so pages never written stay unbacked.
bool pc_bytes_equal(const void *a, const void *b, size_t n);

// Maps each row at its own address without replacing anything already there;
// a row that cannot be placed is reported and skipped. Returns the rows mapped.
int pc_map_windows(const pc_window_row *rows, int count);

#include "platform/core/memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

extern "C" const pc_window_row pc_windows[5] = {
    {0x00100000u, 0x1F00000u, "EE RAM window 0x00100000-0x02000000"},
    {0x10000000u, 0x10000u, "EE hardware registers (timers, IPU, GIF, VIF, DMAC) - plain RAM"},
    {0x11000000u, 0x10000u, "VU0/VU1 micro and data memory"},
    {0x12000000u, 0x2000u, "GS privileged registers - plain RAM"},
    {0x70000000u, 0x4000u, "scratchpad"},
};

int pc_map_windows(const pc_window_row *rows, int count) {
  int mapped = 0;
  for (int i = 0; i < count; ++i) {
    void *want = (void *)(uintptr_t)rows[i].addr;
    void *got = mmap(want, rows[i].len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) {
      fprintf(stderr, "[pc] cannot map %s at %p (%s)\n", rows[i].name, want, strerror(errno));
      continue;
    }
    if (got != want) {
      // A host that takes the no-replace request only as a hint.
      fprintf(stderr, "[pc] cannot map %s at %p (%s)\n", rows[i].name, want, "placed elsewhere");
      munmap(got, rows[i].len);
      continue;
    }
    ++mapped;
  }
  return mapped;
}

extern "C" void pc_memory_init(void) { pc_map_windows(pc_windows, 5); }

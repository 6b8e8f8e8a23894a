#include "platform/core/memory.h"

#include <link.h>
#include <sys/mman.h>

#include <atomic>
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

namespace {

// The ranges mapped so far, for the writers that must know (the GS's
// FINISH in the replayer, which maps none).
constexpr int MAPPED_MAX = 16;
struct MappedRange {
  std::atomic<u32> addr, len;
};
MappedRange mapped_ranges[MAPPED_MAX];
std::atomic<int> mapped_count;

void note_mapped(u32 addr, u32 len) {
  int at = mapped_count.load();
  if (at >= MAPPED_MAX) return;
  mapped_ranges[at].addr.store(addr);
  mapped_ranges[at].len.store(len);
  mapped_count.store(at + 1, std::memory_order_release);
}

}  // namespace

bool pc_window_mapped(u32 addr, u32 bytes) {
  int n = mapped_count.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    u32 a = mapped_ranges[i].addr.load(), l = mapped_ranges[i].len.load();
    if (addr >= a && (u64)addr + bytes <= (u64)a + l) return true;
  }
  return false;
}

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
    note_mapped(rows[i].addr, rows[i].len);
    ++mapped;
  }
  return mapped;
}

namespace {

struct Segment {
  uintptr_t start, end;  // end exclusive
};

struct ProgramImage {
  Segment seg[16];
  int count;
};

// The first object dl_iterate_phdr reports is the program itself.
int note_segments(struct dl_phdr_info *info, size_t, void *data) {
  ProgramImage &img = *(ProgramImage *)data;
  for (int i = 0; i < info->dlpi_phnum && img.count < 16; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || ph.p_memsz == 0) continue;
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    img.seg[img.count++] = {start, start + ph.p_memsz};
  }
  return 1;
}

const ProgramImage &program_image() {
  static const ProgramImage img = [] {
    ProgramImage i{};
    dl_iterate_phdr(note_segments, &i);
    return i;
  }();
  return img;
}

}  // namespace

bool pc_program_holds(const void *p, u32 bytes) {
  const uintptr_t a = (uintptr_t)p;
  for (int i = 0; i < program_image().count; ++i) {
    const Segment &s = program_image().seg[i];
    if (a >= s.start && a < s.end && bytes <= s.end - a) return true;
  }
  return false;
}

extern "C" void pc_memory_init(void) {
  pc_map_windows(pc_windows, 5);
  program_image();
}

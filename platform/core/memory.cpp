#include "platform/core/memory.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <emmintrin.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/program.h"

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
  std::atomic<bool> shared;  // main memory's file, seen twice
};
MappedRange mapped_ranges[MAPPED_MAX];
std::atomic<int> mapped_count;

void note_mapped(u32 addr, u32 len, bool shared = false) {
  int at = mapped_count.load();
  if (at >= MAPPED_MAX) return;
  mapped_ranges[at].addr.store(addr);
  mapped_ranges[at].len.store(len);
  mapped_ranges[at].shared.store(shared);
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

// Outside the sanitizer: the game libraries' bytes it compares lie between
// its red zones.
__attribute__((no_sanitize("address"))) bool pc_bytes_equal(const void *a, const void *b, size_t n) {
  const u8 *x = (const u8 *)a, *y = (const u8 *)b;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    __m128i d = _mm_setzero_si128();
    for (size_t k = 0; k < 64; k += 16)
      d = _mm_or_si128(d, _mm_xor_si128(_mm_loadu_si128((const __m128i *)(x + i + k)),
                                        _mm_loadu_si128((const __m128i *)(y + i + k))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) != 0xFFFF) return false;
  }
  for (; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

void pc_zero_pages(void *p, size_t n) {
  constexpr size_t PAGE = 4096;
  static const u8 zeros[PAGE] = {};
  u8 *b = (u8 *)p;
  for (size_t off = 0; off < n; off += PAGE) {
    const size_t chunk = n - off < PAGE ? n - off : PAGE;
    if (!pc_bytes_equal(b + off, zeros, chunk)) memset(b + off, 0, chunk);
  }
}

void pc_memory_reset(void) {
  const int n = mapped_count.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    const MappedRange &r = mapped_ranges[i];
    u8 *at = (u8 *)(uintptr_t)r.addr.load();
    const u32 len = r.len.load();
    if (r.shared.load()) {
      // The file's pages are seen at both addresses: cleared in place.
      pc_zero_pages(at, len);
      continue;
    }
    // A fresh mapping in place: only the pages written were ever real.
    if (mmap(at, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != at) {
      fprintf(stderr, "[pc] cannot map %#x-%#x afresh (%s): cleared in place\n", r.addr.load(), r.addr.load() + len,
              strerror(errno));
      memset(at, 0, len);
    }
  }
}

bool pc_program_holds(const void *p, u32 bytes) {
  const uintptr_t a = (uintptr_t)p;
  for (int i = 0; i < program_image().count; ++i) {
    const Segment &s = program_image().seg[i];
    if (a >= s.start && a < s.end && bytes <= s.end - a) return true;
  }
  return false;
}

bool pc_image_placement_ok(uintptr_t start, uintptr_t end) {
  const pc_window_row &ram = pc_windows[0], &registers = pc_windows[1];
  return start >= ram.addr + ram.len && end <= registers.addr && start <= end;
}

namespace {

int make_memory_file(const char *name, unsigned flags) { return memfd_create(name, flags); }
int (*memory_file_maker)(const char *, unsigned) = make_memory_file;

// The shared form's failure before main memory is in place: the five
// private windows follow.
void no_shared_ram(const char *what, const char *why) {
  fprintf(stderr, "[pc] cannot share EE RAM with its uncached mirror (%s: %s): mapped without the mirror\n", what,
          why);
}

// Main memory as one memory file at its own address and at the mirror.
// False when it is not at its own address (nothing of it is left mapped);
// true without the mirror when only that could not be placed.
bool map_shared_ee_ram(const pc_window_row &ram) {
  void *const want = (void *)(uintptr_t)ram.addr, *const want_mirror = (void *)(uintptr_t)PC_EE_RAM_MIRROR;
  int fd = memory_file_maker("ee-ram", MFD_CLOEXEC);
  if (fd < 0) {
    no_shared_ram("memory file", strerror(errno));
    return false;
  }
  if (ftruncate(fd, ram.len) != 0) {
    const int err = errno;
    close(fd);
    no_shared_ram("memory file size", strerror(err));
    return false;
  }
  const int flags = MAP_SHARED | MAP_FIXED_NOREPLACE;
  void *at = mmap(want, ram.len, PROT_READ | PROT_WRITE, flags, fd, 0);
  const int at_err = at == MAP_FAILED ? errno : 0;
  void *mirror = mmap(want_mirror, ram.len, PROT_READ | PROT_WRITE, flags, fd, 0);
  close(fd);
  if (at != want) {
    // A host that takes the no-replace request only as a hint may have
    // placed either elsewhere.
    if (at != MAP_FAILED) munmap(at, ram.len);
    if (mirror != MAP_FAILED) munmap(mirror, ram.len);
    no_shared_ram("mapping at 0x00100000", at_err ? strerror(at_err) : "placed elsewhere");
    return false;
  }
  note_mapped(ram.addr, ram.len, true);
  if (mirror != want_mirror) {
    if (mirror != MAP_FAILED) munmap(mirror, ram.len);
    fprintf(stderr, "[pc] cannot map the uncached EE RAM mirror at 0x20100000\n");
    return true;
  }
  note_mapped(PC_EE_RAM_MIRROR, ram.len, true);
  fprintf(stderr, "[pc] EE RAM mirrored at %#x-%#x\n", PC_EE_RAM_MIRROR, PC_EE_RAM_MIRROR + ram.len);
  return true;
}

}  // namespace

void pc_memory_set_file_maker_for_tests(int (*make)(const char *, unsigned)) {
  memory_file_maker = make ? make : make_memory_file;
}

extern "C" void pc_memory_init(void) {
  const int first = pc_variant.ee_ram_mirror && map_shared_ee_ram(pc_windows[0]) ? 1 : 0;
  pc_map_windows(pc_windows + first, 5 - first);
  const ProgramImage &img = program_image();
  for (int i = 0; i < img.count; ++i)
    if (!pc_image_placement_ok(img.seg[i].start, img.seg[i].end))
      fprintf(stderr,
              "[pc] the program image's segment %#lx-%#lx is not between main memory and the register windows "
              "(0x02000000-0x10000000): build it at another base\n",
              (unsigned long)img.seg[i].start, (unsigned long)img.seg[i].end);
}

#include "platform/core/program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/memory.h"

PC_OVL_SECTIONS(01);
PC_OVL_SECTIONS(02);
PC_OVL_SECTIONS(10);
PC_OVL_SECTIONS(11);
PC_OVL_SECTIONS(12);
// The code map's rows, from the linker.
extern "C" u8 __start_pc_code_map[] __attribute__((weak));
extern "C" u8 __stop_pc_code_map[] __attribute__((weak));

namespace {

// The first program's five overlays.
const PcOvl first_program_slots[PC_OVL_COUNT] = {
    PC_OVL_SLOT(1, 01), PC_OVL_SLOT(2, 02), PC_OVL_SLOT(10, 10), PC_OVL_SLOT(11, 11), PC_OVL_SLOT(12, 12),
};

}  // namespace

PcVariant pc_variant = {false, first_program_slots, false, false, nullptr, false, false, nullptr, false, false, false, false, false, false, 1};

const char *pc_game_title(void) { return pc_variant.game == 2 ? "Zorvanel Phasel II" : "Zorvanel Phasel I"; }

extern "C" {
PcOvl pc_ovl[PC_OVL_COUNT];
s32 pc_ovl_current = 2;
}

namespace {

// The rows arrive in link order; sorted once by (overlay, address) so a
// lookup is a binary search. Lookups run on the main thread only.
PcCodeRow *code_rows_begin() { return (PcCodeRow *)__start_pc_code_map; }
PcCodeRow *code_rows_end() { return (PcCodeRow *)__stop_pc_code_map; }

bool row_less(const PcCodeRow &a, const PcCodeRow &b) {
  return a.overlay != b.overlay ? a.overlay < b.overlay : a.addr < b.addr;
}

bool sort_code_map() {
  if (code_rows_begin()) std::stable_sort(code_rows_begin(), code_rows_end(), row_less);
  return true;
}

}  // namespace

extern "C" void pc_ovl_snapshot(void) {
  for (int i = 0; i < PC_OVL_COUNT; ++i) {
    free(pc_ovl[i].saved);  // only when start-up runs it twice (tests)
    pc_ovl[i] = pc_variant.ovl_slots[i];
    PcOvl &o = pc_ovl[i];
    o.saved = nullptr;
    if (!o.data_start || o.data_end <= o.data_start) continue;
    size_t n = (size_t)(o.data_end - o.data_start);
    o.saved = (u8 *)malloc(n);
    if (o.saved) memcpy(o.saved, o.data_start, n);
  }
}

extern "C" void pc_ovl_reset(s32 n) {
  for (PcOvl &o : pc_ovl) {
    if (o.number != n) continue;
    // Data that is all constants lies in read-only memory and never differs
    // from its copy: only changed data is written back.
    const size_t n = (size_t)(o.data_end - o.data_start);
    if (o.saved && memcmp(o.data_start, o.saved, n) != 0) memcpy(o.data_start, o.saved, n);
    if (o.bss_start && o.bss_end > o.bss_start) memset(o.bss_start, 0, (size_t)(o.bss_end - o.bss_start));
    return;
  }
}

namespace {

// One library's start-up image: its data whole, its zero-initialised data
// as the pages static construction wrote (most of it stays zero).
constexpr size_t GAME_PAGE = 4096;

struct KeptPage {
  size_t offset;
  u8 bytes[GAME_PAGE];
};

struct KeptLibrary {
  PcGameData lib;
  std::vector<u8> data;
  std::vector<KeptPage> bss_pages;  // by offset, ascending
};

std::vector<KeptLibrary> kept_libraries;
// The program's choices as its start-up left them.
PcVariant start_variant;
bool start_variant_kept;

// Page by page, and in a page that differs word by word, only where they
// differ: pages never written stay unbacked. Outside the sanitizer: the
// libraries' globals lie between its red zones, which are never written.
__attribute__((no_sanitize("address"))) void restore_page(u8 *to, const u8 *from, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    u32 a, b;
    __builtin_memcpy(&a, to + i, 4);
    __builtin_memcpy(&b, from + i, 4);
    if (a != b) __builtin_memcpy(to + i, &b, 4);
  }
  for (; i < n; ++i)
    if (to[i] != from[i]) to[i] = from[i];
}

void restore_bytes(u8 *to, const u8 *from, size_t n) {
  for (size_t at = 0; at < n; at += GAME_PAGE) {
    const size_t len = n - at < GAME_PAGE ? n - at : GAME_PAGE;
    if (!pc_bytes_equal(to + at, from + at, len)) restore_page(to + at, from + at, len);
  }
}

const u8 zero_page[GAME_PAGE] = {};

void clear_bytes(u8 *to, size_t n) {
  for (size_t at = 0; at < n; at += GAME_PAGE) restore_bytes(to + at, zero_page, n - at < GAME_PAGE ? n - at : GAME_PAGE);
}

bool page_zero(const u8 *p, size_t n) { return pc_bytes_equal(p, zero_page, n); }

void keep_library(const PcGameData &l) {
  KeptLibrary k;
  k.lib = l;
  if (l.data_start && l.data_end > l.data_start) {
    k.data.assign((size_t)(l.data_end - l.data_start), 0);
    restore_bytes(k.data.data(), l.data_start, k.data.size());
  }
  if (l.bss_start && l.bss_end > l.bss_start) {
    const size_t n = (size_t)(l.bss_end - l.bss_start);
    for (size_t at = 0; at < n; at += GAME_PAGE) {
      const size_t len = n - at < GAME_PAGE ? n - at : GAME_PAGE;
      if (page_zero(l.bss_start + at, len)) continue;
      KeptPage &p = k.bss_pages.emplace_back();
      p.offset = at;
      memset(p.bytes, 0, sizeof p.bytes);
      restore_bytes(p.bytes, l.bss_start + at, len);
    }
  }
  kept_libraries.push_back(std::move(k));
}

}  // namespace

void pc_game_data_snapshot(const PcGameData *libs, int count) {
  start_variant = pc_variant;
  start_variant_kept = true;
  kept_libraries.clear();
  for (int i = 0; i < count; ++i) keep_library(libs[i]);
  // The overlays' sections lie outside the libraries' data: kept alike, as
  // the program's choices place them.
  for (int i = 0; i < PC_OVL_COUNT; ++i) {
    const PcOvl &o = pc_variant.ovl_slots[i];
    keep_library({"overlay", o.data_start, o.data_end, o.bss_start, o.bss_end});
  }
}

void pc_game_data_restore(void) {
  for (const KeptLibrary &k : kept_libraries) {
    if (!k.data.empty()) restore_bytes(k.lib.data_start, k.data.data(), k.data.size());
    if (!k.lib.bss_start || k.lib.bss_end <= k.lib.bss_start) continue;
    const size_t n = (size_t)(k.lib.bss_end - k.lib.bss_start);
    size_t at = 0;
    for (const KeptPage &p : k.bss_pages) {
      clear_bytes(k.lib.bss_start + at, p.offset - at);
      const size_t len = n - p.offset < GAME_PAGE ? n - p.offset : GAME_PAGE;
      restore_bytes(k.lib.bss_start + p.offset, p.bytes, len);
      at = p.offset + len;
    }
    clear_bytes(k.lib.bss_start + at, n - at);
  }
  // The overlay table as start-up made it, its copies of their data too (a
  // test may have taken them again with other choices).
  pc_ovl_snapshot();
}

void pc_program_reset(void) {
  if (start_variant_kept) pc_variant = start_variant;
  pc_ovl_current = 2;
}

extern "C" void *pc_code_ptr(s32 overlay, u32 addr) {
  // The game's null code words resolve to nothing, silently.
  if (addr == 0) return nullptr;
  static const bool sorted = sort_code_map();
  (void)sorted;
  const PcCodeRow key = {addr >= PC_OVL_BASE ? overlay : 0, addr, nullptr};
  PcCodeRow *b = code_rows_begin(), *e = code_rows_end();
  if (b) {
    PcCodeRow *r = std::lower_bound(b, e, key, row_less);
    if (r != e && r->overlay == key.overlay && r->addr == addr) return r->fn;
  }
  pc_log("pc_code_ptr: no function at PS2 address 0x%x (overlay %d)", addr, overlay);
  return nullptr;
}

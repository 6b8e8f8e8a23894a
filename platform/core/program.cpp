#include "platform/core/program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"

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

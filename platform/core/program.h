// The program image: overlay data that each overlay load puts back to its
// start-up state, the current overlay, and the code map that turns console
// code addresses held as data into native functions.
#pragma once
#include "platform/core/types.h"

// Place an overlay's variable in that overlay's data or zero-initialised
// section, e.g. `PC_OVL_DATA(01) int battle_phase = 3;`. Numbers as the
// console's overlays: 01, 02, 10, 11, 12.
#define PC_OVL_DATA(nn) __attribute__((section("pc_ov" #nn "_data"), used))
#define PC_OVL_BSS(nn) __attribute__((section("pc_ov" #nn "_bss"), used))

// Overlay code lies at console addresses from here up; below it, the main program.
constexpr u32 PC_OVL_BASE = 0xA00000;

struct PcOvl {
  s32 number;
  u8 *data_start, *data_end;  // end exclusive
  u8 *bss_start, *bss_end;
  u8 *saved;  // the data as it was at start-up, or null
};

// One code-map row. Rows are collected by the linker from every program
// source, so they must be declared in program sources (game1/...), not in the
// platform library, whose unreferenced objects the linker drops.
struct PcCodeRow {
  s32 overlay;  // 0: the main program
  u32 addr;
  void *fn;
};
static_assert(sizeof(PcCodeRow) == 12);

#define PC_CODE_CAT2_(a, b) a##b
#define PC_CODE_CAT_(a, b) PC_CODE_CAT2_(a, b)
// Registers `fn` at console code address `addr` of overlay `ovl` (0 for the
// main program); written beside the function's definition.
#define PC_CODE_MAP(ovl, addr, fn)                                                             \
  static PcCodeRow PC_CODE_CAT_(pc_code_row_, __COUNTER__)                                     \
      __attribute__((section("pc_code_map"), used, aligned(4))) = {(ovl), (u32)(addr), (void *)&(fn)}

constexpr int PC_OVL_COUNT = 5;

extern "C" {
extern PcOvl pc_ovl[PC_OVL_COUNT];
// The overlay loaded last; written only by the overlay loader.
extern s32 pc_ovl_current;

// Start-up: saves each overlay's initial data.
void pc_ovl_snapshot(void);
// Puts overlay `n`'s data back to its start-up state and clears its
// zero-initialised data; an unknown number changes nothing.
void pc_ovl_reset(s32 n);
// The native function at console code address `addr` (looked up in overlay
// `overlay` from 0xA00000 up, in the main program below), or null.
void *pc_code_ptr(s32 overlay, u32 addr);

// The function at console address 0xA22668, called directly from the main
// program: robot game's _FindEntry when overlay 12 is current, else a battle.
void *func_A22668(void *list, const char *name);
// Overlay-1 functions the build does not carry.
void *func_00A0A5F0(void);
s32 func_00A103C8(void *a, void *b);
}

// The game registers the entries func_A22668 dispatches to at start-up: the
// battle overlay's battleProc and the robot game's _FindEntry.
void pc_ovl_set_entries(s32 (*battle)(void), void *(*find_entry)(void *list, const char *name));

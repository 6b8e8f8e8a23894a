// The program image: overlay data that each overlay load puts back to its
// start-up state, the current overlay, and the code map that turns console
// code addresses held as data into native functions (the rows, the look-up
// and the overlay macros game code uses are in platform/console/services.h).
#pragma once
#include "platform/console/services.h"
#include "platform/core/types.h"

struct PcOvl {
  s32 number;
  u8 *data_start, *data_end;  // end exclusive
  u8 *bss_start, *bss_end;
  u8 *saved;  // the data as it was at start-up, or null
};

constexpr int PC_OVL_COUNT = 5;

extern "C" {
extern PcOvl pc_ovl[PC_OVL_COUNT];

// Start-up: saves each overlay's initial data.
void pc_ovl_snapshot(void);
// Puts overlay `n`'s data back to its start-up state and clears its
// zero-initialised data; an unknown number changes nothing.
void pc_ovl_reset(s32 n);
}

// The game registers the entries func_A22668 dispatches to at start-up: the
// battle overlay's battleProc and the robot game's _FindEntry.
void pc_ovl_set_entries(s32 (*battle)(void), void *(*find_entry)(void *list, const char *name));

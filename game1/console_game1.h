// What the PC adds to the console for the first game alone: the overlay
// entries its main program calls by console address; the mod-option record
// kept in each save is both games' (common/menu/mod_record.h).
#pragma once
#include "common/menu/mod_record.h"
#include "platform/console/types.h"

extern "C" {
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


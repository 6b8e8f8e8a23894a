// What the PC adds to the console for the first game alone: the overlay
// entries its main program calls by console address, and the mod-option
// record kept in each save.
#pragma once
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

// The mod-option record, kept in each save and, as the title's defaults,
// raw in mod-options.dat.
struct sModOptions {
  u8 marker;  // PC_MOD_MARKER; anything else marks the record invalid
  u8 difficulty;  // 0 Original, 1 Easy, 2 Normal, 3 Hard
  u8 bonus;
  u8 unused3;
  u8 battleSpeed;  // non-zero 2x
  u8 mash;         // mash to fast-forward
  u8 unused6;
  u8 cheats;       // PC_MOD_CHEAT_*
  u8 autosaveOff;  // 0: autosave at doorways
};
static_assert(sizeof(sModOptions) == 9);

enum : u8 {
  PC_MOD_MARKER = 0x5A,
  PC_MOD_MAX_DIFFICULTY = 3,
  PC_MOD_CHEAT_HP = 1,
  PC_MOD_CHEAT_EP = 2,
  PC_MOD_CHEAT_ONE_HIT = 4,
};

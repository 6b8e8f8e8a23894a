// The system start-up and the top level's pieces of the second game: the
// program's arguments, the console side brought up, the title's entry words
// and the title pass they drive.
#pragma once
#include "common/field/title_pass.h"
#include "platform/console/types.h"

// An entry word: the overlay number plus 8 in the top byte, the low 24 bits
// of the entry's console code address (whose top byte is 8) below.
constexpr u32 MAIN_ENTRY_OVERLAY_BIAS = 8;
constexpr u32 MAIN_CODE_WINDOW = 0x08000000;
constexpr u32 MAIN_ENTRY_ADDRESS_MASK = 0x00FFFFFF;
constexpr s32 MAIN_TITLE_OVERLAY = 2;

constexpr u32 main_entry_word(s32 overlay, u32 address) {
  return (u32)(overlay + MAIN_ENTRY_OVERLAY_BIAS) << 24 | (address & MAIN_ENTRY_ADDRESS_MASK);
}
// The overlay and console code address of `word`.
void main_entry_decode(u32 word, s32 *overlay, u32 *address);
// The top level's title pass: the title, its word, the entry, the loads.
const TitlePass &main_title_pass(void);

extern "C" {
extern int mainParamArgc;
extern char **mainParamArgv;

// The console side: RPC, CD, the IOP reboot and its modules, the work
// memory, the engine's initialisers.
void InitializeSystem(void);
}

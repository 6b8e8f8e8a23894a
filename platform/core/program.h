// The program image: overlay data that each overlay load puts back to its
// start-up state, the current overlay, and the code map that turns console
// code addresses held as data into native functions (the rows, the look-up
// and the overlay macros game code uses are in platform/console/program.h).
#pragma once
#include "platform/console/program.h"
#include "platform/console/types.h"

struct PcOvl {
  s32 number;
  u8 *data_start, *data_end;  // end exclusive
  u8 *bss_start, *bss_end;
  u8 *saved;  // the data as it was at start-up, or null
};

constexpr int PC_OVL_COUNT = 5;

// The linker's bounds of overlay nn's sections, declared where a program
// lists its overlays; weak, so an overlay without data or zero-initialised
// variables reads as null.
#define PC_OVL_SECTIONS(nn)                                          \
  extern "C" u8 __start_pc_ov##nn##_data[] __attribute__((weak));   \
  extern "C" u8 __stop_pc_ov##nn##_data[] __attribute__((weak));    \
  extern "C" u8 __start_pc_ov##nn##_bss[] __attribute__((weak));    \
  extern "C" u8 __stop_pc_ov##nn##_bss[] __attribute__((weak))
// A slot for overlay number `n` over its sections `nn`, and one without any.
#define PC_OVL_SLOT(n, nn) \
  {(n), __start_pc_ov##nn##_data, __stop_pc_ov##nn##_data, __start_pc_ov##nn##_bss, __stop_pc_ov##nn##_bss, nullptr}
#define PC_OVL_EMPTY_SLOT(n) {(n), nullptr, nullptr, nullptr, nullptr, nullptr}

// What a program chooses of the one platform, set once by its start-up list
// before the first initialiser runs. The defaults are the first program's;
// every difference of the second program is a field here, so both programs
// link the same platform code.
struct PcAutosaveLayout;  // platform/io/save_folders.h

// A face-button icon of the game's texts and the button it shows: 0
// circle, 1 cross, 2 triangle, 3 square. A row of icon -1 ends a table.
struct PcIconButton {
  int icon, button;
};

struct PcVariant {
  // Main memory is also seen at 0x20100000, the console's uncached view of
  // the same bytes (the second game addresses it there).
  bool ee_ram_mirror;
  // PC_OVL_COUNT slots: each overlay's number and sections, in slot order.
  const PcOvl *ovl_slots;
  // The OpenGL renderer keeps which pages its draws reached since they were
  // last written back and writes back only those for readers, marks a whole
  // frame dirty once a full-screen picture is drawn into it, and takes an
  // upload's pages by whole rows, continuing at page 0 past the last page.
  bool gl_dirty_pages;
  // The game ships on two discs, one image each (ZORV_ISO, ZORV_ISO2): reads
  // go to the current disc's image, and the game asks for a switch.
  bool two_discs;
  // The name of the disc file beginning at a sector of the current disc, or
  // null; null when the program keeps no such names.
  const char *(*disc_name)(u32 sector);
  // The HD pack folder's ignore.txt names files the scan skips, and the scan
  // follows symbolic links that lead to folders.
  bool hd_ignore_list;
  // Widescreen squeezes 2D by the second game's rules (ws_squeeze_prim).
  bool ws_prim_rules;
  // The autosave folders' names, numbering and icon files; null: the first
  // game's.
  const PcAutosaveLayout *autosave;
  // The game has no Dadud Ezuzuro: a closed save is told to no theatre.
  bool no_theatre;
  // The control file has no commands that request a test battle.
  bool control_without_battles;
  // After a button word only the word "button" asks for the glyph, not a
  // colon.
  bool button_word_only;
  // VU1's native translations are the second game's table.
  bool vu1_game2_table;
  // A textured primitive's pages are those its texel box can reach
  // (tex_pages), not the whole texture's: fewer write-backs and waits.
  bool tex_page_box;
  // A display read-out on the OpenGL renderer leaves an upload still
  // arriving pending rather than writing what has come of it.
  bool readout_keeps_upload;
  // Which game of the series the program plays, 1 or 2: the discs it takes
  // and the name its window and first log line give.
  int game;
  // The game's face-button icons drawn as the layout's glyphs
  // (pc_buttons_icon_code); null: the first game's.
  const PcIconButton *icon_buttons;
};
extern PcVariant pc_variant;

// "Zorvanel Phasel I" or "Zorvanel Phasel II", by pc_variant.game.
const char *pc_game_title(void);

extern "C" {
extern PcOvl pc_ovl[PC_OVL_COUNT];

// Start-up: fills the slots from pc_variant.ovl_slots and saves each
// overlay's initial data.
void pc_ovl_snapshot(void);
// Puts overlay `n`'s data back to its start-up state and clears its
// zero-initialised data; an unknown number changes nothing.
void pc_ovl_reset(s32 n);
}

// A game library's writable data in a test program, bounded by the linker
// (end exclusive; null when the library has none).
struct PcGameData {
  const char *name;
  u8 *data_start, *data_end;
  u8 *bss_start, *bss_end;
};

// A test program's start-up, before its first test: keeps each library's
// data and zero-initialised data as they are now, static construction
// done, and the program's choices (pc_variant). A later call replaces the
// list.
void pc_game_data_snapshot(const PcGameData *libs, int count);
// Puts every kept library's data back to the snapshot and clears the
// overlays' data as a fresh load does: the game's globals as at start-up.
void pc_game_data_restore(void);
// The core's own state as at start-up: the program's choices (as the
// snapshot found them), the current overlay.
void pc_program_reset(void);

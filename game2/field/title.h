// The boot check and logos, the title screen and a new game's state
// (overlay 2), and the offset tables of the title's files.
#pragma once
#include "platform/console/types.h"

// Where the title lies in overlay 2's code window.
constexpr u32 TITLE_CODE_ADDRESS = 0x08A80100;

// Menu item codes; TITLE_ROW_EMPTY marks an empty row.
enum : u8 { TITLE_NEW_GAME = 0, TITLE_LOAD = 1, TITLE_HDD_INSTALL = 2, TITLE_HDD_UNINSTALL = 3, TITLE_ROW_EMPTY = 0xFF };
constexpr s32 TITLE_ROWS = 4;
// Menu visibility: hidden, appearing (2-126), shown.
constexpr s16 TITLE_MENU_HIDDEN = 0, TITLE_MENU_SHOWN = 128;

// The title's state.
struct TitleState {
  u32 pictures;  // console address of the title picture data
  u32 textures;  // console address of the title textures
  s32 cursor;    // 0-3
  s32 hddStatus;
  s16 screenFade, spriteFade;
  s16 menuState;
  u8 countdown;
  u8 rows[TITLE_ROWS];
  f32 turnX, turnY;  // camera turn from the right stick
  u32 frames;        // shown so far
  s32 hold;          // frames of input ignored
  s32 turnBase;      // the stick count at the start of the window
  s32 turnWindow;    // frames of the window so far
};

// A file of blocks behind an offset table: a 32-bit size of the table, then
// the offsets, counted from the first 64-byte boundary after the table.
struct TitleBlocks {
  const u8 *file;
  u32 size;
  u32 count;  // offsets in the table
  u32 data;   // where the blocks' offsets count from
};
// False (logged with `name`) when the table does not lie inside the file.
bool title_blocks_open(const u8 *file, u32 size, const char *name, TitleBlocks *out);
// Block `i`: its place and the bytes up to the next block's start (or the
// file's end); false when it does not lie inside the file.
bool title_block(const TitleBlocks &t, u32 i, const u8 **at, u32 *length);

// What the title calls outside itself; tests put doubles in their place.
struct TitleCalls {
  void (*frame)(void);
  u16 (*pressed)(void);
  u16 (*held)(void);
  u16 (*repeated)(void);
  s32 (*stick_turns)(s32 step);  // the right stick's turns so far
  s32 (*card_saves)(s32 port);   // this game's saves on a card
  s32 (*hdd_save)(void);         // the hard disk holds a save
  s32 (*hdd_mount)(void);
  s32 (*disc)(void);             // the disc check
  s32 (*config_screen)(void);
  s32 (*load_screen)(void);      // 1 when a save was loaded
  void (*sound)(u32 key);
  void (*quit)(void);
  void (*hdd_screen)(s32 status);  // the install screen
  void (*music)(s32 on);           // 1: stop slots 0 and 1, the title music; 0: the slots restarted
};
TitleCalls title_real_calls(void);
// Null: the real calls again.
void title_calls_for_tests(const TitleCalls *calls);
// The hard-disk status of a mount result.
s32 title_hdd_status(s32 mount);

extern "C" {
extern TitleState titleState;
// 1: no hard-disk check at boot.
s32 hdd_check(void);
// The boot memory-card check.
void mc_check(void);
// The memory-card check and the logo slides, once a run.
s32 LogoFirst(void);
void logoShowSlides(void);
void logoDrawFadedPicture(const void *picture, s32 level);
// The title screen: the entry word of what was chosen (0: nothing to enter).
s32 Title(void);
// "M-01.adx" of the title folder on stream slot 0 at the stream volume.
void titleStartBgm(void);
// A new game: the progress record and the game flags cleared, the first scene next.
void TitleGameInit(void);
void titleFadeTransition(s32 kind);
s32 titleGroupMinus2Dummy(void);
void titleFrameHookDummy(void);
}

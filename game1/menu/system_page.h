// The System page (MenuSystem in pages.h), also run outside the main menu
// through MenuSystem2Init and MenuSystem2.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// The page's sub-steps; the mod-option panels add theirs (mod_options.h).
enum : u8 {
  SYS_LIST = 16,
  SYS_SOUND = 32,
  SYS_RADAR = 48,
  SYS_VIBRATION = 64,
  SYS_CURSOR = 80,
  SYS_DEFAULT = 96,
  SYS_HDD = 112,
  SYS_LEAVE = 240,
  SYS_DONE = 255,
};

// The page's fields in MenuWork's page work.
struct sSystemWork {
  u8 flags;    // bit 0: the first frame of the current sub-step
  u8 sub;      // the current sub-step
  u8 request;  // the requested sub-step
  u8 wait;     // frames input is ignored
  u8 row;      // the option row, 0-6
  u8 select;   // the Selection window's row
  u8 hdd;      // a hard disk holds the game
  s8 sound, cursor, vibration, radar, spare, hdd_value;  // shown values, 0 the first
};
static_assert(offsetof(sSystemWork, row) == 4);
static_assert(offsetof(sSystemWork, sound) == 7);
static_assert(sizeof(sSystemWork) == 13);

extern "C" {
void MenuSystem2Init(void);
// 1 while the page runs, 0 once it has ended.
s32 MenuSystem2(void);
void subMenuSystemInit(u8 *work);
void subMenuSystemMain(void);
void MenuSystemInitSet(void);
void MenuSystemPasMain(void);
void MenuSystemInfoMain(void);
void MenuSystemMenuMain(void);
}

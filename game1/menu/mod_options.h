// The PC build's player options (difficulty, rewards, battle speed, cheats,
// autosave, controller layout): the record kept in each save, the title's
// default copy in mod-options.dat, the title panel that edits it, and the
// port actions the menus hand to the control thread.
#pragma once
#include "common/menu/mod_record.h"
#include "game1/console_game1.h"
#include "platform/console/types.h"

constexpr s32 ZMOD_ROWS = 9;  // eight record rows and the controller

// The System page's sub-steps of the in-game panels.
enum : u8 { ZMOD_SUB_OPTIONS = 128, ZMOD_SUB_SYSTEM = 129 };

extern "C" {
// The options of SaveData, put back to the defaults first when invalid.
sModOptions *zmodOpt(void);
s32 zmodPointsMul(void);
s32 zmodMoneyMul(void);
s32 zmodAutosaveOn(void);
const char *rowText(const sModOptions *record, s32 row);
void pcText(s32 x, s32 y, const char *text);
// The title's rule: `current` holds the title's defaults; a stored record
// whose marker is theirs and whose difficulty is at most 3 replaces them. 1
// when it was taken.
int pc_mod_options_take(sModOptions *current);
// Once per run: mod-options.dat, else the defaults, as the title's copy.
void titleLoad(void);
// One title frame of the panel; 1 when it took the pad. `busy`: the title's
// busy word (non-zero: the panel stays closed).
s32 zmodTitleFrame(const s32 *busy);
void zmodStartGame(s32 new_game);
// One frame of the in-game panels on the System page's steps; 0.
s32 zmodMenuFrame(void);
// Both in-game panels closed, their rows 0.
void zmodMenuReset(void);
}

// The title panel's state as the tests see it.
struct ZmodTitleView {
  const sModOptions *opts;
  s32 loaded, open, row, dirty;
};
ZmodTitleView zmod_title_for_tests(void);
// The in-game panels as the tests see them.
struct ZmodMenuView {
  s32 options_row, system_row;
  bool confirm;
  const u8 *system_help;
};
ZmodMenuView zmod_menu_for_tests(void);
// Forgets the title's copy and state; `quit` (null: the platform's) replaces
// the quit request and its endless wait.
void zmod_reset_for_tests(void (*quit)(void));

// The player-option layer both games share: the one action the menus leave
// pending for the top level (return to the title, load a save), and the quit
// request, whose frame end each program binds at start-up.
#pragma once
#include "platform/console/types.h"

// The mod-option record each game keeps in its saves.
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

enum : s32 { ZMOD_ACTION_NONE = 0, ZMOD_ACTION_TITLE = 1, ZMOD_ACTION_LOAD = 2 };

extern "C" {
// Records `action` for the top level, in place of any pending one.
void zmodRequestAction(s32 action);
// The pending action, left pending.
s32 zmodPendingAction(void);
// The pending action, which is cleared (ZMOD_ACTION_NONE when none).
s32 zmodTakeAction(void);
// The record's defaults: its marker, everything else 0.
void zmodOptDefaults(sModOptions *record);
// Row 0 difficulty 0-3, rows 1-7 0 or 1 (row 7 on while autosave is not
// off), row 8 the controller layout.
s32 rowValue(const sModOptions *record, s32 row);
// Delta +1 or -1: difficulty and layout cycle, the others toggle.
void rowStep(sModOptions *record, s32 row, s32 delta);
// Asks the platform to quit, then only ends frames until the program stops.
void zmodQuitGame(void);
}

// The program's frame end, which the quit request turns while it waits.
void zmod_record_bind(void (*frame_end)(void));
// `quit` (null: the platform's) replaces the quit request and its endless
// wait; the pending action is cleared.
void zmod_record_reset_for_tests(void (*quit)(void));

// A record both games can use: its marker, a difficulty of at most 3.
bool zmod_options_valid(const sModOptions &record);
// The reward multipliers of a valid record's difficulty; Original's are
// chosen by the bonus byte.
struct ZmodMul {
  s32 points, money;
};
const ZmodMul &zmod_multipliers(const sModOptions &record);

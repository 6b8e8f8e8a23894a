// The player-option layer both games share: the one action the menus leave
// pending for the top level (return to the title, load a save), and the quit
// request, whose frame end each program binds at start-up.
#pragma once
#include "platform/console/types.h"

enum : s32 { ZMOD_ACTION_NONE = 0, ZMOD_ACTION_TITLE = 1, ZMOD_ACTION_LOAD = 2 };

extern "C" {
// Records `action` for the top level, in place of any pending one.
void zmodRequestAction(s32 action);
// The pending action, left pending.
s32 zmodPendingAction(void);
// The pending action, which is cleared (ZMOD_ACTION_NONE when none).
s32 zmodTakeAction(void);
// Asks the platform to quit, then only ends frames until the program stops.
void zmodQuitGame(void);
}

// The program's frame end, which the quit request turns while it waits.
void zmod_record_bind(void (*frame_end)(void));
// `quit` (null: the platform's) replaces the quit request and its endless
// wait; the pending action is cleared.
void zmod_record_reset_for_tests(void (*quit)(void));

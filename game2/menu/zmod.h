// The port's own additions to the menus: the battle's save image and the
// autosave.
#pragma once
#include "platform/console/types.h"

extern "C" {
// A save image of the state before a battle, and that state put back.
void zmodBattleSnapshot(void);
void zmodBattleRestore(void);
// One field frame of the autosave; `allowed` 0 starts its count again.
void zmodAutosaveTick(s32 allowed);
// The autosave's idle count back to its start, at each field start.
void zmodAutosaveReset(void);
}

extern "C" {
// The mod options page: prepared, one frame (non-zero once closed), drawn.
void zmodConfigOpen(void);
s32 zmodConfigStep(void);
void zmodConfigDraw(void);
}

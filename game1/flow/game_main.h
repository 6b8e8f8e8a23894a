// The field step of mode 2: the autosave watch, the soft reset, the pause
// and the main menu, a requested battle fought (and fought again after a
// retry) and the field brought back, and the player's talks, touches,
// boxes and symbols.
#pragma once
#include "platform/console/types.h"

struct sActor;
struct sMapUnit;

extern "C" {
// The scene the autosave watch belongs to, and its frames left (-1 none).
extern s32 pcAutosaveEvent;
extern s32 pcAutosaveWait;
// The actor touched last (null none).
extern sActor *prevTouch;
// The shop symbol's shop number in reach, -1 none.
extern s16 shopNo;
// The actor the development switch controls.
extern s16 NowTester;

// One field step: 1 when it ended early because the field is left or a
// battle loop returned with the field ended, else 0.
s32 GameModeCfMain(void);
// The symbols the player stands at: the near flags and their effects.
void CheckGameSymbol(sActor *player);
// CIRCLE: a save point, a return symbol, a shop, a talk or a box: 1 when
// one of them was acted on, else 0.
s32 checkTalkPoint(void);
// 1 when the actor stands in front of the box unit.
s32 checkItemBoxDir(const sActor *actor, const sMapUnit *unit);
void actSequenceClear(sActor *actor);
}


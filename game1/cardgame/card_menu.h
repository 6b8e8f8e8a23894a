// The in-game menu and the result banner.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

extern "C" {
// One frame of the menu of `player`: -1 closes it, 1 asks to end the
// phase, 0 keeps it open.
s32 NewCMPGameModeExit(s32 player, CardGameState *state, s32 unused);
// One frame of the result banner: 0 player 1 beat the CPU, -1 lost to it,
// 1 / 2 player 1 / 2 won a two-player battle, 3 the tournament was won.
void CaedGameWinMode(s32 type, CardGameState *state, s32 context);
}

// The menu's lights: the item under the cursor and the others; the Help
// item's label.
extern ZglMatrix atColor;
extern ZglMatrix auColor;
extern const char *cardHelpLabel;

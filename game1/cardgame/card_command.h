// Card commands: what a played card starts.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// The command an event card (and battle cards 23 and 24) starts; 0 none.
extern s16 CardCommandPlay[CARD_IDS];

// One frame of `command` for `player`; 1 when it has finished.
s32 CardPlayCommandPlay(s32 player, s32 command, CardGameState *state, s32 arg, s32 index);
// The first free record of the player's pending list, null when full.
CardCommand *CPCSearchCommWk(s32 player, CardGameState *state);
// Runs the first record of either list due in `phase` (player 1's record
// i before player 2's); 1.
s32 CardPlayCommandExecute(s32 phase, CardGameState *state);
// Runs `player`'s first pending record due in the current phase (a
// Battle phase's); 1 when one ran.
s32 CardPlayCommandBattleExecute(s32 player, CardGameState *state);
// Records of one pending list due in `phase`.
s32 CardPlayCommandCheck(s32 phase, const CardCommand *list);
}

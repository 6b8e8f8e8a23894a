// The Draw, Move and Adjust phases.
#pragma once
#include "game1/cardgame/card_data.h"

struct CardList;

extern "C" {
void CGPDrawFaseProc(s32 player, CardGameState *state, PlayerBoard *own, PlayerBoard *opposing);
void CGPMoveFaseProc(s32 player, CardGameState *state, PlayerBoard *own);
// `list` shows an over-full hand.
void CGPEndFaseProc(s32 player, CardGameState *state, CardList *list);
// One frame of the cursor; the card under it on the player's own
// battlefield or standby area, else -1.
s32 CGPMoveSub(s32 player, PlayerBoard *board, CardGameState *state);
// "You can't move any cards" with `card`'s picture, and the refusal sound.
void CGPMoveRefuse(s32 player, CardGameState *state, s32 card);
// The end-of-turn upkeep of both boards.
void CGPEndFaseSub(s32 player, PlayerBoard *own, PlayerBoard *opposing, CardGameState *state);
// 0 for a hand of six or fewer; else the hand into `list` and -1.
s32 CGPCheckTeMax(CardList *list, PlayerBoard *board);
}

// The Draw, Move and Adjust phases.
#pragma once
#include "game1/cardgame/card_data.h"

struct CardList;

extern "C" {
void CGPDrawFaseProc(s32 player, CardGameState *state, PlayerBoard *own, PlayerBoard *opposing);
void CGPMoveFaseProc(s32 player, CardGameState *state, PlayerBoard *own);
// `list` shows an over-full hand.
void CGPEndFaseProc(s32 player, CardGameState *state, CardList *list);
}

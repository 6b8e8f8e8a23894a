// The Set phase.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
void CGPSetFaseProc(s32 player, CardGameState *state, PlayerBoard *own);
}

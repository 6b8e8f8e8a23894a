// The CPU's answers to the opponent and to the commands: whether it blocks
// an event and with which card, the choices a command asks of it, its
// part of the deck search, and its discards.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// 1 when the hand holds a block card (82, 116) whose condition holds.
s32 CC_Dovek_1stAnswer(s32 a, CardGameState *state);
}

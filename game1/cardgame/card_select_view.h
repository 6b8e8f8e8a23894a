// The card selection views: the fans of a hand, the deck and the JUNK pile
// shown while a player chooses a card.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// The whole JUNK pile of `board` with entry `current` lifted.
void CGCPJunkDispSub(PlayerBoard *board, s32 current);
}

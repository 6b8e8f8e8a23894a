// Deck building and the deck-slot screens: mode 7 of the front end.
#pragma once
#include "game1/cardgame/card_data.h"

// One frame of deck building (mode 7).
void card_deck_mode(CardGameState *state);

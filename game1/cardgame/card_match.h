// The match modes of the front end: 9 two-player battle, 10 tournament,
// 11 exhibition.
#pragma once
#include "game1/cardgame/card_data.h"

// One frame of the match mode in gameMode.
void card_match_mode(CardGameState *state);

// The card game's help window.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// Loads the help pictures (once, at start-up).
void CardHelpFileLoad(void);
// Starts a visit of the help from its current page.
void CardHelpPageInit(CardGameState *state);
// One frame of the open help.
void CardHelpProc(CardGameState *state);
}

// Pack opening, the card viewer and the tutorial: modes 2, 3 and 12 of the
// front end.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// One frame of pack opening (mode 2); its step is modeStep.
void CardOpenProc(CardGameState *state, s32 quitPrompt);
}

// One frame of the card viewer (mode 3) and of the tutorial (mode 12).
void card_view_mode(CardGameState *state);
void card_tutorial_mode(CardGameState *state);

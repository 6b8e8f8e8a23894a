// The card game's help window.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_HELP_PHASES = 14;

extern "C" {
// The help page of each game phase.
extern const u8 HelpPageList[CARD_HELP_PHASES];

// Loads the help pictures (once, at start-up).
void CardHelpFileLoad(void);
// Starts a visit of the help from its current page.
void CardHelpPageInit(CardGameState *state);
// One frame of the open help.
void CardHelpProc(CardGameState *state);
}

// Least form until the help lands: no pictures, and an opened help closes
// on its first frame.
#include "game1/cardgame/card_help.h"

#include "platform/console/services.h"

PC_OVL_DATA(10) const u8 HelpPageList[CARD_HELP_PHASES] = {33, 34, 35, 38, 40, 41, 43, 33, 34, 35, 38, 40, 41, 43};

extern "C" {

void CardHelpFileLoad(void) { PC_STUB("cardgame", "CardHelpFileLoad"); }

void CardHelpPageInit(CardGameState *) { PC_STUB("cardgame", "CardHelpPageInit"); }

void CardHelpProc(CardGameState *state) {
  PC_STUB("cardgame", "CardHelpProc");
  state->helpState = 0;
}

}  // extern "C"

// Least form until the help lands: no pictures, and an opened help closes
// on its first frame.
#include "game1/cardgame/card_help.h"

#include "platform/console/services.h"

extern "C" {

void CardHelpFileLoad(void) { PC_STUB("cardgame", "CardHelpFileLoad"); }

void CardHelpPageInit(CardGameState *) { PC_STUB("cardgame", "CardHelpPageInit"); }

void CardHelpProc(CardGameState *state) {
  PC_STUB("cardgame", "CardHelpProc");
  state->helpState = 0;
}

}  // extern "C"

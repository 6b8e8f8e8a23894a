#include "game1/cardgame/card_game.h"

#include "platform/console/services.h"

extern "C" void CardGameRoot(void) { PC_STUB("cardgame", "CardGameRoot"); }

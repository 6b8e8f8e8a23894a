// Least forms until the menu and the banner land: the menu closes on its
// first frame and the result is shown without a banner.
#include "game1/cardgame/card_menu.h"

#include "platform/console/services.h"

extern "C" {

s32 NewCMPGameModeExit(s32, CardGameState *, s32) {
  PC_STUB("cardgame", "NewCMPGameModeExit");
  return -1;
}

void CaedGameWinMode(s32, CardGameState *, s32) { PC_STUB("cardgame", "CaedGameWinMode"); }

}  // extern "C"

// Least forms of the battle command menus until they are built: the battle
// menu stays closed and chooses nothing, so only key attacks run.
#include "game1/battle/presentation/cmd_menu.h"

#include "platform/console/services.h"

extern "C" {

void menuOpenBat(sObjWork *) { PC_STUB("battle", "menuOpenBat"); }
void menuCloseBat(void) {}
s32 menuResultBat(void) { return 0; }
void menuOpenEth(sObjWork *) { PC_STUB("battle", "menuOpenEth"); }
void menuCloseEth(void) {}
s32 menuResultEth(void) { return -1; }
void menuOpenItm(sObjWork *) { PC_STUB("battle", "menuOpenItm"); }
void menuCloseItm(void) {}
s32 menuResultItm(void) { return -1; }

}  // extern "C"

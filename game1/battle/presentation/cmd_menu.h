// The battle command menus: the battle menu, the ether list and the item
// list the player opens with CROSS.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

extern "C" {
void menuOpenBat(sObjWork *unit);
void menuCloseBat(void);
// 0 nothing chosen yet, else the command row 1-6.
s32 menuResultBat(void);
void menuOpenEth(sObjWork *unit);
void menuCloseEth(void);
// The ether chosen, -1 while none is.
s32 menuResultEth(void);
void menuOpenItm(sObjWork *unit);
void menuCloseItm(void);
// The item chosen, -1 while none is.
s32 menuResultItm(void);
}

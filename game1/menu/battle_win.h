// The battle windows: the list window, the message windows and the enemy
// analysis window, carved from the menu work area for a battle.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Sets the battle window records up for a battle.
void eBattleWinInit(void);
}

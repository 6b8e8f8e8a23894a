// Least form of the battle windows until the menus' window widgets land.
#include "game1/menu/battle_win.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void eBattleWinInit(void) {
  PC_STUB("menu", "eBattleWinInit");
  field_note_call("eBattleWinInit()");
}

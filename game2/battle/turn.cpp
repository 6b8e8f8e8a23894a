// Until the battle's turns are built every battle is won.
#include "game2/battle/turn.h"

#include "platform/console/log.h"

extern "C" s32 battleRetCodeGet(void) {
  PC_STUB("battle", "battleRetCodeGet: won");
  return BATTLE_WON;
}

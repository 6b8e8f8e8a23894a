// The battle overlay's entry. Until the battle system lands it only says
// that a battle was asked for.
#include "game1/battle/battle.h"

#include "platform/console/services.h"

extern "C" s32 battleProc(void) {
  PC_STUB("battle", "battleProc");
  return 0;
}

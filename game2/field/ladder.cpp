// Until the ladders are built the player is never on one.
#include "game2/field/ladder.h"

#include "platform/console/log.h"

extern "C" {
s32 uwamonoLadderState;

void ladderInitTable(void) {
  uwamonoLadderState = 0;
  PC_STUB("field", "ladderInitTable: the map has no ladder slots yet");
}
}

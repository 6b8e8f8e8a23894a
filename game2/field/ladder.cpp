// Until the ladders are built the player is never on one.
#include "game2/field/ladder.h"

extern "C" {
s32 uwamonoLadderState;
}

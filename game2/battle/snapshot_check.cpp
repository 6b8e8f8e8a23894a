// The snapshot hook has nothing to do in a battle frame.
#include "game2/battle/snapshot_check.h"

extern "C" void GameSnapShotCheck(void) {}

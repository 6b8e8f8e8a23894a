// Until hits are calculated there is no special work to set up.
#include "game2/battle/calc_hit.h"

#include "platform/console/log.h"

extern "C" void sdvInitSpecialWork(void) { PC_STUB("battle", "sdvInitSpecialWork: no hit calculation yet"); }

#include "game2/effect/sdv_alter.h"

#include "platform/console/log.h"

// No alters run yet: nothing to draw.
void sdvDrawAlters(s32) { PC_STUB("sef", "sdvDrawAlters"); }

// Stand-in until the pad reading is built.
#include "game2/engine/pad.h"

#include "platform/console/log.h"

extern "C" {
void zglPadRead(void) { PC_STUB("pad", "zglPadRead"); }
}

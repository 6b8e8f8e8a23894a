// The pad record; the read is a stand-in until the pad reading is built.
#include "game2/engine/pad.h"

#include "platform/console/log.h"

extern "C" {
PadPort PadData[2];

void zglPadRead(void) { PC_STUB("pad", "zglPadRead"); }
}

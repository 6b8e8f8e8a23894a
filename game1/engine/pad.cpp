// Least form of the pad layer until it lands: the records exist, the pads
// are not read.
#include "game1/engine/pad.h"

#include "platform/core/log.h"

extern "C" {
sPadData PadData[2];
}

extern "C" void zglPadInitial(void) { PC_STUB("zgl", "zglPadInitial"); }

extern "C" s32 zglPadRead(void) {
  PC_STUB("zgl", "zglPadRead");
  return 2;
}

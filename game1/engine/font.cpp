// Least form of the font: the control-code size table comes with the engine.
#include "game1/engine/font.h"

#include "platform/core/log.h"

extern "C" int zglFontGetSPcodeSize(int, const u8 *) {
  PC_STUB("zgl", "zglFontGetSPcodeSize");
  return -1;
}

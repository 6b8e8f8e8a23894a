// Least form of the font until it lands: no text is queued, so the flush
// and the debug print draw nothing, and the control-code sizes are not known.
#include "game1/engine/font.h"

#include "platform/core/log.h"

extern "C" int zglFontGetSPcodeSize(int, const u8 *) {
  PC_STUB("zgl", "zglFontGetSPcodeSize");
  return -1;
}

extern "C" void zglFontInitial(void) { PC_STUB("zgl", "zglFontInitial"); }

extern "C" void zglFontFlush(void) { PC_STUB("zgl", "zglFontFlush"); }

extern "C" void zglFontDebugPrintf(s32, s32, const char *, ...) { PC_STUB("zgl", "zglFontDebugPrintf"); }

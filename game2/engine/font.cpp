// Stand-ins until the font is built: each says so once.
#include "game2/engine/font.h"

#include "platform/console/log.h"

extern "C" {
void zglFontFlush(void) { PC_STUB("font", "zglFontFlush"); }
void zglFontDebugPrintf(s32, s32, const char *, ...) { PC_STUB("font", "zglFontDebugPrintf"); }
s32 zglFontGetStringWidth(const char *) {
  PC_STUB("font", "zglFontGetStringWidth");
  return 0;
}
}

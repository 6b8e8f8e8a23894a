// The engine's font, as far as the platform reaches it.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Parameter bytes behind control code `code` (1-31) at `text`; negative for none.
int zglFontGetSPcodeSize(int code, const u8 *text);
}

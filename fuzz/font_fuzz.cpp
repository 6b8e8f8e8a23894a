// The engine font file ("data\font1.tex") as the engine draws with it: its
// two sheets' image transfers checked and referenced, the controller glyphs
// painted into the second sheet, the glyph box table read for proportional
// text, a frame's text queue flushed into the packet.
#include <cstring>

#include "fuzz_support.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"

namespace {

// Plain and proportional text, wide (EUC) characters, colour and size codes.
const char *const texts[] = {
    "ZORVANEL 1234",
    "\x0D\x02\x0E\x02\x03\x18\x18\x18\x0F\x00\x00\x80\x0C\x80\x80\x80" "Proportional text",
    "\x19\x03\xA4\xA2\xA4\xA4\xB0\xA1 wide",
    "\x0B\x15\x02\x02\x04 boxes\x0A second line",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size > ZGL_FONT_IMAGE_BYTES) return 0;
  zgl_font_reset_for_tests();
  u8 *image = zglFontGetLoadAddress();
  memset(image, 0, ZGL_FONT_IMAGE_BYTES);
  memcpy(image, data, size);
  FS.loaded = 1;
  zglPacketInit();
  s32 y = 16;
  for (const char *t : texts) {
    zglFontPrint(16, y, 0, t);
    zglFontGetStringWidth(t);
    zglFontGetStringWidth2(t, 1);
    y += 24;
  }
  for (s32 i = -1; i < 1000; i += 37) zglFontGetProportionalSize(i);
  zglFontFlush();
  return 0;
}

// The second game's font files ("font1.us", "font0.us") as the font draws
// with them: the texture transfer checked and referenced only when whole,
// the proportional width table read only inside what was read, a frame's
// text flushed into the packet.
#include <cstring>

#include "fuzz_support.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"

namespace {

// Small-font, full-width and proportional text, wide characters, shadows,
// numbers, a ruby, a wrap and italics.
const char *const texts[] = {
    "ZORVANEL 1234",
    "$han1;$prop1;Proportional text $bg3;$shadow1,2,000000;outlined",
    "\x19\x03\xA4\xA2\xA4\xA4\xB0\xA1 wide \xE9",
    "$rubyb;$han1;AB$rubys;\xA4\xA2\xA4\xA4$rubye;$xx4,3;slanted",
    "$xx2,120;$han1;$prop1;words that wrap at a hundred and twenty pixels",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  zgl_font_reset_for_tests();
  zgl_font_set_file_for_tests(data, (u32)(size > ZGL_FONT2_FILE_BYTES ? ZGL_FONT2_FILE_BYTES : size));
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  s32 y = 16;
  for (const char *t : texts) {
    zglFontPrint(16, y, 0xFFFFFFFFu, t);
    zglFontGetStringWidth(t);
    zglFontGetStringWidth2(t, 1);
    y += 24;
  }
  for (u32 i = 0; i < 1000; i += 37) zglFontGetProportionalSize(i);
  zglFontFlush();
  return 0;
}

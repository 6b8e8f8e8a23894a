/*
 * Both calls reset the engine's font state, then set FS.loaded by hand: 1 once the fixture is
 * copied in, 255 for no font.
 */
#include "support/game1_font.h"

#include <cstring>
#include <string>

#include "game1/engine/font.h"
#include "support/font_file.h"

namespace zt {

void game1_font_load_fixture() {
  static const std::string file = font_file(font_fixture());
  zgl_font_reset_for_tests();
  memcpy(zglFontGetLoadAddress(), file.data(), file.size());
  FS.loaded = 1;
}

void game1_font_unload() {
  zgl_font_reset_for_tests();
  FS.loaded = 255;
}

}  // namespace zt

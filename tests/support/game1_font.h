// The test font as the first game's engine font has it loaded.
#pragma once

namespace zt {

// Resets the engine font and loads the fixture font file (support/font_file.h).
void game1_font_load_fixture();
// Resets the engine font to no font, so other suites' frames draw no text.
void game1_font_unload();

}  // namespace zt

// The demo disc's main menu files: MainMenu.txd (support/txd_table.h), the
// background's three layers (the box model and its texture each), the
// middle and front layers' two-root hierarchy and their motion, and the
// two party-page models, all in the first archive of game2_archives.
#pragma once
#include <vector>

#include "support/archive.h"

namespace zt {

std::vector<ArcFile> game2_menu_files();

}  // namespace zt

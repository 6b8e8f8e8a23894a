// The demo disc's main menu files: MainMenu.txd (support/txd_table.h), the
// background's three layers (the box model and its texture each), the
// middle and front layers' two-root hierarchy and their motion, and the
// two party-page models, all in the first archive of game2_archives.
#pragma once
#include <string>
#include <vector>

#include "support/archive.h"

namespace zt {

std::vector<ArcFile> game2_menu_files();

// The save screen's "carddata.bin": an icon image the card layer takes
// (icon.sys at byte 64, three icons after it), patterned.
std::string game2_card_data();
// The location table "Location.txd": English place names of our own.
std::string game2_location_txd();
constexpr const char *GAME2_LOCATION_TXD_PATH = "nerumato/Location.txd";

}  // namespace zt

// The demo disc's main menu files: MainMenu.txd (support/txd_table.h), the
// background's three layers (the box model and its texture each), the
// middle and front layers' two-root hierarchy and their motion, and the
// two party-page models, all in the first archive of game2_archives.
#pragma once
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"

namespace zt {

std::vector<ArcFile> game2_menu_files();

// The save screen's "carddata.bin": an icon image the card layer takes
// (icon.sys at byte 64, three icons after it), patterned.
std::string game2_card_data();
// The location table "Location.txd": English place names of our own.
std::string game2_location_txd();
constexpr const char *GAME2_LOCATION_TXD_PATH = "nerumato/Location.txd";

// The demo disc whose scene 7001 first begins the party as a new game's
// (ptInit: every member's skill and class points 600, member 4's first slot
// open), then rebuilds its roster; the demo disc itself keeps the field's.
GameDisc game2_new_party_disc();

}  // namespace zt

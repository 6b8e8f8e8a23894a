// Text tables as the second game's menus read them: one 32-bit offset per
// entry from the table's start, then the texts, each ending in a zero.
// Plain C++, shared with the disc builders.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace zt {

// A table of the texts in order (entry n is texts[n]).
std::string txd_table(const std::vector<std::string> &texts);
// A table of `count` entries: the given ones, every other one empty.
std::string txd_table(size_t count, const std::map<int, std::string> &texts);

// The demo disc's MainMenu.txd: English stand-in texts of our own at the
// entries the menu reads (the cards' help lines 410-415 begin with the
// card's name, the commands' 416-419 with the command's).
std::string game2_main_menu_txd();
// Its card names and command names as the help lines begin.
extern const char *const GAME2_MENU_CARD_NAMES[6];
extern const char *const GAME2_MENU_COMMAND_NAMES[4];
// The members' names of the demo roster, entries 0-9 (ids 1-7, 11-13).
extern const char *const GAME2_MENU_MEMBER_NAMES[10];
constexpr const char *GAME2_MAIN_MENU_TXD_PATH = "nerumato/MainMenu.txd";
// The skill board's class names (entries 54-57) as the page shows them.
extern const char *const GAME2_MENU_CLASS_NAMES[4];

// The demo disc's Tutorial.txd: English lines of our own with a few of the
// tutorial's commands (a page start, waits, cursor moves, a sample that
// opens a slot and takes an entry, a skipped line, a second page, the end).
std::string game2_tutorial_txd();
constexpr const char *GAME2_TUTORIAL_TXD_PATH = "nerumato/Tutorial.txd";

}  // namespace zt

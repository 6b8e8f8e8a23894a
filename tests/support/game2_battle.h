// The second game's battle files of our own: a batdat.us whose every table
// holds the records its getter accepts (each record's first bytes name its
// table and id, its texts "<table> <id>" and "<table> <id> text"), and the
// battle designer folder's other files (think script and library, status
// texture, face pack, sound-effect bank) as patterned bytes, with the rows
// that name the folder and the name tables' test rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"

namespace zt {

// The battle designer folder of the fixture rows (backslashes, as the game
// names it).
inline const char *const G2_BATTLE_FOLDER = "btl_data\\";

// Unbounded tables' record counts; the fixed tables hold exactly the ids
// their getters accept.
constexpr int BATDAT_TECS = 40, BATDAT_KEY_ROWS = 20, BATDAT_EFFECT_LISTS = 8, BATDAT_LEVELS = 100,
              BATDAT_STRINGS = 6;

// The file. Unit record k's maximum HP is 1000 + k; technique t's power
// (byte 14) is t; reward record k's experience is 100 x k; string id n's
// text is "string n".
std::string batdat_us();
// The header word `word` of a batdat.us.
uint32_t batdat_word(const std::string &file, int word);
void batdat_set_word(std::string &file, int word, uint32_t value);

// The designer folder's files as the loader names them.
struct G2BattleFile {
  std::string path;  // backslashes
  std::string data;
};
const std::vector<G2BattleFile> &game2_battle_files();
std::vector<ArcFile> game2_battle_entries();
// The rows: the folder and the name rows of the fixtures.
std::string game2_battle_rows();

}  // namespace zt

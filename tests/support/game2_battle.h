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
#include "support/game_disc.h"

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

// The party's technique (a damage technique on the other side that never
// misses) and the physical attack of the demo party's mechs (12 and 13).
constexpr int G2_BATTLE_TECHNIQUE = 1, G2_BATTLE_PARTY_ATTACK = 3000;

// The designer folder's files as the loader names them.
struct G2BattleFile {
  std::string path;  // backslashes
  std::string data;
};
const std::vector<G2BattleFile> &game2_battle_files();
std::vector<ArcFile> game2_battle_entries();
// The rows: the folder and the name rows of the fixtures.
std::string game2_battle_rows();

// The status texture of our own (stat\\stat.ztx): the battle HUD's cells
// its demo battle shows, each one flat colour through every HUD palette:
// the digit glyphs (a blocky face of 3 x 5 cells, styles 0-2), the HP and
// EP gauges' fills and backgrounds, and the small and large faces of the
// two mechs (13 and 12). What the release texture holds there is disc data.
constexpr uint32_t G2_HUD_DIGIT = 0x80E6E6E6u, G2_HUD_HP_FILL = 0x8028DC28u, G2_HUD_EP_FILL = 0x80E67828u,
                   G2_HUD_GAUGE_BACK = 0x803C3C3Cu, G2_HUD_FACE13 = 0x80C828C8u, G2_HUD_FACE12 = 0x8028C8E6u;
std::string game2_stat_texture();
// The 3 x 5 cells of digit d, row by row from the top, bit 2 the left.
extern const uint8_t G2_HUD_GLYPHS[10][5];
// The button guide's icons (circle, square, triangle, cross; one colour for
// a button already pressed), the weapon list's labels and the target cursor.
constexpr uint32_t G2_HUD_BUTTONS[4] = {0x8020A0F0u, 0x80F0A020u, 0x8030F0A0u, 0x80A030F0u};
constexpr uint32_t G2_HUD_BUTTON_PRESSED = 0x800060FFu, G2_HUD_LABEL = 0x80F0F040u,
                   G2_HUD_CURSOR = 0x8000FFFFu;

// The map's battle script (map01.bin, support/sb_asm.h) and its text
// library (en\map01.sbl), as the map resource carries them: a main thread
// that sets the positions and the enemy rows, the default lights, and
// starts the camera thread (the battle's camera-setting thread), which
// takes the battle's view from G2_BATTLE_EYE onto G2_BATTLE_LOOK; both then
// yield each step. The script is padded to G2_BATTLE_SCRIPT_BYTES.
// Positions 0-2 the party's (left, x < 0), 3-4 the enemies' (right); y 0.
constexpr int G2_BATTLE_POSITIONS = 5, G2_BATTLE_ENEMIES = 2;
constexpr int G2_BATTLE_POSITION_X[G2_BATTLE_POSITIONS] = {-300, -300, -300, 300, 300};
constexpr int G2_BATTLE_POSITION_Z[G2_BATTLE_POSITIONS] = {-150, 150, 0, -150, 150};
// The enemies' unit key, the base name its file number has in the tables
// file, and the colour of its box (0xAABBGGRR).
constexpr int G2_BATTLE_ENEMY_KEY = 16;
inline const char *const G2_BATTLE_ENEMY_MODEL = "btl_en16";
constexpr uint32_t G2_ENEMY_COLOUR = 0x800000E0u;
// The party's two units, the new game's front line mechs 13 and 12: the
// base names their file numbers (0x14005, 0x14003) have in the tables file
// (fixture rows), each a box in the party's colour.
inline const char *const G2_BATTLE_PARTY_MODELS[2] = {"btl_mech13", "btl_mech12"};
constexpr uint32_t G2_PARTY_COLOUR = 0x80E03010u;
constexpr float G2_BATTLE_UNIT_HALF = 0.75f;
// Every unit's skeleton: the two roots, no joints; its points: point 0 on
// root 0 at the middle of the box's top face, the unit's axes.
constexpr float G2_UNIT_POINT0[3] = {0.0f, G2_BATTLE_UNIT_HALF, 0.0f};
std::string game2_unit_skeleton();
std::string game2_unit_points();
// The arena: map 1 of the name rows (btl_map1), a floor of our own at the
// units' feet, G2_ARENA_HALF_X by G2_ARENA_HALF_Z about the middle.
constexpr int G2_BATTLE_MAP = 1;
constexpr uint32_t G2_ARENA_COLOUR = 0x80306040u;
constexpr float G2_ARENA_HALF_X = 7.0f, G2_ARENA_HALF_Z = 5.0f;
std::string game2_arena_model();
// The view the script's camera thread sets (hundredths): from the front,
// above, on the arena's middle.
constexpr int G2_BATTLE_EYE[3] = {0, 1300, 700}, G2_BATTLE_LOOK[3] = {0, 0, 0};
constexpr size_t G2_BATTLE_SCRIPT_BYTES = 1000;
std::string game2_battle_script();
std::string game2_battle_library();
// The battle message the script shows as the first unit falls (library
// text 1), for its steps.
constexpr const char *G2_BATTLE_MESSAGE = "The quay is ours";
constexpr int G2_BATTLE_MESSAGE_STEPS = 60;
// The key scene 7001 of game2_battle_disc names "Encount" with: no object
// has it.
constexpr int G2_BATTLE_KEY = 999;
// The demo disc (with its sound module) whose scene 7001 calls "Encount"
// as soon as its map is in: a scripted battle at once. With `links` false
// the map's library is patterned bytes, so the battle script cannot link.
// (32-bit test programs only: the sound module is theirs.)
#if defined(__i386__)
GameDisc game2_battle_disc(bool links = true);
#endif

}  // namespace zt

// The first game's discs with the script machine: the writers the process
// tests build their stage, encounter and event discs from, and the one
// demo disc (`make_game_disc OUT.iso 1`) that carries the whole road with
// readable texts and visible models, all of it our own stand-ins.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"

namespace zt {

// The script machine's system and base packs on a disc's files.
void add_script_packs(std::vector<ArcFile> &files);
// "scene/<name>.evt": a pack of the compiled fixture scene class `name`
// (its main class, first) and the classes `with` it uses.
void add_scene_class(std::vector<ArcFile> &files, const std::string &name, const std::vector<std::string> &with = {});
// Event `event`'s scene ("scene/evN.txt"): the map line `map` (as "2
// loadmap MC_ELS01"), then "script <name>" with that class's pack.
void add_event_scene(std::vector<ArcFile> &files, int event, const std::string &name,
                     const std::string &map = "2 loadmap MC_ELS01");
// The synthetic disc with the script packs and event `event`, which loads
// the first map under the fixture stage script `stage`.
GameDisc stage_disc(int event, const std::string &stage);
// The synthetic disc with the enemy files (preset 0 reacts to the player
// and stands) and event 1007, whose stage EncounterStage places the two
// enemies on MC_ELS01, at (-2.5, 1.5) and (3, 1.5).
GameDisc encounter_disc();

// ---- The demo disc.
// The new game's scene (event 1000) is the first map, MC_DEMO01 (map 0,
// whose think file is think000), under DemoStage: the guide (model
// DEMO_GUIDE_RGBA) who talks at DEMO_GUIDE, the sliding door (DEMO_DOOR_RGBA)
// at DEMO_DOOR with the touch square to the second map beyond it, the
// squares of the card game, the casino and the robot game (pads of their
// colours) and the waiting stronger foe at DEMO_STRONG_FOE (a lost fight:
// the game-over screen's choice). Event 1011 is the second map, MC_DEMO02
// (map 36, think001), under DemoStage2: the item box (serial 5: three of
// item 5), shop 1 (item 1 at 100), the save point, the gate back (a touch
// square) and the foe (DEMO_FOE_RGBA) that sees, chases and touches the
// leader: battle 2, a weak foe with a battle model, gains and a drop,
// which the party's attacks beat. Events 1012-1014 enter the card game,
// the casino and the robot game and come back to the first map.
// Each map is a ground of checked squares and a backdrop on every side
// that cover the follow view from anywhere the leader can stand; the
// leader is the dummy model (DUMMY_FRONT_RGBA, scene_files.h).
// The texts are DemoTexts's; the rows the release program would hold
// (names, models, packs, motions, map names) are the disc's ZORVTEST.TBL
// (demo_table_rows).
struct DemoPlace {
  float x, z;
};
constexpr DemoPlace DEMO_GUIDE = {-2.5f, -1}, DEMO_DOOR = {0, -5}, DEMO_DOOR_SQUARE = {0, -6.5f},
                    DEMO_CARD_SQUARE = {-5, 2}, DEMO_CASINO_SQUARE = {5, 2}, DEMO_ROBOT_SQUARE = {0, 5},
                    DEMO_STRONG_FOE = {5, -3};
constexpr DemoPlace DEMO_BOX = {3, 0}, DEMO_SHOP = {3, 3}, DEMO_SAVE = {-3, 3}, DEMO_GATE_SQUARE = {-5, -1},
                    DEMO_FOE = {0, -7};
// The maps' walkable floor: x and z from -DEMO_FLOOR to DEMO_FLOOR.
constexpr float DEMO_FLOOR = 8.0f;
extern const float DEMO_GUIDE_RGBA[4], DEMO_FOE_RGBA[4], DEMO_DOOR_RGBA[4], DEMO_CARD_RGBA[4], DEMO_CASINO_RGBA[4],
    DEMO_ROBOT_RGBA[4];
// The texts on the title's rows, its picture and the game-over picture.
struct DemoTexts {
  static constexpr const char *title = "ZORVANEL", *subtitle = "Demo Disc";
  static constexpr const char *rows[3] = {"New Game", "Load", "Theatre"};
  static constexpr const char *game_over = "GAME OVER";
};
// A word or glyph the demo's textures carry: `text` set at `size` pixels in
// a cell of w x h texels at (u, v), its baseline on the cell's row
// `baseline` (-1: its ink centred).
struct DemoCell {
  std::string text;
  int u, v, w, h;
  int baseline;
  float size;
};
// The text's coverage 0-255 in the cell (c.w x c.h, row by row).
void coverage_in_cell(const DemoCell &c, std::vector<uint8_t> *out);
// The rows of ZORVTEST.TBL.
std::string demo_table_rows();
GameDisc game1_demo_disc();

}  // namespace zt

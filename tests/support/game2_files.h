// The second game's file groups as the demo disc and the resource tests see
// them: rows of our own for `file_group` and `zap_group` (the release file
// list is not ours), and the files they name, placed in the disc's first
// archive. The model files are opaque patterned bytes of set sizes: the
// loaders place files, they do not read them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/pxy_model.h"

namespace zt {

// A fixture file: its id's set, its path as the loaders build it, its bytes.
struct Game2File {
  std::string path;  // backslashes, as the game names it
  std::string data;
  uint32_t claimed = 0;  // a directory entry that claims this unpacked size
};

// Ids of the fixture's sets.
enum : int {
  G2_PC_FULL = 0x10001,      // pc001: .pxy .txy .zhr .epf and its own pc001.zap
  G2_PC_H = 0x10002,         // pc01H2: no zap of its own; the H rule finds pc0100.zap
  G2_PC_NO_ZAP = 0x10003,    // npc7: every lookup fails, man.zap
  G2_PC_SHARED = 0x10004,    // pc004: zap_group row 0 gives share.zap
  G2_PC_NO_TXY = 0x10005,    // pc005: no .txy
  G2_PC_BIG = 0x10006,       // pc006: a .pxy larger than a player slot (as its entry claims)
  G2_PC_UNNAMED = 0x10007,   // no row: names no file
  G2_PC_CLAIMS = 0x10008,    // pc008: its .txy's entry claims 16 MiB less a byte
  G2_PLAYER = 0x10011,       // pcbox: the player's model of our own (the party leader's first), G2_PLAYER_COLOUR
  G2_MAP = 0x20001,          // map01: .bin, en\map01.sbl, .id, .txy (the box's), .pxy (game2_map_model)
  G2_MOTION_WALK = 0x30001,  // walk.fap only
  G2_MOTION_COMMON = 0x30041,  // common.zap: every actor's motion
  G2_MOBJ = 0x70001,         // box01: a map object, no motion
  G2_LAMP = 0x70002,         // lamp01: the box's model and texture (the cut-scene's actor)
  G2_ENEMY = 0x80001,        // cf7001.ene
  G2_FIELD_ENEMY = 0x18001,  // enbox: scene 7001's enemy of our own, G2_FIELD_ENEMY_COLOUR
};

// map01.pxy: the scenery below as its parts, and as its object table the
// demo disc's water model (support/pxy_model.h: the box with one water
// grid) with its entry "box" at the origin, its grid moved onto the ground
// in front of the box, and the door leaves' entries below.
std::string game2_map_model();
// The map's own parts: a ground of tiles in two greens at y -1 (the box's
// bottom) from z 3 to the backdrop, widening away from the eyes, whose near
// edge drops as a cliff to y -3.5, and a backdrop wall at its far end in
// upright stripes of two blues; between them they fill the view of every
// eye of the scenes (at z 5 and 8, looking down -z at the box), also of
// scene 7001's eye following the player across the floor's middle (x
// -8 to 8). The floor's wall (support/game2_collision.h) stands on the
// ground as an upright face of MAP_WALL_COLOUR at its right edge x
// (G2_MAP01_WALL_X), facing +x, from the floor's far end to the ground's
// near edge and MAP_WALL_TOP high, in MAP_WALL_SEGMENTS parts along z. The
// model's bounds hold all its parts.
constexpr float MAP_GROUND_Y = -1.0f, MAP_GROUND_NEAR = 3.0f, MAP_GROUND_NEAR_HALF = 12.0f, MAP_GROUND_SPREAD = 1.3f;
constexpr float MAP_CLIFF_FOOT = -3.5f;
constexpr float MAP_BACKDROP_Z = -40.0f, MAP_BACKDROP_TOP = 50.0f;
constexpr float MAP_WALL_FAR_Z = -16.0f, MAP_WALL_TOP = 2.0f;
constexpr int MAP_GROUND_TILES = 6, MAP_BACKDROP_STRIPES = 8, MAP_WALL_SEGMENTS = 4;
constexpr int MAP_PARTS = MAP_GROUND_TILES * MAP_GROUND_TILES + MAP_GROUND_TILES + MAP_BACKDROP_STRIPES + MAP_WALL_SEGMENTS;
extern const uint32_t MAP_WALL_COLOUR;
constexpr float MAP_WATER_Z = 2.45f;  // the water grid's place in front of the box
extern const uint32_t MAP_GROUND_COLOURS[2], MAP_BACKDROP_COLOURS[2];
// The player's cube: one plain orange (RGBA), half-size G2_PLAYER_HALF.
constexpr uint32_t G2_PLAYER_COLOUR = 0x801070F0u;
constexpr float G2_PLAYER_HALF = 0.5f;
constexpr int G2_PLAYER_KEY = 100;  // the player's field object key in scene 7001's script
// The usable items scene 7001 puts in the item box (two of A, one of B):
// vehicle items that restore HP and EP (a new game starts split, in the
// vehicle party), so that either lack makes them useful.
constexpr int G2_MENU_ITEM_A = 30, G2_MENU_ITEM_B = 31;
// Scene 7001's enemy: a plain yellow cube of the player's size.
constexpr uint32_t G2_FIELD_ENEMY_COLOUR = 0x8010D0E0u;
constexpr float G2_FIELD_ENEMY_HALF = 0.5f;
// The map's object table: the water's box (entry 0) and scene 7001's door
// pair, entries G2_DOOR_LEAF_ENTRY, each an upright quad of its own colour
// (RGBA: purple, red), G2_DOOR_LEAF_HALF_WIDTH either side of its entry's
// point (G2_GIMMICKS' door places) from the ground to G2_DOOR_LEAF_TOP,
// facing the eyes. The table's model has the flag of every camera (0x8), so
// each entry is drawn and culled by its own matrix.
constexpr int G2_MAP_OBJECTS = 3;
constexpr int G2_DOOR_LEAF_ENTRY[2] = {1, 2};
constexpr float G2_DOOR_LEAF_HALF_WIDTH = 0.5f, G2_DOOR_LEAF_TOP = 5.0f;  // seen over the box
extern const uint32_t G2_DOOR_LEAF_COLOURS[2];
extern const char *const G2_DOOR_LEAF_NAMES[2];
// The field lines' words for map01: its id and its object-table entries.
inline const std::string G2_MAP01_OBJECTS = "map 131073 (" + std::to_string(G2_MAP_OBJECTS) + " map objects)";
inline const std::string G2_MAP01_LOADED = "model MAP01 (" + std::to_string(MAP_PARTS) + " parts), " +
                                           std::to_string(G2_MAP_OBJECTS) + " map objects";
PxyModelDesc game2_map_scenery();
PxyModelDesc game2_map_water_desc();
PxyModelDesc game2_map_objects_desc();
// The rows (ZORV_PC_TEST_TABLES text, and the disc's ZORVTEST.TBL).
std::string game2_file_rows();
// Every fixture file.
const std::vector<Game2File> &game2_files();
// Scene 7001's enemy parameter sets (cf7001.ene), 48 bytes a set: a guard
// that sees and hears, one that keeps every stored value, a blind and deaf
// one, and the demo disc's enemy (set G2_FIELD_ENEMY_SET): short-sighted,
// deaf, slow to chase, never pausing on its route after the first.
struct Game2EnemyParams {
  float height, radius, roamStep, giveUpDistance, walkSpeed, chaseSpeed, sightDegrees, sightRange, hearingRange;
  int pauseFrames, pauseCount, threatFrames, threatCount;
};
constexpr Game2EnemyParams GAME2_ENEMY_PARAMS[] = {
    {1.7f, 0.3f, 2.0f, 8.0f, 0.02f, 0.04f, 60.0f, 5.0f, 2.0f, 30, 4, 20, 3},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1.7f, 0.3f, 1.0f, 6.0f, 0.015f, 0.03f, 60.0f, 0.0f, 0.0f, 40, 2, 0, 0},
    {1.7f, 0.3f, 1.0f, 8.0f, 0.03f, 0.005f, 90.0f, 2.5f, 0.0f, 30, 0, 0, 0},
};
constexpr int G2_FIELD_ENEMY_SET = 3;
std::string game2_enemy_params();
// The bytes of a fixture file by its path ("" when none).
std::string game2_file(const std::string &path);
// The files as archive entries ('/' between folders).
std::vector<ArcFile> game2_file_entries();
std::vector<ArcFile> game2_file_entries(const std::vector<Game2File> &files);

}  // namespace zt

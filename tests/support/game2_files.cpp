#include "support/game2_files.h"

#include "support/game2_battle.h"
#include "support/game2_collision.h"
#include "support/game2_scene_files.h"
#include "support/iso.h"
#include "support/pxy_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zt {

std::string game2_file_rows() {
  return "# the second game's file groups (fixture rows: group/position base-name)\n"
         "file_group 0/1 pc001\n"
         "file_group 0/2 pc01H2\n"
         "file_group 0/3 npc7\n"
         "file_group 0/4 pc004\n"
         "file_group 0/5 pc005\n"
         "file_group 0/6 pc006\n"
         "file_group 0/8 pc008\n"
         "file_group 0/17 pcbox\n"
         "file_group 7/1 enbox\n"
         "file_group 9/1 map01\n"
         "file_group 10/1 walk\n"
         "file_group 10/65 common\n"
         "file_group 12/1 box01\n"
         "file_group 12/2 lamp01\n"
         "file_group 13/1 cf7001\n"
         "zap_group 0 share.zap 0x10004 -1\n";
}

const uint32_t MAP_GROUND_COLOURS[2] = {0x8040A040u, 0x80287028u};
const uint32_t MAP_BACKDROP_COLOURS[2] = {0x80B05030u, 0x80D08050u};
const uint32_t MAP_WALL_COLOUR = 0x80A0A0A0u;
const uint32_t G2_DOOR_LEAF_COLOURS[2] = {0x80C020A0u, 0x802020C0u};
const char *const G2_DOOR_LEAF_NAMES[2] = {"door_l", "door_r"};

namespace {

// A part of the map: a quad of one colour (a strip of four corners in the
// order of the box's faces, so it faces the eye as they do), with its
// bounds for the culling.
void map_quad(PxyModelDesc &d, const float corners[4][3], uint32_t c) {
  const float rgba[4] = {float(c & 0xFF), float(c >> 8 & 0xFF), float(c >> 16 & 0xFF), 128.0f};
  std::vector<PxyVertex> quad;
  PxyPartDesc part;
  for (int k = 0; k < 3; ++k) part.box_min[k] = 1e9f, part.box_max[k] = -1e9f;
  for (int v = 0; v < 4; ++v) {
    const float *p = corners[v];
    quad.push_back({{p[0], p[1], p[2], 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0, 0, 1, 0}});
    for (int k = 0; k < 3; ++k) part.box_min[k] = std::min(part.box_min[k], p[k]), part.box_max[k] = std::max(part.box_max[k], p[k]);
  }
  float r2 = 0;
  for (int k = 0; k < 3; ++k) {
    part.sphere[k] = (part.box_min[k] + part.box_max[k]) / 2;
    const float h = (part.box_max[k] - part.box_min[k]) / 2;
    r2 += h * h;
  }
  part.sphere[3] = std::sqrt(r2);
  d.geometry.push_back(pxy_drawn_vertex_stream(quad));
  d.parts.push_back(part);
}

}  // namespace

PxyModelDesc game2_map_scenery() {
  PxyModelDesc map;
  map.name = "MAP01";
  map.nodes = {PxyNodeDesc{"ground"}};
  map.parts.clear();
  // The ground: a trapezoid widening away from the eyes (which stand on +z
  // looking down -z), from z 2 to the backdrop, in tiles of two greens.
  auto half = [](float z) { return MAP_GROUND_NEAR_HALF + (MAP_GROUND_NEAR - z) * MAP_GROUND_SPREAD; };
  for (int i = 0; i < MAP_GROUND_TILES; ++i)
    for (int j = 0; j < MAP_GROUND_TILES; ++j) {
      const float zn = MAP_GROUND_NEAR + (MAP_BACKDROP_Z - MAP_GROUND_NEAR) * i / MAP_GROUND_TILES;
      const float zf = MAP_GROUND_NEAR + (MAP_BACKDROP_Z - MAP_GROUND_NEAR) * (i + 1) / MAP_GROUND_TILES;
      auto x = [&](float z, int c) { return -half(z) + 2 * half(z) * c / MAP_GROUND_TILES; };
      const float y = MAP_GROUND_Y;
      const float q[4][3] = {{x(zf, j), y, zf}, {x(zn, j), y, zn}, {x(zf, j + 1), y, zf}, {x(zn, j + 1), y, zn}};
      map_quad(map, q, MAP_GROUND_COLOURS[(i + j) & 1]);
    }
  // The ground's near edge drops as a cliff (facing the eyes) to below
  // where the lowest look of the farther eye meets it, so no eye sees past
  // the ground and none has a corner of it behind or beside itself.
  for (int j = 0; j < MAP_GROUND_TILES; ++j) {
    const float h = MAP_GROUND_NEAR_HALF, z = MAP_GROUND_NEAR;
    const float x0 = -h + 2 * h * j / MAP_GROUND_TILES, x1 = -h + 2 * h * (j + 1) / MAP_GROUND_TILES;
    const float q[4][3] = {{x0, MAP_CLIFF_FOOT, z}, {x1, MAP_CLIFF_FOOT, z}, {x0, MAP_GROUND_Y, z}, {x1, MAP_GROUND_Y, z}};
    map_quad(map, q, MAP_GROUND_COLOURS[(j + 1) & 1]);
  }
  // The backdrop: a wall across the far end, as wide as the ground's far
  // edge and high above every eye, in upright stripes of two blues.
  const float w = half(MAP_BACKDROP_Z);
  for (int s = 0; s < MAP_BACKDROP_STRIPES; ++s) {
    const float x0 = -w + 2 * w * s / MAP_BACKDROP_STRIPES, x1 = -w + 2 * w * (s + 1) / MAP_BACKDROP_STRIPES;
    const float z = MAP_BACKDROP_Z, y0 = MAP_GROUND_Y, y1 = MAP_BACKDROP_TOP;
    const float q[4][3] = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
    map_quad(map, q, MAP_BACKDROP_COLOURS[s & 1]);
  }
  // The floor's wall, facing +x (toward the eyes right of it).
  for (int s = 0; s < MAP_WALL_SEGMENTS; ++s) {
    const float zf = MAP_WALL_FAR_Z + (MAP_GROUND_NEAR - MAP_WALL_FAR_Z) * s / MAP_WALL_SEGMENTS;
    const float zn = MAP_WALL_FAR_Z + (MAP_GROUND_NEAR - MAP_WALL_FAR_Z) * (s + 1) / MAP_WALL_SEGMENTS;
    const float x = G2_MAP01_WALL_X, y0 = MAP_GROUND_Y, y1 = MAP_WALL_TOP;
    const float q[4][3] = {{x, y0, zn}, {x, y0, zf}, {x, y1, zn}, {x, y1, zf}};
    map_quad(map, q, MAP_WALL_COLOUR);
  }
  // The model's own bounds (the renderer culls the whole model by them):
  // around every part, not the box's default.
  for (int k = 0; k < 3; ++k) map.box_min[k] = 1e9f, map.box_max[k] = -1e9f;
  for (const PxyPartDesc &part : map.parts)
    for (int k = 0; k < 3; ++k)
      map.box_min[k] = std::min(map.box_min[k], part.box_min[k]), map.box_max[k] = std::max(map.box_max[k], part.box_max[k]);
  float r2 = 0;
  for (int k = 0; k < 3; ++k) {
    map.centre[k] = (map.box_min[k] + map.box_max[k]) / 2;
    const float h = (map.box_max[k] - map.box_min[k]) / 2;
    r2 += h * h;
  }
  map.radius = std::sqrt(r2);
  return map;
}

PxyModelDesc game2_map_water_desc() {
  PxyModelDesc d = pxy_water_desc();
  // On the ground in front of the box, where the eyes look down on it.
  d.water[0].translation[1] = MAP_GROUND_Y + 0.02f;
  d.water[0].translation[2] = MAP_WATER_Z;
  d.water[0].scale[2] = 0.35f;  // z from MAP_WATER_Z - 0.35 to + 0.35
  return d;
}

PxyModelDesc game2_map_objects_desc() {
  PxyModelDesc d = game2_map_water_desc();
  d.node_matrices.assign(1, pxy_identity());
  const G2Gimmicks &g = G2_GIMMICKS;
  for (int leaf = 0; leaf < 2; ++leaf) {
    d.nodes.push_back(PxyNodeDesc{G2_DOOR_LEAF_NAMES[leaf]});
    PxyMatrix m = pxy_identity();
    for (int k = 0; k < 3; ++k) m[12 + k] = g.door_at[leaf][k] / 100.0f;
    d.node_matrices.push_back(m);
    // The leaf about its node's point: upright, facing the eyes (+z).
    const float h = G2_DOOR_LEAF_HALF_WIDTH, y0 = MAP_GROUND_Y, y1 = G2_DOOR_LEAF_TOP;
    const float q[4][3] = {{-h, y0, 0}, {h, y0, 0}, {-h, y1, 0}, {h, y1, 0}};
    map_quad(d, q, G2_DOOR_LEAF_COLOURS[leaf]);
    d.parts.back().node = (int16_t)(d.nodes.size() - 1);
  }
  // Each entry drawn and culled by its own matrix (bounds about its point),
  // as a map's object table is: the model flag of every camera.
  d.flags |= 0x8;
  return d;
}

std::string game2_map_model() { return pxy_with_second_model(pxy_model(game2_map_scenery()), pxy_model(game2_map_objects_desc())); }

const std::vector<Game2File> &game2_files() {
  static const std::vector<Game2File> files = [] {
    std::vector<Game2File> f;
    unsigned seed = 400;
    auto add = [&](const std::string &path, size_t n) { f.push_back({path, pattern(n, seed++)}); };
    for (const char *pc : {"pc001", "pc01H2", "npc7", "pc004", "pc005"}) {
      const std::string base = std::string("model\\char\\pc\\") + pc;
      add(base + ".pxy", 3000);
      if (std::string(pc) != "pc005") add(base + ".txy", 700);
      add(base + ".zhr", 130);
      add(base + ".epf", 64);
    }
    // Larger than a player slot by its directory entry alone: the disc
    // stays small, and nothing ever reads it whole.
    add("model\\char\\pc\\pc006.pxy", 100);
    f.back().claimed = 900000;
    add("model\\char\\pc\\pc008.pxy", 2000);
    add("model\\char\\pc\\pc008.txy", 500);
    f.back().claimed = 0xFFFFFF;  // the most a directory entry can claim
    add("motion\\pc001.zap", 100);
    add("motion\\pc0100.zap", 200);
    add("motion\\man.zap", 300);
    add("motion\\share.zap", 400);
    add("motion\\walk.fap", 2100);
    add("motion\\common.zap", 5000);
    add("model\\mobj\\box01.pxy", 2500);
    add("model\\mobj\\box01.txy", 260);
    // The map's battle script and its library.
    f.push_back({"model\\map\\map01.bin", game2_battle_script()});
    f.push_back({"model\\map\\en\\map01.sbl", game2_battle_library()});
    seed += 2;
    f.push_back({"model\\map\\map01.id", game2_map7001_id()});  // the ground under scene 7001
    ++seed;
    ++seed;
    f.push_back({"model\\map\\map01.txy", txy_box_texture()});
    ++seed;
    f.push_back({"model\\map\\map01.pxy", game2_map_model()});
    f.push_back({"cf\\cf7001.ene", game2_enemy_params()});  // scene 7001's enemy parameter sets
    ++seed;
    // The cut-scene's actor: the box as a model of its own.
    f.push_back({"model\\mobj\\lamp01.pxy", pxy_box_model()});
    f.push_back({"model\\mobj\\lamp01.txy", txy_box_texture()});
    // The player: a plain cube of our own.
    f.push_back({"model\\char\\pc\\pcbox.pxy", pxy_plain_box_model(G2_PLAYER_COLOUR, G2_PLAYER_HALF)});
    // Scene 7001's enemy: a plain cube of its own colour.
    f.push_back({"model\\enemy\\enbox.pxy", pxy_plain_box_model(G2_FIELD_ENEMY_COLOUR, G2_FIELD_ENEMY_HALF)});
    return f;
  }();
  return files;
}

std::string game2_enemy_params() {
  std::string out;
  auto f32le = [&](float v) {
    uint32_t w;
    memcpy(&w, &v, 4);
    for (int i = 0; i < 4; ++i) out += (char)(w >> (8 * i));
  };
  auto s16le = [&](int v) {
    out += (char)(v & 0xFF);
    out += (char)((v >> 8) & 0xFF);
  };
  for (const Game2EnemyParams &p : GAME2_ENEMY_PARAMS) {
    for (float v : {p.height, p.radius, p.roamStep, p.giveUpDistance, p.walkSpeed, p.chaseSpeed, p.sightDegrees,
                    p.sightRange, p.hearingRange})
      f32le(v);
    out.append(4, '\0');
    for (int v : {p.pauseFrames, p.pauseCount, p.threatFrames, p.threatCount}) s16le(v);
  }
  return out;
}

std::string game2_file(const std::string &path) {
  for (const Game2File &f : game2_files())
    if (f.path == path) return f.data;
  return "";
}

std::vector<ArcFile> game2_file_entries() { return game2_file_entries(game2_files()); }

std::vector<ArcFile> game2_file_entries(const std::vector<Game2File> &files) {
  std::vector<ArcFile> entries;
  for (const Game2File &f : files) {
    std::string p = f.path;
    for (char &c : p)
      if (c == '\\') c = '/';
    entries.push_back({p, f.data, f.claimed != 0, f.claimed});
  }
  return entries;
}

}  // namespace zt

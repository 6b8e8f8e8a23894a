#include "support/game2_battle.h"

#include <cmath>
#include <cstring>

#include "support/game2_effect.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/iso.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/sb_asm.h"
#if defined(__i386__)
#include "support/korg_module.h"
#include "support/ztx.h"
#endif

namespace zt {

namespace {

struct Shape {
  int word, record, count;
  bool texts;      // name and description offsets at bytes 0 and 2
  const char *name;
};
// In header order, each table's records from id 1 (enemies and rewards
// from key 16; the experience table from level 0).
const Shape kShapes[] = {
    {2, 92, 15, false, "party"},       {3, 92, 125, false, "enemy"},
    {4, 32, BATDAT_TECS, false, "tec"}, {5, 20, BATDAT_KEY_ROWS, false, "keys"},
    {6, 6, BATDAT_EFFECT_LISTS, false, "effects"}, {7, 12, 15, false, "pairs"},
    {8, 12, 109, true, "ether"},       {9, 12, 104, true, "skill"},
    {10, 16, 40, true, "accessory"},   {11, 16, 40, true, "item"},
    {12, 4, 99, true, "secret"},       {13, 8, 99, true, "keyitem"},
    {14, 16, 16, true, "pair"},        {15, 16, 21, true, "level"},
    {16, 16, 10, true, "target"},      {17, 16, 128, false, "reward"},
    {18, 4, BATDAT_LEVELS, false, "exp"}, {19, 32, 15, false, "growth"},
    {20, 2, BATDAT_STRINGS, false, "strings"},
};

void put16(std::string &s, size_t at, int v) {
  const uint16_t w = (uint16_t)v;
  memcpy(&s[at], &w, 2);
}
void put32(std::string &s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }

int first_id(int word) { return word == 3 || word == 17 ? 16 : word == 18 ? 0 : 1; }

}  // namespace

uint32_t batdat_word(const std::string &file, int word) {
  uint32_t v = 0;
  memcpy(&v, &file[4 * (size_t)word], 4);
  return v;
}

void batdat_set_word(std::string &file, int word, uint32_t value) { put32(file, 4 * (size_t)word, value); }

std::string batdat_us() {
  std::string f(21 * 4, '\0');
  uint32_t table_at[21] = {};
  for (const Shape &t : kShapes) {
    table_at[t.word] = (uint32_t)f.size();
    put32(f, 4 * (size_t)t.word, table_at[t.word]);
    f.append((size_t)t.record * t.count, '\0');
    for (int i = 0; i < t.count; ++i) {
      const size_t r = table_at[t.word] + (size_t)i * t.record;
      const int id = first_id(t.word) + i;
      if (t.word <= 3) put32(f, r + 2, 1000 + (uint32_t)id);  // maximum HP
      if (t.word == 4) f[r + 14] = (char)id;                    // power
      if (t.word == 5) put16(f, r, 200 + id);                   // command key 1
      for (int k = 2; t.word == 5 && k <= 10; ++k) put16(f, r + 2 * (size_t)(k - 1), 1);  // keys 2-10: the damage technique
      if (t.word == 17) put32(f, r, 100 * (uint32_t)id);         // experience
      if (t.word == 18) put32(f, r, 10 * (uint32_t)id);
      if (t.word == 19) put16(f, r, id);
      if (t.word >= 6 && t.word <= 16 && !t.texts && t.record >= 2) put16(f, r, id);
      // The demo party's two mechs hit with technique 1: a damage
      // technique on the other side that never misses, so a battle is won
      // in a few hits (4 x attack x power / 20 = 600 before the random part).
      if (t.word == 2 && (id == 12 || id == 13)) put16(f, r + 8, G2_BATTLE_PARTY_ATTACK);
      // Their effect set and technique 1's variant name the attack's
      // effect file, which pops the target's number.
      if (t.word == 2 && (id == 12 || id == 13)) put16(f, r + 30, GAME2_ATTACK_EFFECT >> 12);
      if (t.word == 4 && id == G2_BATTLE_TECHNIQUE) {
        f[r] = 0x02;      // the opposing side
        f[r + 7] = 1;     // damage
        f[r + 8] = 0x10;  // never misses
        put16(f, r + 26, GAME2_ATTACK_EFFECT & 0xFFF);
      }
    }
  }
  // Texts behind the tables.
  for (const Shape &t : kShapes) {
    for (int i = 0; i < t.count; ++i) {
      const int id = first_id(t.word) + i;
      const size_t r = table_at[t.word] + (size_t)i * t.record;
      const std::string name = std::string(t.name) + " " + std::to_string(id);
      if (t.word <= 3) {
        put16(f, r, (int)f.size());  // from the image's first byte
        f += name + '\0';
      } else if (t.texts) {
        put16(f, r, (int)(f.size() - table_at[t.word]));
        f += name + '\0';
        put16(f, r + 2, (int)(f.size() - table_at[t.word]));
        f += name + " text" + '\0';
      } else if (t.word == 20) {
        put16(f, r, (int)(f.size() - table_at[t.word]));
        f += "string " + std::to_string(id) + '\0';
      }
    }
  }
  return f;
}

std::string game2_arena_model() {
  PxyModelDesc d;
  d.name = "ARENA";
  d.nodes = {PxyNodeDesc{"arena"}};
  const float y = -G2_BATTLE_UNIT_HALF;
  const uint32_t c = G2_ARENA_COLOUR;
  // One strip facing up, laid as the box's top face is: z across, x along.
  const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<PxyVertex> quad;
  for (const auto &k : corners)
    quad.push_back({{k[1] * G2_ARENA_HALF_X, y, k[0] * G2_ARENA_HALF_Z, 1},
                    {(float)(c & 0xFF), (float)(c >> 8 & 0xFF), (float)(c >> 16 & 0xFF), 128.0f},
                    {(k[0] + 1) / 2, (k[1] + 1) / 2, 1, 0}});
  d.geometry = {pxy_drawn_vertex_stream(quad)};
  PxyPartDesc p;
  p.box_min[0] = -G2_ARENA_HALF_X, p.box_max[0] = G2_ARENA_HALF_X;
  p.box_min[1] = p.box_max[1] = y;
  p.box_min[2] = -G2_ARENA_HALF_Z, p.box_max[2] = G2_ARENA_HALF_Z;
  p.sphere[1] = y;
  p.sphere[3] = std::sqrt(G2_ARENA_HALF_X * G2_ARENA_HALF_X + G2_ARENA_HALF_Z * G2_ARENA_HALF_Z);
  d.parts = {p};
  for (int k = 0; k < 3; ++k) d.box_min[k] = p.box_min[k], d.box_max[k] = p.box_max[k];
  d.radius = p.sphere[3] + 1.0f;
  return pxy_model(d);
}

const uint8_t G2_HUD_GLYPHS[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                      {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                      {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

#if defined(__i386__)
std::string game2_stat_texture() {
  // The texture sits at the battle's texture area (block 0x3800); its left
  // 768 columns (the face sheet at block 0x3880 is columns 512 on) are sent,
  // then the HUD's palettes over the rows below the cells.
  constexpr uint32_t W = 768, H = 256, AREA = 0x3800 * 64;
  std::vector<uint8_t> t(W * H, 0);
  const auto fill = [&](int u0, int v0, int w, int h, uint8_t index) {
    for (int v = v0; v < v0 + h; ++v)
      for (int u = u0; u < u0 + w; ++u) t[u + W * v] = index;
  };
  enum : uint8_t { DIGIT = 1, HP_FILL, EP_FILL, BACK, FACE13, FACE12, BUTTON0, BUTTON_PRESSED = BUTTON0 + 4, LABEL, CURSOR };
  // Digit styles: glyph left edges and widths, top row and height.
  struct Style {
    int left[10], width[10], top, height;
  };
  const Style styles[3] = {
      {{0, 12, 20, 31, 42, 53, 63, 74, 84, 96}, {12, 8, 11, 11, 11, 10, 11, 10, 12, 11}, 0, 23},
      {{0, 15, 24, 39, 54, 69, 84, 99, 114, 128}, {15, 9, 15, 15, 15, 15, 15, 15, 15, 15}, 23, 27},
      {{0, 9, 16, 25, 34, 43, 51, 59, 67, 75}, {9, 7, 9, 9, 9, 8, 8, 8, 8, 9}, 50, 14},
  };
  for (const Style &s : styles)
    for (int d = 0; d < 10; ++d) {
      const int cw = (s.width[d] - 2) / 3, ch = (s.height - 2) / 5;
      const int x0 = s.left[d] + (s.width[d] - 3 * cw) / 2, y0 = s.top + (s.height - 5 * ch) / 2;
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
          if (G2_HUD_GLYPHS[d][r] & 4 >> k) fill(x0 + cw * k, y0 + ch * r, cw, ch, DIGIT);
    }
  fill(72, 120, 89, 9, HP_FILL);
  fill(72, 129, 89, 9, EP_FILL);
  fill(72, 138, 89, 9, BACK);
  // Small faces: cell (index mod 3) x 24, 84 + (index / 3) x 28; mech 13
  // is index 9, mech 12 index 8. Large ones on the face sheet: (index mod
  // 4) x 60, (index / 4) x 52.
  fill(0, 84 + 3 * 28, 24, 28, FACE13);
  fill(48, 84 + 2 * 28, 24, 28, FACE12);
  fill(512 + 60, 104, 60, 52, FACE13);
  fill(512 + 0, 104, 60, 52, FACE12);
  // The pad-button guide's icons: column per button, its second row the
  // pressed one. The weapon list's row labels.
  for (int b = 0; b < 4; ++b) {
    fill(72 + 18 * b, 84, 18, 18, uint8_t(BUTTON0 + b));
    fill(72 + 18 * b, 102, 18, 18, BUTTON_PRESSED);
  }
  for (int u : {256, 338})
    for (int v : {130, 147, 164, 181}) fill(u, v, 82, 17, LABEL);
  fill(432, 130, 46, 38, CURSOR);  // the target cursor
  std::vector<uint32_t> colours(256, 0);
  for (int b = 0; b < 4; ++b) colours[BUTTON0 + b] = G2_HUD_BUTTONS[b];
  colours[BUTTON_PRESSED] = G2_HUD_BUTTON_PRESSED, colours[LABEL] = G2_HUD_LABEL;
  colours[CURSOR] = G2_HUD_CURSOR;
  colours[DIGIT] = G2_HUD_DIGIT, colours[HP_FILL] = G2_HUD_HP_FILL, colours[EP_FILL] = G2_HUD_EP_FILL;
  colours[BACK] = G2_HUD_GAUGE_BACK, colours[FACE13] = G2_HUD_FACE13, colours[FACE12] = G2_HUD_FACE12;
  std::vector<ZtxImageDesc> images = {ztx_indexed(ZTX_PSMT8, AREA, 0x3800, 16, W, H, t, true)};
  for (uint32_t block : {0x3B08u, 0x3B0Cu, 0x3B18u, 0x3B1Cu, 0x3B28u, 0x3B2Cu, 0x3B38u, 0x3B3Cu, 0x3B48u, 0x3B4Cu,
                         0x3B58u, 0x3BACu, 0x3B9Cu, 0x3BA8u})
    images.push_back(ztx_palette(AREA, block * 64, colours));
  return ztx_file(images);
}
#else
// The launcher's 64-bit tests only list the disc: any bytes stand in.
std::string game2_stat_texture() { return pattern(40000, 2113); }
#endif

std::string game2_unit_skeleton() {
  ZhrDesc d;
  d.joints = 2;
  d.faces = d.dynamics = 0;
  d.locator_ids = {};
  return zhr_file(d);
}

std::string game2_unit_points() {
  EpfPoint p;
  p.id = 0, p.node = 0;
  for (int k = 0; k < 3; ++k) p.pos[k] = G2_UNIT_POINT0[k];
  return epf_file(1.1f, {p});
}

const std::vector<G2BattleFile> &game2_battle_files() {
  static const std::vector<G2BattleFile> files = {
      {std::string(G2_BATTLE_FOLDER) + "batdat.us", batdat_us()},
      {std::string(G2_BATTLE_FOLDER) + "think\\think001.sb", pattern(3000, 2111)},
      {std::string(G2_BATTLE_FOLDER) + "think\\jp\\think001.sbl", pattern(900, 2112)},
      // Think script 0, the development test battle's: the map's battle.
      {std::string(G2_BATTLE_FOLDER) + "think\\think000.sb", game2_battle_script()},
      {std::string(G2_BATTLE_FOLDER) + "think\\jp\\think000.sbl", game2_battle_library()},
      {std::string(G2_BATTLE_FOLDER) + "stat\\stat.ztx", game2_stat_texture()},
      {std::string(G2_BATTLE_FOLDER) + "mot\\btl_mot1.zap", pattern(5000, 2114)},
      {std::string(G2_BATTLE_FOLDER) + "map\\btl_map1.pxy", game2_arena_model()},
      {std::string(G2_BATTLE_FOLDER) + "map\\btl_map1.txy", txy_box_texture()},
      {"motion\\face_all.fap", pattern(20000, 2117)},
      {"sound\\vsf\\battle\\bts_se.prj", pattern(1500, 2118)},
      {"sound\\vsf\\battle\\bts_se.vsf", pattern(60000, 2119)},
      {"model\\char\\pc\\btl_part1.pxy", pattern(3000, 2120)},
      {"model\\char\\pc\\btl_part1.txy", pattern(2500, 2121)},
      {"model\\char\\pc\\btl_part1.zhr", pattern(600, 2122)},
      // btl_part1 has no .epf; btl_big's .pxy passes a unit arena.
      {"model\\char\\pc\\btl_big.pxy", pattern(900000, 2123)},
      {"model\\char\\pc\\btl_big.txy", pattern(100, 2124)},
      // The scripted battle's enemy (unit key G2_BATTLE_ENEMY_KEY): a box in
      // the enemies' colour.
      {"model\\enemy\\" + std::string(G2_BATTLE_ENEMY_MODEL) + ".pxy",
       pxy_plain_box_model(G2_ENEMY_COLOUR, G2_BATTLE_UNIT_HALF)},
      // The party's two mechs: boxes in the party's colour.
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[0]) + ".pxy",
       pxy_plain_box_model(G2_PARTY_COLOUR, G2_BATTLE_UNIT_HALF)},
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[1]) + ".pxy",
       pxy_plain_box_model(G2_PARTY_COLOUR, G2_BATTLE_UNIT_HALF)},
      // Each unit's skeleton and its point 0, the one effects start from.
      {"model\\enemy\\" + std::string(G2_BATTLE_ENEMY_MODEL) + ".zhr", game2_unit_skeleton()},
      {"model\\enemy\\" + std::string(G2_BATTLE_ENEMY_MODEL) + ".epf", game2_unit_points()},
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[0]) + ".zhr", game2_unit_skeleton()},
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[0]) + ".epf", game2_unit_points()},
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[1]) + ".zhr", game2_unit_skeleton()},
      {"model\\robo\\pc_robo\\" + std::string(G2_BATTLE_PARTY_MODELS[1]) + ".epf", game2_unit_points()},
  };
  return files;
}

std::vector<ArcFile> game2_battle_entries() {
  std::vector<ArcFile> out;
  for (const G2BattleFile &f : game2_battle_files()) {
    std::string path = f.path;
    for (char &c : path)
      if (c == '\\') c = '/';
    out.push_back({path, f.data, false, 0});
  }
  return out;
}

std::string game2_battle_rows() {
  return std::string("# the battle designer's folder and the battle's name rows (fixture rows)\n") + "folder 0 " +
         G2_BATTLE_FOLDER + "\n" +
         "model2 1 char\\pc\\btl_part1\n"
         "model2 2 char\\pc\\btl_big\n"
         "motion2 144 btl_mot1\n"
         "map2 1 btl_map1\n"
         "special_path 7 spc_b1\n"
         "bst2 1 bst_a 1 2 0 0 0 0 0 0 0 0 0\n"
         "bed2 1 bed_a 1 1 7 0 0 0 0 0 0 0 0\n"
         "file_group 7/61 " +
         G2_BATTLE_ENEMY_MODEL + "\n" + "file_group 4/5 " + G2_BATTLE_PARTY_MODELS[0] + "\n" + "file_group 4/3 " +
         G2_BATTLE_PARTY_MODELS[1] + "\n";
}

// Globals: 1 names the position table (10: G2_BATTLE_POSITIONS records
// and the end record, x y z in hundredths and flags), 2 the monster table
// list (50: one entry, whose second word at 51 is the map number); the
// entry leads through 52 to the rows at 53.
namespace {

// The enemies' think thread (its entry pc names it in their rows) answers
// each ask with a command of kind 0 and the turn's end; the camera thread
// shows the battle message as the first unit is defeated (event 8; global
// 78 notes it was shown).
std::string battle_script_source(int think_pc) {
  std::string src = ".main start\n.import pos bat posDataSet\n.import mons bat monsTblSet\n"
                    ".import light bat initLight\n.import camset bat cameraSet\n"
                    ".import campos camera SetCamPos\n"
                    ".import refpos camera SetRefPos\n.import think bat thinkSet\n.import msg bat msgPut\n"
                    ".globals 80\n"
                    ".global 1 10\n.global 2 50\n.global 50 52\n.global 52 53\n.global 51 " +
                    std::to_string(G2_BATTLE_MAP) + "\n";
  auto global = [&](int at, int v) { src += ".global " + std::to_string(at) + " " + std::to_string(v) + "\n"; };
  // Each argument a value of tag 1, the count, the call, its answer dropped.
  auto call = [](const std::string &native, const std::vector<std::string> &args) {
    std::string c;
    for (const std::string &a : args) c += " push " + a + "\n push 1\n";
    return c + " push " + std::to_string(args.size()) + "\n native " + native + "\n drop\n";
  };
  auto n = [](int v) { return std::to_string(v); };
  for (int i = 0; i < G2_BATTLE_POSITIONS; ++i) {
    global(10 + 4 * i, G2_BATTLE_POSITION_X[i]);
    global(12 + 4 * i, G2_BATTLE_POSITION_Z[i]);
  }
  global(10 + 4 * G2_BATTLE_POSITIONS + 3, -1);
  for (int i = 0; i < G2_BATTLE_ENEMIES; ++i) {
    global(53 + 5 * i, G2_BATTLE_ENEMY_KEY);
    global(54 + 5 * i, 3 + i);  // the enemies' positions after the party's three
    global(56 + 5 * i, think_pc);
  }
  src += "start:\n";
  src += call("pos", {"1"}) + call("mons", {"2", "0"}) + call("light", {}) +
         " push camera\n spawn\n push think\n spawn\n" + call("camset", {"camera"}) +
         "steps:\n yield\n jmp steps\n"
         "camera:\n" +
         call("campos", {n(G2_BATTLE_EYE[0]), n(G2_BATTLE_EYE[1]), n(G2_BATTLE_EYE[2])}) +
         call("refpos", {n(G2_BATTLE_LOOK[0]), n(G2_BATTLE_LOOK[1]), n(G2_BATTLE_LOOK[2])}) +
         // Globals 70-73 take its messages, each frame's all.
         "views:\n yield\nseen:\n push 70\n push camera\n recv\n jz views\n pushg 70\n push 8\n ne\n jnz seen\n"
         " pushg 78\n jnz seen\n" +
         call("msg", {"20", "288", n(sb_text_key(1)), n(G2_BATTLE_MESSAGE_STEPS)}) +
         " push 1\n push 78\n stg\n jmp seen\n"
         // Globals 74-77 take its messages; word 2 (76) is the asking unit.
         "think:\n yield\nasked:\n push 74\n push think\n recv\n jz think\n"
         " pushg 76\n push 1\n push 0\n push 1\n push 0\n push 1\n push 0\n push 1\n push 4\n native think\n drop\n"
         " jmp asked\n";
  return src;
}

}  // namespace

std::string game2_battle_script() {
  const int think_pc = sb_assemble(battle_script_source(0)).pc("think");
  const std::vector<uint8_t> b = sb_assemble(battle_script_source(think_pc)).bytes;
  std::string s(b.begin(), b.end());
  if (s.size() < G2_BATTLE_SCRIPT_BYTES) s.resize(G2_BATTLE_SCRIPT_BYTES, '\0');
  return s;
}

std::string game2_battle_library() {
  const std::vector<uint8_t> b = sb_library({"The quay's battle.", G2_BATTLE_MESSAGE});
  return std::string(b.begin(), b.end());
}

// The launcher's 64-bit tests have no sound module to put on it.
#if defined(__i386__)
GameDisc game2_battle_disc(bool links) {
  GameDisc d = game2_disc_with_sound(1);
  const std::string image = [] {
    const std::vector<uint8_t> b =
        sb_assemble(game2_scene_image_source(7002, 7001, G2_MAP, G2_BATTLE_KEY)).bytes;
    return std::string(b.begin(), b.end());
  }();
  for (ArcFile &f : d.archives[0].second) {
    if (f.path == "cf/sc7001.sb") f.data = image;
    if (!links && f.path == "model/map/en/map01.sbl") f.data = pattern(90, 431);
  }
  return d;
}
#endif

}  // namespace zt

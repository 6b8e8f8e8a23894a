#include "support/battle_data.h"

#include <cstring>
#include <utility>

#include "support/anim_data.h"
#include "support/sound_fixture.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/think_asm.h"
#include "support/ztx.h"

namespace zt {

namespace {

std::string as_text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }
const size_t kSize[BAT_TABLES] = {52, 24, 12, 12, 24, 32, 12, 20, 14, 16, 8, 20, 4, 32, 32, 32, 16, 12};
const int kFirst[BAT_TABLES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 33, 0, 1, 1, 1, 1, 1};
}  // namespace

size_t bat_record_size(BatTable t) { return kSize[t]; }
int bat_first_id(BatTable t) { return kFirst[t]; }

void BatDat::set(BatTable t, int id, size_t at, uint32_t value, int bytes) {
  if (id < kFirst[t] || at + bytes > kSize[t]) return;
  const size_t start = (size_t)(id - kFirst[t]) * kSize[t];
  if (tables_[t].size() < start + kSize[t]) tables_[t].resize(start + kSize[t], '\0');
  for (int i = 0; i < bytes; ++i) tables_[t][start + at + i] = (char)(value >> (8 * i));
}

std::string BatDat::bytes() const {
  std::string out(BAT_HEADER_BYTES, '\0');
  for (int t = 0; t < BAT_TABLES; ++t) {
    const uint32_t at = has_forced_[t] ? forced_[t] : (uint32_t)out.size();
    memcpy(&out[8 + 4 * t], &at, 4);
    out += tables_[t];
  }
  return out;
}

void BatDat::weapon(int id, int tech, bool own_motion) {
  set(BAT_WPN, id, 20, (uint32_t)tech, 2);
  set(BAT_WPN, id, 10, own_motion ? 1 : 0, 2);
}

void BatDat::technique(int id, int tech_class, int motion) {
  set(BAT_TEC, id, 17, (uint32_t)tech_class, 1);
  set(BAT_TEC, id, 20, (uint32_t)motion, 2);
}

namespace {
void put32(std::string &s, size_t at, uint32_t v) {
  if (s.size() < at + 4) s.resize(at + 4, '\0');
  memcpy(&s[at], &v, 4);
}
void put16(std::string &s, size_t at, uint16_t v) {
  if (s.size() < at + 2) s.resize(at + 2, '\0');
  memcpy(&s[at], &v, 2);
}
void align16(std::string &s) { s.resize((s.size() + 15) & ~(size_t)15, '\0'); }
}  // namespace

std::string battle_pack(const BattlePack &p) {
  std::string f(32, '\0');
  const std::string *parts[5] = {&p.model, &p.texture, &p.joints, &p.face, &p.face_joints};
  for (int i = 0; i < 5; ++i) {
    if (parts[i]->empty()) continue;
    put32(f, 8 + 4 * i, (uint32_t)f.size());
    f += *parts[i];
    align16(f);
  }
  return f;
}

uint32_t header_word(const std::string &file, int n) {
  uint32_t v = 0;
  if (file.size() >= 4 * (size_t)n + 4) memcpy(&v, &file[4 * n], 4);
  return v;
}

std::string motion_event_block(const std::vector<MotionEvents> &motions) {
  std::string b(4, '\0');
  const size_t dir = b.size();
  put16(b, 0, (uint16_t)dir);
  // The directory, its lists after it.
  size_t list = dir + 4 * motions.size() + 2;
  std::string lists;
  for (size_t i = 0; i < motions.size(); ++i) {
    put16(b, dir + 4 * i, (uint16_t)motions[i].motion);
    put16(b, dir + 4 * i + 2, (uint16_t)(list + lists.size()));
    for (const auto &e : motions[i].events) {
      std::string rec;
      put16(rec, 0, (uint16_t)e.first);
      put16(rec, 2, (uint16_t)e.second.size());
      for (size_t k = 0; k < e.second.size(); ++k) put16(rec, 4 + 2 * k, (uint16_t)e.second[k]);
      lists += rec;
    }
    lists += std::string(2, '\0');  // id 0 ends the list
  }
  put16(b, dir + 4 * motions.size(), 0);
  b.resize(list, '\0');
  return b + lists;
}

std::string battle_motion(const std::string &anim_pack, const std::string &events) {
  std::string f(16, '\0');
  put32(f, 8, (uint32_t)f.size());
  f += anim_pack;
  align16(f);
  put32(f, 12, (uint32_t)f.size());
  f += events;
  align16(f);
  return f;
}

std::string battle_map(const std::string &camera, const std::string &model, const std::string &texture) {
  std::string f(32, '\0');
  const std::string *parts[3] = {&model, &texture, &camera};
  for (int i = 0; i < 3; ++i) {
    if (parts[i]->empty() && i < 2) continue;
    put32(f, 8 + 4 * i, (uint32_t)f.size());
    f += *parts[i];
    align16(f);
  }
  return f;
}

std::string think_file(const std::vector<std::vector<ThinkEnemy>> &sets) {
  ThinkAsm a;
  std::vector<ThinkSetDesc> descs;
  for (const std::vector<ThinkEnemy> &set : sets) {
    descs.emplace_back();
    for (const ThinkEnemy &e : set) descs.back().enemies.push_back({e.id, e.pos, "atk", ""});
  }
  think_sets(a, descs);
  a.at(THINK_FIRST_ATTACK);
  think_first_attack_script(a, "atk");
  return a.bytes();
}

const float ARENA_TEN_RGBA[4] = {240, 0, 0, 128}, ARENA_YUKA_RGBA[4] = {0, 200, 0, 128};

namespace {

// The checked texture's block at `gs_words` into the texture area.
std::string checked_texture(uint32_t gs_words) {
  constexpr int N = 16;
  std::vector<uint32_t> texels;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const uint32_t g = (x / BATTLE_CHECK_TEXELS + y / BATTLE_CHECK_TEXELS) % 2 ? BATTLE_CHECK_DARK : 128;
      texels.push_back(g | g << 8 | g << 16 | 0x80u << 24);
    }
  return ztx_file({ZtxImageDesc{N, N, gs_words, ztx_image_packet(texels)}});
}

// A part wearing it: textured, TEX0 of a 16 x 16 32-bit image at
// `gs_words` (TBW 1, TW = TH = 4, the texture's alpha, modulated by the
// part's colour), nearest texels, repeated.
void wear_checks(LexPartDesc &p, uint32_t gs_words) {
  p.material_flags |= 0x1;  // textured
  p.tex[0] = (uint64_t)(gs_words / 64) | 1ull << 14 | 4ull << 26 | 4ull << 30 | 1ull << 34;
  p.tex[1] = p.tex[2] = 0;
}

// Where each textured model's block lies (apart: a block a model).
constexpr uint32_t ARENA_TEXTURE = 0, BOX_TEXTURE = 256;

// Units a whole texture covers on a part: its checks BATTLE_CHECK_SIZE.
constexpr float CHECK_REPEAT = BATTLE_CHECK_SIZE * 16 / BATTLE_CHECK_TEXELS;

// A quad x0-x1, y0-y1 at z 0 wearing the checks.
void checked_quad(LexPartDesc &part, float x0, float x1, float y0, float y1, const float rgba[4]) {
  constexpr float REPEAT = CHECK_REPEAT;
  std::vector<NmlVertex> v;
  for (const auto &c : {std::make_pair(x0, y0), std::make_pair(x1, y0), std::make_pair(x0, y1), std::make_pair(x1, y1)})
    v.push_back({{c.first, c.second, 0, 1},
                 {rgba[0], rgba[1], rgba[2], rgba[3]},
                 {(c.first - x0) / REPEAT, (c.second - y0) / REPEAT, 1, 0}});
  nml_vu1_drawn_part(part, v, 4);  // a triangle strip
}

}  // namespace

std::string arena_model(bool textured) {
  LexModelDesc d = rigid_model(2);
  d.name = "arena";
  d.parts[0].name = "bg_ten_01";
  d.parts[1].name = "yuka_main";
  if (textured) {
    checked_quad(d.parts[0], -4, -1, -2, 2, ARENA_TEN_RGBA);
    checked_quad(d.parts[1], 1, 4, -2, 2, ARENA_YUKA_RGBA);
  } else {
    nml_vu1_quad_part(d.parts[0], -4, -1, -2, 2, 0, ARENA_TEN_RGBA);
    nml_vu1_quad_part(d.parts[1], 1, 4, -2, 2, 0, ARENA_YUKA_RGBA);
  }
  for (LexPartDesc &p : d.parts) {
    p.material_flags = 0x10;  // map parts
    if (textured) wear_checks(p, ARENA_TEXTURE);
  }
  return lex_file(d);
}

std::string arena_map(const std::string &camera, bool textured) {
  return battle_map(camera, arena_model(textured), textured ? checked_texture(ARENA_TEXTURE) : ztx_file({{}}));
}

std::string keldrosa_batdat(bool strong_foe, int foe_effect) {
  BatDat d;
  // Kind 1: 120 HP, 30 EP at level 1; a weapon with its own technique.
  d.set(BAT_UNIT_INIT, 1, 0, 120, 2);
  d.set(BAT_UNIT_INIT, 1, 2, 30, 2);
  d.set(BAT_UNIT_INIT, 1, 20, 1, 1);
  d.set(BAT_DEF_EQUIP, 1, 0, 19, 2);
  d.weapon(19, 3);
  d.technique(3, 1, 20);
  // Weapon 19 is a character weapon kind 2 can take (flags word 6, units
  // word 28), for the menus.
  d.set(BAT_WPN, 19, 6, 0x4000, 2);
  d.set(BAT_WPN, 19, 28, 0x4000, 2);
  // Ether 27 and its evolutions 28 and 29 (the menu disc's ether tree):
  // capacity byte 4, technique word 6 and E.Pts cost word 8.
  for (int e = 27; e <= 29; ++e) {
    d.set(BAT_ETH, e, 4, e == 27 ? 3 : 2, 1);
    d.set(BAT_ETH, e, 6, 3, 2);
    d.set(BAT_ETH, e, 8, e == 27 ? KELDROSA_ETHER_COST : 60, 2);
  }
  for (int lv = 0; lv < 3; ++lv) d.set(BAT_EXP, lv, 0, 50 * (uint32_t)lv, 4);
  d.set(BAT_UNIT_INIT, 40, 0, 300, 2);  // an enemy kind
  d.set(BAT_GAIN, 40, 0, 25, 4);
  d.set(BAT_UNIT_INIT, 41, 0, 200, 2);
  // Kind 10, the one kind beside the party's with a model: the weak foe of
  // monster set 1, so that a battle there is fought. It has no gains record
  // (the gains table starts at kind 33).
  d.set(BAT_UNIT_INIT, 10, 0, KELDROSA_FOE_HP, 2);
  d.set(BAT_UNIT_INIT, 10, 4, 5, 2);    // STR
  d.set(BAT_UNIT_INIT, 10, 12, 50, 1);  // HIT
  d.set(BAT_UNIT_INIT, 10, 14, 5, 1);   // AGL
  d.set(BAT_UNIT_INIT, 10, 20, 1, 1);
  d.set(BAT_NORM_INIT, 10, 0, 3, 2);
  d.set(BAT_NORM_INIT, 1, 0, 3, 2);  // kind 1 fights with the same technique
  // Kind 1's strength and the technique's power: its hit fells the foe.
  d.set(BAT_UNIT_INIT, 1, 4, 40, 2);
  // Its hit as the foes': its blows are never guarded or evaded, so a
  // fight runs the same way every time.
  d.set(BAT_UNIT_INIT, 1, 12, 50, 1);
  d.set(BAT_TEC, 3, 6, 20, 1);
  d.set(BAT_ITM, 1, 0, 100, 4);  // item 1 costs 100 in the shops
  // and heals one member by 100 HP from the menus (use word 4 -1, amount
  // byte 10, effect word 12).
  d.set(BAT_ITM, 1, 4, 0xFFFF, 2);
  d.set(BAT_ITM, 1, 10, 2, 1);
  d.set(BAT_ITM, 1, 12, 0x1, 2);
  // The model foes: as weak as kind 10; the first with its gains.
  for (const int weak : {KELDROSA_MODEL_FOE, KELDROSA_MODEL_FOE2}) {
    d.set(BAT_UNIT_INIT, weak, 0, KELDROSA_FOE_HP, 2);
    d.set(BAT_UNIT_INIT, weak, 4, 5, 2);
    d.set(BAT_UNIT_INIT, weak, 12, 50, 1);
    d.set(BAT_UNIT_INIT, weak, 14, 5, 1);
    d.set(BAT_UNIT_INIT, weak, 20, 1, 1);
    d.set(BAT_NORM_INIT, weak, 0, 3, 2);
  }
  const int foe = KELDROSA_MODEL_FOE;
  d.set(BAT_GAIN, foe, 0, KELDROSA_MODEL_FOE_EXP, 4);
  d.set(BAT_GAIN, foe, 4, KELDROSA_MODEL_FOE_MONEY, 4);
  d.set(BAT_GAIN, foe, 8, KELDROSA_MODEL_FOE_TP, 1);
  d.set(BAT_GAIN, foe, 12, 100, 1);  // the rare drop's chance
  d.set(BAT_GAIN, foe, 17, KELDROSA_MODEL_FOE_ITEM, 1);
  // The normal drop the same item at 100 % too: `rnd(100)` draws 0 to 100,
  // so one 100 % chance misses once in 101 fights, both once in 10,201.
  d.set(BAT_GAIN, foe, 11, 100, 1);
  d.set(BAT_GAIN, foe, 16, KELDROSA_MODEL_FOE_ITEM, 1);
  d.set(BAT_GAIN, KELDROSA_MODEL_FOE2, 0, KELDROSA_MODEL_FOE2_EXP, 4);  // no money, points or drop
  // The models' second member: as kind 1, 120 HP, 30 EP, its strength, its
  // sure hit and weapon 19, whose technique fells a foe.
  const int member = KELDROSA_MODEL_MEMBER;
  d.set(BAT_UNIT_INIT, member, 0, 120, 2);
  d.set(BAT_UNIT_INIT, member, 2, 30, 2);
  d.set(BAT_UNIT_INIT, member, 4, 40, 2);
  d.set(BAT_UNIT_INIT, member, 12, 50, 1);
  d.set(BAT_UNIT_INIT, member, 20, 1, 1);
  d.set(BAT_DEF_EQUIP, member, 0, 19, 2);
  d.set(BAT_NORM_INIT, member, 0, 3, 2);
  if (strong_foe) {
    // The foe outlasts kind 1's hits and fells it with its own technique,
    // one of 9,999 damage (flag 0x08; kind 1's armour stops any other).
    d.set(BAT_UNIT_INIT, 10, 0, 9999, 2);
    d.set(BAT_UNIT_INIT, 10, 12, 99, 1);
    d.technique(4, 1, 20);
    d.set(BAT_TEC, 4, 2, 0x08, 2);
    d.set(BAT_NORM_INIT, 10, 0, 4, 2);
  }
  if (foe_effect > 0) {
    d.technique(4, 1, 20);
    d.set(BAT_TEC, 4, 6, 20, 1);
    d.set(BAT_TEC, 4, 22, (uint32_t)foe_effect, 2);  // effect word 22
    d.set(BAT_NORM_INIT, 10, 0, 4, 2);
  }
  return d.bytes();
}

const uint8_t HUD_STAT_RGB[3] = {0x10, 0x50, 0x60}, HUD_ICON_RGB[3] = {0x58, 0x58, 0x10},
              HUD_FACE_RGB[3] = {0x30, 0x68, 0x30}, HUD_ATB0_RGB[3] = {0x20, 0x30, 0x78},
              HUD_ATB2_RGB[3] = {0x60, 0x38, 0x50}, HUD_FONT_RGB[3] = {0x70, 0x70, 0x48},
              HUD_MENU_RGB[3] = {0x38, 0x48, 0x58};

namespace {

// The texture area the engine uploads HUD blocks to (page 448).
constexpr uint32_t kTexAreaWords = 448 * 2048;

ZtxImageDesc hud_palette(uint32_t block, const uint8_t rgb[3]) {
  const uint32_t c = 0x80000000u | rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16;
  return ztx_palette(kTexAreaWords, block * 64, std::vector<uint32_t>(256, c));
}

}  // namespace

std::string hud_stat_ztx() {
  // The palettes lie inside the image's pages: they go after it.
  std::vector<ZtxImageDesc> images = {
      ztx_indexed(ZTX_PSMT8, kTexAreaWords, 0x3800, 16, 1024, 192, std::vector<uint8_t>(1024 * 192, 1))};
  const std::pair<uint32_t, const uint8_t *> palettes[] = {{0x3AE4, HUD_STAT_RGB}, {0x3AE0, HUD_ICON_RGB},
                                                           {0x3AF0, HUD_FACE_RGB}, {0x3AF4, HUD_ATB0_RGB},
                                                           {0x3AD4, HUD_ATB2_RGB}, {0x3AD0, HUD_FONT_RGB},
                                                           {0x3840, HUD_MENU_RGB}};
  for (const auto &p : palettes) images.push_back(hud_palette(p.first, p.second));
  return ztx_file(images);
}

// The command menu's image shares block 0x3800 with stat.ztx's: the file
// holds only the palette.
std::string hud_manu_ztx() { return ztx_file({hud_palette(0x3840, HUD_MENU_RGB)}); }

std::vector<ArcFile> keldrosa_files() {
  std::vector<ArcFile> files = {{"keldrosa/batdat.bin", keldrosa_batdat()},
          {"keldrosa/stat/stat.ztx", hud_stat_ztx()},
          {"keldrosa/stat/manu.ztx", hud_manu_ztx()},
          {"keldrosa/stat/cur.ztx", ztx_file({ZtxImageDesc{}})},
          arc_packed_file("keldrosa/map/map001.bin", arena_map(keldrosa_camera())),
          {"keldrosa/think/think000.bin", keldrosa_think()},
          {"keldrosa/snd/smd/BATTLE1.SMD", as_text(sound_fixture_sequence(KELDROSA_MUSIC, KELDROSA_WAVES))},
          {"keldrosa/snd/smd/JINGLE1.SMD", as_text(sound_fixture_sequence(KELDROSA_JINGLE, KELDROSA_WAVES))},
          {"keldrosa/snd/smd/BATTLE1.SWD", as_text(sound_fixture_bank(KELDROSA_WAVES))}};
  for (ArcFile &f : battle_model_files()) files.push_back(std::move(f));
  return files;
}

std::string keldrosa_camera() {
  ThinkAsm a(KELDROSA_CAMERA_BYTES);
  camera_sets(a, {{{4, "start"}}}, "");
  a.at(0x20).label("start");
  a.op("CAM_SET_POS", {0, 300, -1000}).op("CAM_REF_MODE").op("CAM_SET_POS", {0, 0, 0});
  a.op("CAM_CAM_MOVE_MODE").op("CAM_SET_POS", {1000, 300, -1000}).op("CAM_MOVE", {0, 0, KELDROSA_CAMERA_FRAMES, 0, 0});
  a.op("CAM_CAM_MODE").op("EXIT");
  return a.bytes();
}

std::string keldrosa_think(int foes) {
  ThinkAsm a;
  std::vector<ThinkEnemyDesc> set1;
  for (int i = 0; i < foes; ++i) set1.push_back({10, (int16_t)(1 + i), "atk", ""});
  think_sets(a, {{{{40, 2, "atk", ""}, {41, 3, "atk", ""}}},
                 {set1, 0, "init1", "turn1", ""},
                 {{{KELDROSA_MODEL_FOE, 3, "atk", ""}}},
                 {{{KELDROSA_MODEL_FOE, KELDROSA_MODEL_FOE_POS, "atk", ""},
                   {KELDROSA_MODEL_FOE2, KELDROSA_MODEL_FOE2_POS, "atk", ""}}}});
  a.at(THINK_FIRST_ATTACK);
  think_first_attack_script(a, "atk");
  a.label("init1").op("PRINT", {T(KELDROSA_SET1_INIT)}).op("EXIT");
  a.label("turn1").op("RPUT", {R(16)}).op("EXIT");
  return a.bytes();
}

const float BATTLE_PARTY_RGBA[4] = {250, 220, 40, 128}, BATTLE_FOE_RGBA[4] = {190, 60, 230, 128};
const float BATTLE_MEMBER_RGBA[4] = {40, 210, 230, 128}, BATTLE_FOE2_RGBA[4] = {230, 230, 230, 128};

namespace {

// A box of one colour about the origin: four panels, each twice (once in
// each winding) so that it shows from every side, each a rigid part.
LexModelDesc battle_box(const char *name, const float rgba[4], bool textured = false) {
  constexpr uint32_t TRIANGLE_STRIP = 4;
  constexpr float HALF = BATTLE_BOX_WIDTH / 2, UP = BATTLE_BOX_HEIGHT / 2;
  constexpr float REPEAT = CHECK_REPEAT;
  LexModelDesc box = rigid_model(8);
  box.name = name;
  box.radius = BATTLE_BOX_HEIGHT;
  for (int k = 0; k < 8; ++k) {
    const bool across_z = (k / 2) % 2 != 0, flip = k % 2 != 0;
    const float at = k < 4 ? -HALF : HALF;
    std::vector<NmlVertex> v;
    for (float y : {-UP, UP})
      for (float t : {-1.0f, 1.0f}) {
        const float u = (flip ? -t : t) * HALF;
        v.push_back({{across_z ? at : u, y, across_z ? u : at, 1},
                     {rgba[0], rgba[1], rgba[2], rgba[3]},
                     {textured ? (u + HALF) / REPEAT : 0, textured ? (y + UP) / REPEAT : 0, 1, 0}});
      }
    nml_vu1_drawn_part(box.parts[k], v, TRIANGLE_STRIP);
    if (textured) wear_checks(box.parts[k], BOX_TEXTURE);
  }
  return box;
}

// The box's joints: the root, the body (what the motions turn) and a rigid
// joint for each part under it.
std::string battle_box_joints() {
  Skeleton s;
  s.group_a = 10;
  s.elements = {{1, 0}, {1, 0}};  // plain joints
  for (int k = 0; k < 8; ++k) s.elements.push_back({5, 1});  // rigid
  return as_text(joint_data(s));
}

// The motions: the body turned about z from 0 to `lean` over the motion.
std::vector<uint8_t> battle_box_motion(float lean) {
  CurveStream c;
  c.joint(0, 0);
  if (lean != 0.0f)
    c.joint(0, 0x8).keyed({{0, 0, 0.0f}, {0, 65535, lean}});
  else
    c.joint(0, 0);
  for (int k = 0; k < 8; ++k) c.joint(0, 0);
  c.end_joints();
  CurveSet set;
  set.duration = set.end = BATTLE_MOTION_FRAMES;
  set.attrs = {attr_name("SKELETON")};
  set.stream = c.data();
  return curve_set(set);
}

std::string battle_motions() {
  AnimPack p;
  for (int m = 1; m <= BATTLE_MOTIONS; ++m) {
    p.entries.push_back(battle_box_motion(m == BATTLE_SWING ? 0.8f : m == BATTLE_REACTION ? -0.4f : 0.0f));
    p.attrs.push_back(0);
  }
  return battle_motion(as_text(anim_pack(p)), motion_event_block({{BATTLE_SWING, {{1, {BATTLE_SWING_HIT}}}}}));
}

}  // namespace

std::string battle_model_rows() {
  return "# the synthetic disc's battle models\n"
         "pc_pack 1 fx_pc01\n"
         "motion 1 fx_m001\n"
         "unit_model " + std::to_string(KELDROSA_MODEL_FOE) + " 0x4002\n"
         "motion " + std::to_string(KELDROSA_MODEL_FOE) + " fx_m042\n"
         "pc_pack " + std::to_string(KELDROSA_MODEL_MEMBER) + " fx_pc06\n"
         "motion " + std::to_string(KELDROSA_MODEL_MEMBER) + " fx_m006\n"
         "unit_model " + std::to_string(KELDROSA_MODEL_FOE2) + " 0x4003\n"
         "motion " + std::to_string(KELDROSA_MODEL_FOE2) + " fx_m043\n";
}

std::vector<ArcFile> battle_model_files(bool textured) {
  const std::string joints = battle_box_joints();
  const std::string texture = textured ? checked_texture(BOX_TEXTURE) : ztx_file({ZtxImageDesc{}});
  const std::string motions = battle_motions();
  const bool t = textured;
  return {{"keldrosa/pc/fx_pc01.bin", battle_pack({lex_file(battle_box("fx_pc01", BATTLE_PARTY_RGBA, t)), texture, joints, "", ""})},
          {"keldrosa/mot/fx_m001.bin", motions},
          {"keldrosa/mot/fx_m042.bin", motions},
          {"enemy/zovu/zovu_002.lex", lex_file(battle_box("zovu_002", BATTLE_FOE_RGBA, t))},
          {"enemy/zovu/zovu_002.ztx", texture},
          {"enemy/zovu/zovu_002.jnt", joints},
          {"keldrosa/pc/fx_pc06.bin",
           battle_pack({lex_file(battle_box("fx_pc06", BATTLE_MEMBER_RGBA, t)), texture, joints, "", ""})},
          {"keldrosa/mot/fx_m006.bin", motions},
          {"keldrosa/mot/fx_m043.bin", motions},
          {"enemy/zovu/zovu_003.lex", lex_file(battle_box("zovu_003", BATTLE_FOE2_RGBA, t))},
          {"enemy/zovu/zovu_003.ztx", texture},
          {"enemy/zovu/zovu_003.jnt", joints}};
}

std::vector<ArcFile> battle_model_head_files() {
  constexpr int DAMAGE_ACCESSORY = 23, ACCESSORY_WORDS = 8 + 41;
  Skeleton s;
  s.group_a = 10;
  s.group_d = 1;  // the head: after the animated joints, at rest
  s.elements = {{1, 0}, {1, 0}};
  for (int k = 0; k < 8; ++k) s.elements.push_back({5, 1});
  s.elements.push_back({1, 1, {0, BATTLE_HEAD_HEIGHT, 0}});
  std::vector<uint8_t> acc(4 * ACCESSORY_WORDS, 0xFF);
  const uint32_t head = (uint32_t)s.elements.size() - 1;
  memcpy(&acc[4 * (8 + DAMAGE_ACCESSORY)], &head, 4);
  s.attrs = {attr_raw(4, acc)};
  const std::string joints = as_text(joint_data(s)), texture = ztx_file({ZtxImageDesc{}});
  return {{"keldrosa/pc/fx_pc01.bin",
           battle_pack({lex_file(battle_box("fx_pc01", BATTLE_PARTY_RGBA)), texture, joints, "", ""})},
          {"enemy/zovu/zovu_002.jnt", joints}};
}

}  // namespace zt

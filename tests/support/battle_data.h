// The battle's files as the battle loads them: batdat.bin (a header of 18
// table offsets from byte 8, then the tables, each record at (id - first) x
// size), the party and weapon packs, motion files with their event blocks,
// map and think file shells, and the battle data folder of the synthetic
// disc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"

namespace zt {

// The tables in header order (header word 2 + index).
enum BatTable {
  BAT_UNIT_INIT,
  BAT_TEC,
  BAT_NORM_INIT,
  BAT_SPECIAL_INIT,
  BAT_ETHER_INIT,
  BAT_WPN,
  BAT_ETH,
  BAT_ITM,
  BAT_ATT,
  BAT_ACC,
  BAT_SKL,
  BAT_GAIN,
  BAT_EXP,
  BAT_PARA,
  BAT_SPECIAL,
  BAT_DEF_EQUIP,
  BAT_FRM,
  BAT_ENG,
  BAT_TABLES
};

constexpr size_t BAT_HEADER_BYTES = 80;
size_t bat_record_size(BatTable t);
int bat_first_id(BatTable t);

class BatDat {
 public:
  // A little-endian value of `bytes` bytes at byte `at` of record `id` (the
  // record and every one before it created zeroed).
  void set(BatTable t, int id, size_t at, uint32_t value, int bytes);
  // The file: the header, then the tables in header order.
  std::string bytes() const;
  // Writes `offset` into the header word of a table in place of its own.
  void force_offset(BatTable t, uint32_t offset) { forced_[t] = offset, has_forced_[t] = true; }
  // A weapon whose attack technique is `tech` (own_motion: its motion-pack
  // field 1); a technique of a class with its motion number.
  void weapon(int id, int tech, bool own_motion = false);
  void technique(int id, int tech_class, int motion);

 private:
  std::string tables_[BAT_TABLES];
  uint32_t forced_[BAT_TABLES] = {};
  bool has_forced_[BAT_TABLES] = {};
};

// A party character pack or a weapon pack: header words 2-4 the offsets of
// the model, texture and joints, 5-6 of the face model and face joints (a
// character pack's); each part on 16 bytes.
struct BattlePack {
  std::string model, texture, joints, face, face_joints;
};
std::string battle_pack(const BattlePack &p);
// The header word `n` of a pack, a motion or a map.
uint32_t header_word(const std::string &file, int n);

// A motion's events: {event id, frames} lists for the motion numbers.
struct MotionEvents {
  int motion;  // index + 1
  std::vector<std::pair<int, std::vector<int>>> events;
};
// The event block: word 0 the directory's offset, the directory's
// {motion, list offset} pairs ended by 0, the lists ended by id 0.
std::string motion_event_block(const std::vector<MotionEvents> &motions);
// A motion file: word 2 the animation pack's offset, word 3 the event
// block's.
std::string battle_motion(const std::string &anim_pack, const std::string &events);
// A battle map: words 2 and 3 the offsets of its arena model (a lex file)
// and its texture block (0 when not given), word 4 of its arena camera
// data.
std::string battle_map(const std::string &camera, const std::string &model = "", const std::string &texture = "");

// A monster set's enemy {unit id, position}.
struct ThinkEnemy {
  int16_t id, pos;
};
// A think file of 16,384 bytes: word 0 the monster-set table at 0x10 (ten
// bytes a set, ended by 0), each set's enemy list from 0x100 (eight bytes
// an enemy, 0x80 bytes a set); every enemy's attack script is the one at
// THINK_FIRST_ATTACK: the first entry of its attack table.
constexpr size_t THINK_FIRST_ATTACK = 0x1000;
std::string think_file(const std::vector<std::vector<ThinkEnemy>> &sets);

// The arena model of the battle maps (a lex file): a map model whose
// overhead part "bg_ten_01" is a quad from x -4 to -1 in ARENA_TEN_RGBA and
// whose floor "yuka_main" one from x 1 to 4 in ARENA_YUKA_RGBA, y -2 to 2 at
// z 0, drawn by the test microprograms' draw routine.
extern const float ARENA_TEN_RGBA[4], ARENA_YUKA_RGBA[4];
// With `textured` its parts wear the checked texture below.
std::string arena_model(bool textured = false);
// A battle map with the arena model and a texture block (empty, or with
// `textured` the checked texture below, which the arena's parts then wear).
std::string arena_map(const std::string &camera, bool textured = false);
// The demo disc's textured battle: the models and the arena wear a 16 x 16
// texture of checks BATTLE_CHECK_TEXELS texels square, light (128: the
// part's colour as it is) and dark (BATTLE_CHECK_DARK: that much of it in
// 128ths), BATTLE_CHECK_SIZE units square on the parts.
constexpr int BATTLE_CHECK_TEXELS = 4, BATTLE_CHECK_DARK = 72;
constexpr float BATTLE_CHECK_SIZE = 0.25f;

// The battle data folder of the synthetic disc ("keldrosa/..." in the first
// archive): batdat.bin, the three HUD textures, map001 (ARX-packed, an
// arena_map) and think000, whose monster set 0 is enemy kinds 40 and 41 at
// positions 2 and 3 (both without a model, so dropped) and set 1 kind 10 at
// position 1, a foe of KELDROSA_FOE_HP HP that is really fought; set 2
// and the battle model files: see battle_model_rows below.
std::vector<ArcFile> keldrosa_files();
// The HUD textures of keldrosa_files: stat.ztx an 8-bit image 1,024
// texels wide at block 0x3800 (its first 192 rows: the file's room holds no
// more) and the HUD's palettes at their blocks, each palette one colour for
// all 256 indexes, so that every HUD sprite is a rectangle of its palette's
// colour whatever texels it reads; manu.ztx the command menu's palette. The
// colours (R, G, B as drawn with the neutral colour; white doubles them):
// block 0x3AE4 the status windows, the turn-order panel and the damage
// digits; 0x3AE0 the status icons; 0x3AF0 the faces; 0x3AF4 and 0x3AD4 the
// panel's other two palettes; 0x3AD0 the HUD font; 0x3840 the command menu.
extern const uint8_t HUD_STAT_RGB[3], HUD_ICON_RGB[3], HUD_FACE_RGB[3], HUD_ATB0_RGB[3], HUD_ATB2_RGB[3],
    HUD_FONT_RGB[3], HUD_MENU_RGB[3];
std::string hud_stat_ztx();
std::string hud_manu_ztx();
// The ordinary battles' music (BATTLE1, its waves) and jingle (JINGLE1)
// there, each a looping phrase of the sound fixture: their sequence ids and
// the waves' bank number.
constexpr uint16_t KELDROSA_MUSIC = 0x61, KELDROSA_JINGLE = 0x62, KELDROSA_WAVES = 0x63;
// map001's camera data (KELDROSA_CAMERA_BYTES): the battle start's event
// (kind 4) puts the eye at (0, 3, -10) looking at the origin and moves it to
// (10, 3, -10) over KELDROSA_CAMERA_FRAMES frames.
constexpr size_t KELDROSA_CAMERA_BYTES = 256;
constexpr int KELDROSA_CAMERA_FRAMES = 30;
std::string keldrosa_camera();
// The think000 of keldrosa_files: every enemy attacks with the first entry
// of its attack table; set 1's initialisation script prints
// KELDROSA_SET1_INIT, its turn-start script the unit's number ("R16 = n").
// foes: set 1 holds that many of kind 10, at positions 1, 2, ...
constexpr const char *KELDROSA_SET1_INIT = "** Set 1 stands ready **";
std::string keldrosa_think(int foes = 1);
// The batdat.bin of keldrosa_files; weapon 19 is one kind 2 can take;
// ether 27 costs KELDROSA_ETHER_COST E.Pts and 3 of capacity, its
// evolutions 28 and 29 cost 60 and 2; item 1 heals one member 100 HP from
// the menus.
constexpr int KELDROSA_ETHER_COST = 40;
constexpr int KELDROSA_FOE_HP = 10;
// strong_foe: kind 10 has 9,999 HP and a technique of 9,999 damage.
// foe_effect > 0: kind 10 fights with technique 4, as weak as 3, whose
// effect is that effect number.
std::string keldrosa_batdat(bool strong_foe = false, int foe_effect = 0);

// Battle models on the synthetic disc. The rows the game's own tables lack
// (its pack, model and motion names) come from a test tables file:
// battle_model_rows() is its text (ZORV_PC_TEST_TABLES names the file a
// test writes it to). Without the rows the files below are never read.
//  - kind 1 wears the party pack "keldrosa/pc/fx_pc01.bin" (row pc_pack 1),
//    a box of BATTLE_PARTY_RGBA;
//  - enemy kind KELDROSA_MODEL_FOE is model 0x4002 (row unit_model), the
//    field's name "enemy/zovu/zovu_002" (.lex, .ztx, .jnt), a box of
//    BATTLE_FOE_RGBA; monster set KELDROSA_MODEL_SET of think000 is that
//    kind alone at position 3 (the scene ModelFightEvent fights it, kind 1
//    at position 3 too: both in front of the arena's walls): a weak foe (as kind 10) with a gains record
//    of KELDROSA_MODEL_FOE_EXP experience, KELDROSA_MODEL_FOE_MONEY money,
//    KELDROSA_MODEL_FOE_TP points and a sure drop of item
//    KELDROSA_MODEL_FOE_ITEM;
//  - each kind's motions (rows motion 1 and motion 42) are
//    "keldrosa/mot/fx_m001.bin" and "fx_m042.bin": BATTLE_MOTIONS motions
//    of BATTLE_MOTION_FRAMES frames, the box at rest but for the swing
//    (motion BATTLE_SWING, technique 3's), which tilts it forward and marks
//    its hit on frame BATTLE_SWING_HIT, and the hit reaction
//    (BATTLE_REACTION), which tilts it back.
// Each box is BATTLE_BOX_WIDTH wide and deep, BATTLE_BOX_HEIGHT high,
// centred on its unit's point.
constexpr int KELDROSA_MODEL_FOE = 42, KELDROSA_MODEL_SET = 2;
constexpr int KELDROSA_MODEL_FOE_EXP = 30, KELDROSA_MODEL_FOE_MONEY = 70, KELDROSA_MODEL_FOE_TP = 4,
              KELDROSA_MODEL_FOE_ITEM = 7;
constexpr int BATTLE_MOTIONS = 40, BATTLE_MOTION_FRAMES = 30, BATTLE_SWING = 20, BATTLE_SWING_HIT = 12,
              BATTLE_REACTION = 4;
constexpr float BATTLE_BOX_WIDTH = 0.8f, BATTLE_BOX_HEIGHT = 2.0f;
extern const float BATTLE_PARTY_RGBA[4], BATTLE_FOE_RGBA[4];
// The second pair of models, for a battle of two against two (rows and
// files beside the first pair's):
//  - party kind KELDROSA_MODEL_MEMBER wears "keldrosa/pc/fx_pc06.bin", a
//    box of BATTLE_MEMBER_RGBA, and is made as kind 1 (its HP, strength,
//    sure hit, weapon and technique);
//  - enemy kind KELDROSA_MODEL_FOE2 is model 0x4003 ("enemy/zovu/zovu_003"),
//    a box of BATTLE_FOE2_RGBA, as weak as KELDROSA_MODEL_FOE, whose gains
//    are KELDROSA_MODEL_FOE2_EXP experience alone;
//  - their motions "keldrosa/mot/fx_m006.bin" and "fx_m043.bin" are the
//    first pair's.
// Monster set KELDROSA_MODELS_SET of think000 is both foe kinds, at
// positions KELDROSA_MODEL_FOE_POS (the front line) and
// KELDROSA_MODEL_FOE2_POS (behind it: it fights once the first has
// fallen); the scene FourModelFightEvent fights it with kind 1 at
// KELDROSA_MODEL_PARTY_POS (the front line) and the second member at
// KELDROSA_MODEL_MEMBER_POS (a point of no line, beside the arena's floor
// wall): all four in front of or beside the arena's walls and apart on
// the screen under map001's camera.
constexpr int KELDROSA_MODEL_MEMBER = 6, KELDROSA_MODEL_FOE2 = 43, KELDROSA_MODELS_SET = 3;
constexpr int KELDROSA_MODEL_PARTY_POS = 3, KELDROSA_MODEL_MEMBER_POS = 8, KELDROSA_MODEL_FOE_POS = 3,
              KELDROSA_MODEL_FOE2_POS = 17;
constexpr int KELDROSA_MODEL_FOE2_EXP = 12;
extern const float BATTLE_MEMBER_RGBA[4], BATTLE_FOE2_RGBA[4];
std::string battle_model_rows();
// The files above, part of keldrosa_files().
std::vector<ArcFile> battle_model_files(bool textured = false);
// Those models' skeleton with a head: a joint BATTLE_HEAD_HEIGHT above the
// body (the top of the box and a little more) that is the damage null
// (null 15, accessory 23): kind 1's pack and the foe's joints in its place.
constexpr float BATTLE_HEAD_HEIGHT = BATTLE_BOX_HEIGHT / 2 + 0.8f;
std::vector<ArcFile> battle_model_head_files();

}  // namespace zt

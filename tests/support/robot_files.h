// Robot-game files for tests: NLNK link packs and the game disc's files
// under "data\pelorant\".
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"

namespace zt {

// A link pack of `entries` (name, bytes) in table order: the 28-byte header,
// the name table, the n + 1 offsets, then the data, each entry starting at
// a multiple of `align` (the padding counts to the entry before).
std::string nlnk_pack(const std::vector<std::pair<std::string, std::string>> &entries, int version = 2,
                      unsigned time = 0x20011015, size_t align = 1);

// One picture of a .bxx pack: its name, pixel depth and texel rectangle.
struct BxxPicture {
  std::string name;
  int bpp = 8;
  int left = 0, top = 0, right = 16, bottom = 16;
};

// A .bxx picture pack: a link pack of the picture table (48-byte header,
// 96-byte records) and a texture entry holding `ztx`. The header gives every
// depth a buffer width of `tbw` (64 texels each) and the image `height`;
// `count` (when not negative) replaces the header's picture count.
std::string bxx_pack(const std::vector<BxxPicture> &pictures, const std::string &ztx = "ZTX", int tbw = 8,
                     int height = 512, int count = -1);

// Files on the disc's archive as the robot game names them: "data\pelorant\" + name.
ArcFile robot_file(const std::string &name, const std::string &data);


// A robot-game model as the disc holds it: "<base>.ztx", "<base>.lex" and
// "<base>.jnt", the base a game name such as "data\\robo\\vx\\vx_01". The
// skeleton is `joints` plain joints hanging on joint 1 (the body, 1 up from
// the root), except the chains: each a row of joints, the first `first` from
// the body, each next one `step` from the one before; `accessories` gives
// engine accessory ids their joints (every other id -1).
struct RobotChain {
  std::vector<int> joints;
  float first[3];
  float step[3];
};
struct RobotModel {
  std::string base;
  int joints = 3;
  std::vector<RobotChain> chains;
  std::vector<std::pair<int, int>> accessories;
  int rigid = -1;  // a joint carrying the model's one part, a red quad 1 wide facing +z
};
std::vector<ArcFile> robot_model_files(const RobotModel &m);
// The archive path of a game file name ("data\\a\\b" -> "a/b").
std::string robot_disc_path(const std::string &game_name);
// A motion of a skeleton of `joints` joints in which one joint (the body,
// joint 1) moves from `from` to `to` (x, y, z) over one second; its curve-set
// bytes.
std::string robot_body_motion(int joints, const float from[3], const float to[3], int joint = 1);
// A motion pack of these curve sets (an empty string an empty slot).
std::string robot_motion_pack(const std::vector<std::string> &motions);
// The fixture robot: character 0's model (84 joints: the left arm chain 53,
// 55-64, 80 and the right 67, 69-78, 83; the arms' weapons hang on 80 and 83;
// the left hand 80 carries the red quad)
// with its motion pack (0: the body moves 0 -> 2 along x, 1: along z, 2: the
// left hand, joint 80, rises 0 -> 1 from its place at the arm's end),
// the same as character 3's ("data\\robo\\ag\\ag_04", "ag04_all.fpk"),
// the common weapon motions "weponall.fpk" (motion 84: the body rises 0 -> 1),
// and weapon models "data\\robo\\wp\\wp_01" (3 joints: root, grip, muzzle
// 1 along z) and "data\\robo\\wp\\wp_16" (16 joints).
std::vector<ArcFile> robot_actor_files();

// "rg_camera.info" texts. "defaults": the paragraph "CAM" "2" writing every
// key at its default (result 1 = in-scrn or lock-attack, result 2 = roll or
// lock-attack); "every-key": every key of the loader at a value of its own
// (listed in robot_files.cpp); "negated": conditions "!in-scrn", "!sideways",
// "!" and "lock" with "and" / "and"; "unknown": an unknown key, an unknown
// condition word "sideways" for cond-1, operator words "xor" then "and";
// "bad-numbers": a negative distance and time, "nan" and "inf" values;
// "v0", "v1", "v3": paragraphs "CAM" "0", "1" or "3" only (no "2": the
// defaults stay).
std::string robot_camera_info(const std::string &variant);
// Every variant on a disc: "defaults" as "rg_camera.info", each variant also
// as "rg_camera_<variant>.info".
std::vector<ArcFile> robot_camera_files();

}  // namespace zt

namespace zt {

// The stage file "rg_bg.info" of the fixture disc: the battle's five stages
// (BG_TOWN, BG_AIRCAR, BG_COL, BG_BLOCK, BG_VS1: an arena tray of 100 x 100
// and a few boxes each) and the builder's small cases (stages "crate",
// "rock", "sky", "case", "light", "nohide", "rand", "nofile", "star",
// "short", "many", "dup", "ramp"), over the data paragraphs "arena" (file
// "stage.lnk"; box 8 x 6 'crate', posbox (1, 2) 4 x 4 'rock', tray 100 x 100
// 'floor'), "missing" (a file not on the disc), "short" (a posbox cut off by
// the paragraph's end), "many" (65 posboxes 'e0' ... 'e64') and "dup" (two
// files, 'crate' twice, an unknown keyword).
std::string robot_bg_info();
// The stage model pack "stage.lnk": quads 'crate', 'rock', 'sky', 'floor'
// and 'e63' ('<name>.lex') sharing "stage.ztx", and 'gate.lex' with no
// texture of its own.
std::string robot_bg_pack();
// Both as disc files.
std::vector<ArcFile> robot_bg_files();

}  // namespace zt

namespace zt {

// A .bxx pack as bxx_pack makes it with every picture's palette value set
// to `palette` (the block of its colour table past the texture's start).
std::string bxx_pack_palette(const std::vector<BxxPicture> &pictures, const std::string &ztx, int tbw, int height,
                             unsigned palette);

}  // namespace zt

struct RgParticleEffectEssence;
namespace zt {

// A particle-pack entry: the emitters stored as 256-byte records, empty
// records after them up to four (more than four are all stored).
std::string particle_entry(const std::vector<RgParticleEffectEssence> &emitters);
// The battle's effect files: "particle_effect.rpl" (a link pack of these
// entries), "effect.bxx" (these pictures, plain 8-bit ones of `ztx`) and
// "shot.rbg" (a link pack of these shot models).
std::vector<ArcFile> robot_effect_files(const std::vector<std::pair<std::string, std::string>> &particles,
                                        const std::vector<BxxPicture> &pictures,
                                        const std::vector<std::pair<std::string, std::string>> &shot_models,
                                        const std::string &ztx = "ZTX");
// The battle displays' pack "btl_all.bxx": every picture the HUD panels and
// the three display fonts name, side by side on a 512 x 512 8-bit sheet.
std::vector<BxxPicture> battle_hud_pictures();
// The announcement packs: "announce_p.bxx" (the additive calls, digits,
// totals and "time_pt.bmp") and "announce_n.bxx" (the subtractive calls).
std::vector<BxxPicture> announce_add_pictures();
std::vector<BxxPicture> announce_sub_pictures();
// The three packs on the disc with an empty "weponall.fpk"; `hud_ztx` the
// battle pack's texture, `add_ztx` and `sub_ztx` the announcement packs',
// a pack in `missing` left off.
std::vector<ArcFile> battle_pack_files(const std::string &hud_ztx = "ZTX", const std::vector<std::string> &missing = {},
                                       const std::string &add_ztx = "ZTX", const std::string &sub_ztx = "ZTX");
// A .bxx pack whose pictures each fill their rectangle with one colour: an
// 8-bit texture of w x h texels (w a multiple of 64, h of 64, at most 256
// wide) with picture k's texels at palette index k + 1 and the palette
// right after the texture's pages (RGB colours, alpha 0x80).
struct BxxColourPicture {
  std::string name;
  int left, top, right, bottom;
  unsigned rgb;
};
std::string bxx_colour_pack(const std::vector<BxxColourPicture> &pictures, int w = 128, int h = 128);

// The title screen's nine packs with their fourteen pictures, each of its
// own colour (robot_title_colour): the backgrounds 128 x 128, the menu
// pictures 64 x 32 and the other pictures 16 x 16.
std::vector<ArcFile> robot_title_files();
unsigned robot_title_colour(const std::string &picture);
// What entering the robot game from the field reads up to its title: the
// robot list "rg_robot_spec.info" (vx01, ag05, vx02), "title.npr" and the
// title's packs (robot_title_files).
std::vector<ArcFile> robot_entry_files();

// The selection preview's floor "sel_yuka.rbg": a link pack of the part
// "SA_yuka" (a one-part model and its texture).
ArcFile robot_floor_file();

}  // namespace zt

namespace zt {

// One record of a ".r2d" picture list.
struct R2dPicture {
  std::string name;
  int x = 0, y = 0;
  unsigned alpha = 2, dark = 0, hidden = 0;
};
// A ".r2d" picture list: the 64-byte header (count, list offset) and one
// 256-byte record per picture; `count` (when not negative) replaces the count.
std::string r2d_list(const std::vector<R2dPicture> &pictures, int ofs_x = 0, int ofs_y = 0, int count = -1);

// The selection screen's texture: one 8-bit 256 x 128 image at GS block
// 0x3800 (buffer width 4) with its 16-colour palette 0x80 blocks past it
// (every picture's palette value), each picture one of these palette
// indexes (0 elsewhere).
constexpr unsigned SELECT_PALETTE_BLOCK = 0x80;
enum SelectColour : unsigned {
  SELECT_WHITE = 1,   // 0xFFFFFF: font, plates, faces, frames of the players, tabs, titles
  SELECT_YELLOW = 2,  // 0x00FFFF: the list's row frame, the weapon page's frame
  SELECT_GREEN = 3,   // 0x00FF00: the arrows
  SELECT_CYAN = 4,    // 0xFFFF00: the confirmation window's frame
  SELECT_MAGENTA = 5, // 0xFF00FF: yes and no
  SELECT_RED = 6,     // 0x0000FF: a robot entry under the cursor
  SELECT_BLUE = 7,    // 0xFF0000: a selectable robot entry not under it, the back entry
  SELECT_GREY = 8,    // 0x808080: a robot entry that may not be chosen
};
unsigned select_colour(unsigned index);  // 0xBBGGRR
// "select.bxx" and the four lists "vaveseltop.r2d", "vavesel.r2d",
// "wepseltop.r2d", "wepsel.r2d" as the robot game names them. In vavesel
// robot position p (0-5; 6 the exit entry) is the row at y = 80 + 40 p: its
// plate at x 40 (96 x 24), face at x 8 (24 x 24), lit, dim and refused marks
// at x 140 (16 x 24) and a refused mark at x 160; the more-above and
// more-below arrows at (60, 56) and (60, 360). In wepsel (drawn 256 to the
// left on the weapon page) the slot tabs at x 556 + 60 s, y 100 (32 x 16),
// the list frame at (560, 140), the back entry at (600, 400). The lists' other
// records are hidden dots. vaveseltop and wepseltop hold a title at (200, 8)
// (record 0, and 25 of wepseltop).
std::vector<ArcFile> robot_select_files();

// A battle's files: the fixture robots of robot_actor_files and character 5
// ("ag02", on character 0's model and motions), their records (life 100, a
// bare-hands default, a gun of 40-damage shots in the right hand and one on
// the back), the
// stages of robot_bg_files, the cameras' texts, the battle's display packs
// and the gun's model.
std::vector<ArcFile> robot_battle_files();

}  // namespace zt

namespace zt {

// The battle's shot and weapon databases for tests and the synthetic disc:
// "rg_shot.info" (a straight "bullet" and a "laser" beam) and
// "rg_weapon.info" with one weapon of each kind naming them: "GUN" (shot,
// 30 rounds), "LASER" (energy), "BLADE" (attack), "SHIELD" (shield), "sude"
// (bare hands), "DRY" (shot, 0 rounds).
std::vector<ArcFile> robot_weapon_files();

}  // namespace zt

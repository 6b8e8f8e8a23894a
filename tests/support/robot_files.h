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

// The selection preview's floor "sel_yuka.rbg": a link pack of the part
// "SA_yuka" (a one-part model and its texture).
ArcFile robot_floor_file();

}  // namespace zt

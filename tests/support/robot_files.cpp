/*
 * Builds in memory the files a robot game test finds on its disc, as lists of path and bytes.
 * nlnk_pack makes the link packs, and bxx_pack uses it to join a picture table and a texture file;
 * other functions build models, motions, stages, menus and text scripts. Files of a set refer to
 * each other by name: the script line "file stage.lnk" needs the pack that stands beside it.
 * robot_battle_files joins several sets into one disc.
 */
#include "support/robot_files.h"

#include <cstring>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"
#include "support/bytes.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/ztx.h"

namespace zt {

// The layout is a 28-byte header, 32 bytes a name, a table of offsets and then the data. The table
// has one offset more than there are entries: the last is the end of the data, so an entry's
// extent follows from two neighbouring offsets. Offsets count from the start of the pack.
std::string nlnk_pack(const std::vector<std::pair<std::string, std::string>> &entries, int version, unsigned time,
                      size_t align) {
  const size_t n = entries.size();
  const size_t names = 28, offsets = names + 32 * n, data = offsets + 4 * (n + 1);
  std::string p(data, '\0');
  p.replace(0, 4, "NLNK");
  put_u32(p, 4, (uint32_t)names);
  put_u32(p, 8, (uint32_t)offsets);
  put_u32(p, 16, (uint32_t)version);
  put_u32(p, 20, (uint32_t)n);
  put_u32(p, 24, time);
  for (size_t i = 0; i < n; ++i) {
    p.replace(names + 32 * i, entries[i].first.size() < 32 ? entries[i].first.size() : 31, entries[i].first);
    // Rounds the start of the entry up, so 104 becomes 112 with align 16. Padding lies before an
    // entry, not after the last one. align must not be 0.
    p.resize((p.size() + align - 1) / align * align, '\0');
    put_u32(p, offsets + 4 * i, (uint32_t)p.size());
    p += entries[i].second;
  }
  put_u32(p, offsets + 4 * n, (uint32_t)p.size());
  return p;
}

// The table is 48 bytes and then 96 a picture. A count of 0 or more goes into the header in place
// of the real number, which lets a test write a table that disagrees with its records.
std::string bxx_pack(const std::vector<BxxPicture> &pictures, const std::string &ztx, int tbw, int height,
                     int count) {
  std::string table(48 + 96 * pictures.size(), '\0');
  put_u32(table, 4, (uint32_t)(count < 0 ? (int)pictures.size() : count));
  for (int k = 0; k < 4; ++k) put_u32(table, 16 + 4 * k, (uint32_t)tbw);
  put_u32(table, 32, (uint32_t)height);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const BxxPicture &p = pictures[i];
    // In a record the name is at 0, bpp at 40 and the rectangle at 44 to 59. The word at 60 stays
    // 0 here; bxx_pack_palette and bxx_colour_pack set it afterwards.
    const size_t at = 48 + 96 * i;
    table.replace(at, p.name.size() < 39 ? p.name.size() : 39, p.name);
    put_u32(table, at + 40, (uint32_t)p.bpp);
    put_u32(table, at + 44, (uint32_t)p.left);
    put_u32(table, at + 48, (uint32_t)p.top);
    put_u32(table, at + 52, (uint32_t)p.right);
    put_u32(table, at + 56, (uint32_t)p.bottom);
  }
  // The table has to stay the first entry: both palette functions find it through the pack's first
  // offset.
  return nlnk_pack({{"pics.tbl", table}, {"tex.ztx", ztx}}, 2, 0x20011015, 16);
}

ArcFile robot_file(const std::string &name, const std::string &data) { return {"pelorant/" + name, data}; }


namespace {

// Eight words come before 41 slots. robot_model_files writes slot n at word 8 + n, so a slot
// number must lie in 0 to 40.
constexpr int kAccessoryWords = 8 + 41;

std::string text(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }

}  // namespace

// "data\robo\vx\vx_01.lex" becomes "robo/vx/vx_01.lex". The prefix is dropped before the slashes
// are turned, because it is matched with its backslash.
std::string robot_disc_path(const std::string &game_name) {
  std::string p = game_name;
  if (p.rfind("data\\", 0) == 0) p = p.substr(5);
  for (char &c : p)
    if (c == '\\') c = '/';
  return p;
}

// Makes the texture, model and skeleton of one robot under a common base name. Joint 1 is offset
// by one unit in y from joint 0, and the other joints hang on joint 1 unless a chain moves them.
std::vector<ArcFile> robot_model_files(const RobotModel &m) {
  Skeleton s;
  s.group_a = (u16)m.joints;
  s.elements.push_back({JNT_PLAIN, 0});
  for (int i = 1; i < m.joints; ++i) s.elements.push_back({JNT_PLAIN, 1});
  // The loop has given joint 1 itself as parent; this hangs it on joint 0.
  if (m.joints > 1) s.elements[1] = {JNT_PLAIN, 0, {0, 1, 0}};
  for (const RobotChain &c : m.chains)
    for (size_t k = 0; k < c.joints.size(); ++k) {
      const int j = c.joints[k];
      // Joint 1 keeps its place but can still start a chain: {1, 2} skips it here and then hangs
      // joint 2 on it with the step offset.
      if (j <= 1 || j >= m.joints) continue;
      JointElement &e = s.elements[(size_t)j];
      // The first joint of a chain hangs on joint 1 at c.first, a later one on its predecessor at
      // c.step. With first x 0.5 and step x 0.25, the twelfth joint is 0.5 + 11 * 0.25 = 3.25 from
      // joint 1.
      e.parent = (u16)(k ? c.joints[k - 1] : 1);
      for (int d = 0; d < 3; ++d) e.trans[d] = k ? c.step[d] : c.first[d];
    }
  std::vector<u8> acc(4 * kAccessoryWords, 0xFF);
  for (const auto &a : m.accessories) {
    const u32 j = (u32)a.second;
    memcpy(&acc[4 * (8 + (size_t)a.first)], &j, 4);
  }
  s.attrs = {attr_raw(4, acc)};
  LexModelDesc model = rigid_model(1);
  // Joints 0 and 1 cannot be the rigid one, so such a value means none. Otherwise the model's part
  // 0 becomes a red 1 x 1 quad.
  if (m.rigid > 1 && m.rigid < m.joints) {
    s.elements[(size_t)m.rigid].type = JNT_RIGID;
    static const f32 kRed[4] = {255, 0, 0, 128};
    nml_vu1_quad_part(model.parts[0], -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, kRed);
  }
  return {{robot_disc_path(m.base + ".ztx"), ztx_file(menu_fixture_pack())},
          {robot_disc_path(m.base + ".lex"), lex_file(model)},
          {robot_disc_path(m.base + ".jnt"), text(joint_data(s))}};
}

// Writes one entry per joint in joint order; joints other than the chosen one get an empty entry.
// If the chosen joint is outside the range, nothing moves.
std::string robot_body_motion(int joints, const float from[3], const float to[3], int joint) {
  CurveStream c;
  for (int i = 0; i < joints; ++i) {
    if (i != joint) {
      c.joint(0, 0);
      continue;
    }
    c.joint(0, 0x7);
    for (int k = 0; k < 3; ++k) c.keyed({{0, 0, from[k]}, {0, 65535, to[k]}});
  }
  c.end_joints();
  CurveSet set;
  set.duration = set.end = 30;
  set.attrs = {attr_name("SKELETON")};
  set.stream = c.data();
  return text(curve_set(set));
}

// The position in motions is the motion's index in the pack. attrs grows together with entries to
// stay parallel, and an empty string still takes up an index.
std::string robot_motion_pack(const std::vector<std::string> &motions) {
  AnimPack p;
  for (const std::string &m : motions) {
    p.entries.push_back(std::vector<u8>(m.begin(), m.end()));
    p.attrs.push_back(0);
  }
  return text(anim_pack(p));
}

// Gives two robots the same 84-joint skeleton and motions under different names, and adds a pack
// of common motions and two weapon models. Accessory slots 26 and 34 name joints 80 and 83, the
// ends of the two chains; joint 80 also carries the quad and is the one the third motion moves.
std::vector<ArcFile> robot_actor_files() {
  RobotModel robot;
  robot.base = "data\\robo\\vx\\vx_01";
  robot.joints = 84;
  robot.chains = {{{53, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 80}, {0.5f, 0.5f, 0}, {0.25f, 0, 0}},
                  {{67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 83}, {-0.5f, 0.5f, 0}, {-0.25f, 0, 0}}};
  robot.accessories = {{26, 80}, {34, 83}};
  robot.rigid = 80;
  std::vector<ArcFile> files = robot_model_files(robot);
  const float zero[3] = {0, 1, 0}, along_x[3] = {2, 1, 0}, along_z[3] = {0, 1, 2}, up[3] = {0, 2, 0};
  const float hand_from[3] = {0.25f, 0, 0}, hand_to[3] = {0.25f, 1, 0};
  const std::string pack =
      robot_motion_pack({robot_body_motion(84, zero, along_x), robot_body_motion(84, zero, along_z),
                         robot_body_motion(84, hand_from, hand_to, 80)});
  files.push_back(robot_file("vx01_all.fpk", pack));
  // Character 3 on the same model and motions.
  robot.base = "data\\robo\\ag\\ag_04";
  const std::vector<ArcFile> ag = robot_model_files(robot);
  files.insert(files.end(), ag.begin(), ag.end());
  files.push_back(robot_file("ag04_all.fpk", pack));
  // The 84 empty entries put the one real motion at index 84.
  std::vector<std::string> common(85);
  common[84] = robot_body_motion(84, zero, up);
  files.push_back(robot_file("weponall.fpk", robot_motion_pack(common)));
  RobotModel wp;
  wp.base = "data\\robo\\wp\\wp_01";
  wp.joints = 3;
  wp.chains = {{{1, 2}, {0, 0, 0}, {0, 0, 1}}};
  wp.accessories = {{0, 2}};
  std::vector<ArcFile> w = robot_model_files(wp);
  files.insert(files.end(), w.begin(), w.end());
  wp.base = "data\\robo\\wp\\wp_16";
  wp.joints = 16;
  w = robot_model_files(wp);
  files.insert(files.end(), w.begin(), w.end());
  return files;
}

// Returns the camera script of a named variant, or an empty string for a name it does not know.
// "defaults" and "every-key" are long scripts, the others short ones for single reading cases.
std::string robot_camera_info(const std::string &variant) {
  const std::string head = "# battle camera\nCAM 2\n";
  if (variant == "defaults")
    return head +
           "behind-offset 12.0 look-down 1.0 upper-offset 1.0 roll-coef 0.5 use-move-dir off\n"
           "roll 0.5 advance 0.5 attack 0.5 lock-attack 0.5 dash 0.5 in-scrn 0.5 lock 0.5 see-target 0.5\n"
           "cond-1 in-scrn cond-2 lock-attack ope-1 or\ncond-3 roll cond-4 lock-attack ope-2 or\n"
           "subslide-start 10.0 subslide-degree 45 subslide-len 10.0 subslide-coef 0.3\n%\n";
  // Each key shared with "defaults" has another value here, so a key that is not read shows up.
  // roll-time appears in this variant alone.
  if (variant == "every-key")
    return head +
           "behind-offset 9.5 look-down 1.5 upper-offset 2.25 roll-coef 0.25 use-move-dir on\n"
           "roll 0.1 advance 0.2 attack 0.3 lock-attack 0.4 dash 0.6 in-scrn 0.7 lock 0.8 see-target 0.9\n"
           "roll-time 0.15\n"
           "cond-1 dash cond-2 see-target ope-1 and\ncond-3 all-true cond-4 advance ope-2 and\n"
           "subslide-start 20 subslide-degree 90 subslide-len 5 subslide-coef 0.5\n%\n";
  if (variant == "negated")
    return head + "cond-1 !in-scrn cond-2 !sideways cond-3 ! cond-4 lock ope-1 and ope-2 and\n%\n";
  if (variant == "unknown")
    return head + "far-offset 3.0 cond-1 sideways ope-1 xor ope-2 and behind-offset 9.0\n%\n";
  if (variant == "bad-numbers")
    return head +
           "behind-offset -4 subslide-start nan dash -1 roll-coef inf subslide-len -2 look-down nan\n"
           "subslide-degree inf\n%\n";
  // The digit goes into the CAM line: "v3" gives "CAM 3", where the other variants have "CAM 2".
  if (variant == "v0" || variant == "v1" || variant == "v3") {
    const std::string v = variant.substr(1);
    return "CAM " + v + "\nbehind-offset 3.0 cond-1 lock ope-1 and\n%\n";
  }
  return "";
}

std::vector<ArcFile> robot_camera_files() {
  std::vector<ArcFile> files = {robot_file("rg_camera.info", robot_camera_info("defaults"))};
  for (const char *v : {"defaults", "every-key", "negated", "unknown", "bad-numbers", "v0", "v1", "v3"})
    files.push_back(robot_file(std::string("rg_camera_") + v + ".info", robot_camera_info(v)));
  return files;
}

}  // namespace zt

namespace zt {

// The boxes of many are numbered from 0, so e63 is the 64th and e64 the 65th; BG many places both.
// robot_bg_pack has a model for e63 and none for e64. Likewise arena declares crate, rock and
// floor, while sky has a model but no box.
std::string robot_bg_info() {
  std::string many = "DATA many file stage.lnk\n";
  for (int i = 0; i < 65; ++i) many += "posbox 0 0 2 2 e" + std::to_string(i) + "\n";
  return "# stages of the fixture disc\n"
         "DATA arena\n"
         "file stage.lnk\n"
         "box 8 6 crate\n"
         "posbox 1 2 4 4 rock\n"
         "tray 100 100 floor\n"
         "%\n"
         "BG BG_TOWN arena put floor pos 20 20 crate grid -3 2 rock light0 -0.5 1 0.5 0.7 0.7 0.7 %\n"
         "BG BG_AIRCAR arena put floor pos*30 -20 0 crate %\n"
         "BG BG_COL arena put floor grid 3 0 rock grid -3 0 rock %\n"
         "BG BG_BLOCK arena put floor -hitbody pos*20 40 40 crate -hitbody pos*20 -40 -40 crate %\n"
         "BG BG_VS1 arena put floor -NoFog put sky %\n"
         "BG crate arena -hitbody pos*40 12.5 -3 crate %\n"
         "BG rock arena grid 2 -1 rock %\n"
         "BG sky arena put sky %\n"
         "BG case arena -NoFog put sky PUT sky -nofog -NOHIDE -bogus put crate %\n"
         "BG light arena light3 1 2 3 4 5 6 %\n"
         "BG lights arena light1 0 -1 0 0.5 0.25 0.125 amb 0.1 0.2 0.3 FOG 10 20 30 40 fogcol 0.5 0.6 0.7 %\n"
         "BG nohide arena -nohide pos 0 0 crate pos* 5 5 crate grid*25 1 1 crate %\n"
         "BG rand arena rand 3 3 -2 -2 rock rand 1 3 4 2 crate rand 1 3 4 2 crate rand 1 3 4 2 crate %\n"
         "DATA missing file nothere.lnk box 2 2 crate %\n"
         "BG nofile missing pos 0 0 crate put sky %\n"
         "BG star *arena put crate %\n"
         "DATA short file stage.lnk posbox 1 2 3 %\n"
         "BG short short put %\n" +
         many +
         "%\n"
         "BG many many put e63 put e64 %\n"
         "DATA dup file stage.lnk file stage.lnk box 1 1 crate box 2 2 crate sphere %\n"
         "BG dup dup put crate %\n"
         "BG ramp arena put floor -hitbody pos*40 0 0 crate pos 20 0 crate %\n";
}

// The six models share the same bytes, a grey quad, and are told apart by name. The names must
// match those robot_bg_info places, with ".lex" added.
std::string robot_bg_pack() {
  LexModelDesc model = rigid_model(1);
  static const f32 kGrey[4] = {128, 128, 128, 128};
  nml_vu1_quad_part(model.parts[0], -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, kGrey);
  const std::string lex = lex_file(model);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const char *n : {"crate", "rock", "sky", "floor", "e63", "gate"}) entries.push_back({std::string(n) + ".lex", lex});
  ZtxImageDesc grey;  // 16 x 16 texels of mid grey
  grey.data = ztx_image_packet(std::vector<u32>(16 * 16, 0x80808080u));
  entries.push_back({"stage.ztx", ztx_file({grey})});
  return nlnk_pack(entries, 2, 0x20011015, 16);
}

std::vector<ArcFile> robot_bg_files() {
  return {robot_file("rg_bg.info", robot_bg_info()), robot_file("stage.lnk", robot_bg_pack())};
}

}  // namespace zt

namespace zt {

std::string bxx_pack_palette(const std::vector<BxxPicture> &pictures, const std::string &ztx, int tbw, int height,
                             unsigned palette) {
  std::string pack = bxx_pack(pictures, ztx, tbw, height);
  // The picture table is the link pack's first entry: its offset follows
  // the header (28 bytes) and the two names (32 each).
  uint32_t table = 0;
  // With two entries the offsets start at 28 + 64 = 92 and the data at 104, aligned to 112. So
  // table is 112 and the first palette word lies at 112 + 48 + 60 = 220.
  memcpy(&table, &pack[28 + 32 * 2], 4);
  for (size_t i = 0; i < pictures.size(); ++i) put_u32(pack, table + 48 + 96 * i + 60, palette);
  return pack;
}

}  // namespace zt

#include "game1/robot/rg_particle_effect.h"

namespace zt {

// Fills an entry up to four emitter records: one emitter gives its own record and three zeroed
// ones. More than four are kept as they are.
std::string particle_entry(const std::vector<RgParticleEffectEssence> &emitters) {
  std::string out;
  for (const RgParticleEffectEssence &e : emitters) {
    std::string rec(RG_PARTICLE_IMAGE_SIZE, '\0');
    RgParticleEffectEssenceSerialize(&e, &rec[0]);
    out += rec;
  }
  while (out.size() < 4 * RG_PARTICLE_IMAGE_SIZE) out += std::string(RG_PARTICLE_IMAGE_SIZE, '\0');
  return out;
}

std::vector<ArcFile> robot_effect_files(const std::vector<std::pair<std::string, std::string>> &particles,
                                        const std::vector<BxxPicture> &pictures,
                                        const std::vector<std::pair<std::string, std::string>> &shot_models,
                                        const std::string &ztx) {
  return {
      robot_file("particle_effect.rpl", nlnk_pack(particles)),
      robot_file("effect.bxx", bxx_pack(pictures, ztx)),
      robot_file("shot.rbg", nlnk_pack(shot_models, 2, 0x20011015, 16)),
  };
}

std::vector<BxxPicture> battle_hud_pictures() {
  std::vector<BxxPicture> v = {
      {"board_na.bmp", 8, 0, 0, 512, 48},       {"board_nb.bmp", 8, 0, 48, 512, 112},
      {"board_nc.bmp", 8, 0, 112, 256, 144},    {"board_nd.bmp", 8, 256, 112, 512, 144},
      {"vavename.bmp", 8, 0, 144, 256, 192},    {"bullet.bmp", 8, 256, 144, 384, 160},
      {"time.bmp", 8, 256, 160, 448, 180},      {"wpn_font.bmp", 8, 256, 180, 512, 210},
      {"bar_top1.bmp", 8, 0, 210, 200, 242},    {"bar_top2.bmp", 8, 200, 210, 400, 242},
      {"bar_topd.bmp", 8, 400, 210, 416, 242},  {"bar_dash.bmp", 8, 0, 242, 200, 274},
      {"bar_wepl.bmp", 8, 200, 242, 280, 274},  {"bar_wepr.bmp", 8, 280, 242, 360, 274},
      {"bar_wepb.bmp", 8, 360, 242, 450, 274},  {"bar_wepd.bmp", 8, 450, 242, 466, 274},
      {"board_sa.bmp", 8, 0, 274, 360, 370},    {"board_sb.bmp", 8, 0, 370, 360, 466},
      {"boost.bmp", 8, 360, 274, 420, 290},     {"mph1.bmp", 8, 420, 274, 460, 290},
      {"wpn_all.bmp", 8, 360, 290, 512, 300},   {"l_a_0win.bmp", 8, 360, 300, 408, 332},
      {"l_a_1win.bmp", 8, 408, 300, 456, 332},  {"l_a_2win.bmp", 8, 456, 300, 504, 332},
      {"r_a_0win.bmp", 8, 360, 332, 408, 364},  {"r_a_1win.bmp", 8, 408, 332, 456, 364},
      {"r_a_2win.bmp", 8, 456, 332, 504, 364},  {"left_b.bmp", 8, 360, 364, 408, 396},
      {"right_b.bmp", 8, 408, 364, 456, 396},
  };
  const char *marks[] = {"001.bmp", "002.bmp", "003.bmp", "polygon.bmp", "011.bmp", "012.bmp", "013.bmp", "014.bmp"};
  for (int i = 0; i < 8; ++i) v.push_back({marks[i], 8, 32 * i, 466, 32 * i + 32, 498});
  return v;
}

// The disc's names end in ".bmp"; the game looks them up by their start.
std::vector<BxxPicture> with_bmp(std::vector<BxxPicture> v) {
  for (BxxPicture &p : v) p.name += ".bmp";
  return v;
}

// The thirteen words share one rectangle, so they differ by name but not by what they show. The
// digits have cells of their own: count7 covers x 224 to 256.
std::vector<BxxPicture> announce_add_pictures() {
  std::vector<BxxPicture> v;
  for (const char *n : {"round1_1", "round2_1", "round3_1", "ready_1", "fight_1", "youwin_1", "youlos_1", "draw_1",
                        "tmover_1", "gmover_1", "stcler_1", "gmcler_1", "cntinu_1"})
    v.push_back({n, 8, 0, 0, 256, 64});
  for (int i = 0; i < 10; ++i) v.push_back({"count" + std::to_string(i) + "_1", 8, 32 * i, 64, 32 * i + 32, 96});
  v.push_back({"total_1", 8, 0, 96, 512, 170});
  v.push_back({"total_2a", 8, 0, 170, 512, 194});
  v.push_back({"total_2b", 8, 0, 194, 512, 218});
  v.push_back({"time_pt", 8, 0, 218, 140, 233});
  return with_bmp(v);
}

std::vector<BxxPicture> announce_sub_pictures() {
  std::vector<BxxPicture> v = {{"youwin_2", 8, 0, 0, 256, 64}};
  for (int i = 0; i < 10; ++i) v.push_back({"count" + std::to_string(i) + "_2", 8, 32 * i, 64, 32 * i + 32, 96});
  for (const char *n : {"draw_2", "fight_2", "gmcler_2", "gmover_2", "ready_2", "round1_2", "round2_2", "round3_2",
                        "stcler_2", "tmover_2", "youlos_2", "cntinu_2"})
    v.push_back({n, 8, 256, 0, 512, 64});
  return with_bmp(v);
}

// missing holds bare file names such as "btl_all.bxx", without the folder; those files are left
// out, as on a disc that lacks them.
std::vector<ArcFile> battle_pack_files(const std::string &hud_ztx, const std::vector<std::string> &missing,
                                       const std::string &add_ztx, const std::string &sub_ztx) {
  std::vector<ArcFile> out;
  auto add = [&](const std::string &name, const std::string &bytes) {
    for (const std::string &m : missing)
      if (m == name) return;
    out.push_back(robot_file(name, bytes));
  };
  add("btl_all.bxx", bxx_pack(battle_hud_pictures(), hud_ztx, 8, 512));
  add("weponall.fpk", robot_motion_pack({}));
  add("announce_p.bxx", bxx_pack(announce_add_pictures(), add_ztx, 8, 512));
  add("announce_n.bxx", bxx_pack(announce_sub_pictures(), sub_ztx, 8, 512));
  return out;
}

// Paints each picture in one colour: picture k fills its rectangle with texel k + 1, and palette
// entry k + 1 holds its colour. Index 0 stays for the background, which leaves 255 for pictures;
// further ones are dropped. Where rectangles overlap, the later picture wins.
std::string bxx_colour_pack(const std::vector<BxxColourPicture> &pictures, int w, int h) {
  // A page holds 128 x 64 texels of 8 bits. A 128 x 128 sheet takes 1 * 2 = 2 pages and bw 2; a
  // width under 128 counts as one page. The height is divided without rounding up, so h has to be
  // a multiple of 64.
  const u32 area = 0x3800 * 64, bw = (u32)w / 64, pages = (u32)(w / 128 > 0 ? w / 128 : 1) * (u32)(h / 64);
  std::vector<u8> texels((size_t)w * (size_t)h, 0);
  std::vector<u32> palette(256, 0);
  std::vector<BxxPicture> table;
  for (size_t k = 0; k < pictures.size() && k < 255; ++k) {
    const BxxColourPicture &p = pictures[k];
    for (int y = p.top; y < p.bottom && y < h; ++y)
      for (int x = p.left; x < p.right && x < w; ++x) texels[(size_t)y * (size_t)w + (size_t)x] = (u8)(k + 1);
    // 0x80 in the top byte is full opacity on the GS; the low byte of rgb is red.
    palette[k + 1] = 0x80000000u | (p.rgb & 0xFFFFFF);
    table.push_back({p.name, 8, p.left, p.top, p.right, p.bottom});
  }
  // A page is 32 blocks of 64 words, so two pages put the palette at block 64, right behind the
  // texels. The same number goes into the picture records below and must match the place given to
  // ztx_palette.
  const u32 palette_block = 32 * pages;
  const std::string ztx = ztx_file({ztx_indexed(ZTX_PSMT8, area, 0x3800, bw, (u32)w, (u32)h, texels),
                                    ztx_palette(area, area + palette_block * 64, palette)});
  std::string pack = bxx_pack(table, ztx, (int)bw, h);
  // The table is the pack's first entry; each record's palette offset.
  uint32_t at = 0;
  memcpy(&at, pack.data() + 28 + 32 * 2, 4);
  for (size_t k = 0; k < table.size(); ++k) put_u32(pack, at + 48 + 96 * k + 60, palette_block);
  return pack;
}

namespace {

struct TitlePicture {
  const char *pack, *name;
  int left, top, right, bottom;
  unsigned rgb;
};
// Rows of one pack must stand together, because robot_title_files closes a file when the pack name
// changes. The three top_b1h.bxx rows make one file, and the 14 rows make nine. Picture names are
// unique here, which robot_title_colour relies on.
const TitlePicture kTitlePictures[] = {
    {"top_base.bxx", "bg.bmp", 0, 0, 128, 128, 0x404040},
    {"top_base_ag02.bxx", "bg_ag02.bmp", 0, 0, 128, 128, 0x00C000},
    {"top_base_vx01.bxx", "bg_vx10.bmp", 0, 0, 128, 128, 0xC00000},
    {"top_title.bxx", "blue_e.bmp", 0, 0, 16, 16, 0x200000},
    {"top_red.bxx", "red_ecpt.bmp", 0, 0, 16, 16, 0x000040},
    {"top_b1h.bxx", "sel_btn.bmp", 0, 0, 16, 16, 0x101010},
    {"top_b1h.bxx", "sel_e1p.bmp", 0, 64, 64, 96, 0x0000C0},
    {"top_b1h.bxx", "sel_ehlp.bmp", 64, 64, 128, 96, 0x00C0C0},
    {"top_ve.bxx", "sel_esm.bmp", 0, 0, 64, 32, 0xC000C0},
    {"top_ve.bxx", "sel_eext.bmp", 0, 32, 64, 64, 0xC0C000},
    {"top_cur_1e.bxx", "red_1p.bmp", 0, 0, 16, 16, 0x3F3F3F},
    {"top_cur_1e.bxx", "red_exit.bmp", 16, 0, 32, 16, 0x3F0000},
    {"top_cur_vh.bxx", "red_help.bmp", 0, 0, 16, 16, 0x003F00},
    {"top_cur_vh.bxx", "red_vs.bmp", 16, 0, 32, 16, 0x00003F},
};

}  // namespace

std::vector<ArcFile> robot_entry_files() {
  std::vector<ArcFile> files = {robot_file("rg_robot_spec.info", "character vx01 %\ncharacter ag05 %\ncharacter vx02 %\n"),
                                robot_file("title.npr", nlnk_pack({{"title.ztx", "T"}}))};
  for (const ArcFile &t : robot_title_files()) files.push_back(t);
  return files;
}

std::vector<ArcFile> robot_title_files() {
  std::vector<ArcFile> files;
  std::vector<BxxColourPicture> pics;
  for (size_t i = 0; i < sizeof kTitlePictures / sizeof kTitlePictures[0]; ++i) {
    const TitlePicture &t = kTitlePictures[i];
    pics.push_back({t.name, t.left, t.top, t.right, t.bottom, t.rgb});
    // The end of the table is tested first, so row i + 1 is not read past it. The names are
    // compared as strings, not by pointer.
    const bool last = i + 1 == sizeof kTitlePictures / sizeof kTitlePictures[0] ||
                      std::string(kTitlePictures[i + 1].pack) != t.pack;
    if (!last) continue;
    files.push_back(robot_file(t.pack, bxx_colour_pack(pics)));
    pics.clear();
  }
  return files;
}

unsigned robot_title_colour(const std::string &picture) {
  for (const TitlePicture &t : kTitlePictures)
    if (picture == t.name) return t.rgb;
  return 0;
}

ArcFile robot_floor_file() {
  return robot_file("sel_yuka.rbg", nlnk_pack({{"SA_yuka.lex", lex_file(rigid_model(1))},
                                              {"SA_yuka.ztx", ztx_file(menu_fixture_pack())}},
                                             2, 0x20011015, 16));
}

}  // namespace zt

namespace zt {

// A 64-byte header, then 256 bytes a picture, so picture 2 starts at 576. A negative count stands
// for the real number of pictures, as in bxx_pack.
std::string r2d_list(const std::vector<R2dPicture> &pictures, int ofs_x, int ofs_y, int count) {
  std::string out(64 + 256 * pictures.size(), '\0');
  put_u32(out, 0, (uint32_t)(count < 0 ? (int)pictures.size() : count));
  put_u32(out, 4, (uint32_t)ofs_x);
  put_u32(out, 8, (uint32_t)ofs_y);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const R2dPicture &p = pictures[i];
    const size_t at = 64 + 256 * i;
    out.replace(at, p.name.size() < 31 ? p.name.size() : 31, p.name.substr(0, 31));
    put_u32(out, at + 32, (uint32_t)p.x);
    put_u32(out, at + 36, (uint32_t)p.y);
    put_u32(out, at + 40, p.alpha);
    put_u32(out, at + 44, p.dark);
    put_u32(out, at + 48, p.hidden);
  }
  return out;
}

// Red is the low byte, so 0x00FFFF is yellow. Index 0 and any index past 8 give 0.
unsigned select_colour(unsigned index) {
  static const unsigned kColours[9] = {0,        0xFFFFFF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                       0xFF00FF, 0x0000FF, 0xFF0000, 0x808080};
  return index < 9 ? kColours[index] : 0;
}

// Makes the select screen: one 256 x 128 sheet of plain coloured regions and four lists that place
// them by fixed slot numbers. In the longer lists, slots without a picture hold a hidden dot, so
// the numbering stays as it is.
std::vector<ArcFile> robot_select_files() {
  struct Region {
    const char *name;
    int l, t, r, b;
    unsigned index;
  };
  static const Region kRegions[] = {
      {"fnt02on.bmp", 0, 0, 192, 32, SELECT_WHITE},
      {"frm08on.bmp", 0, 32, 160, 56, SELECT_YELLOW},
      {"icon_uparrow.bmp", 160, 32, 176, 48, SELECT_GREEN},
      {"icon_downarrow.bmp", 176, 32, 192, 48, SELECT_GREEN},
      {"icon_leftarrow.bmp", 192, 32, 208, 48, SELECT_GREEN},
      {"icon_rightarrow.bmp", 208, 32, 224, 48, SELECT_GREEN},
      {"frm11on_ul.bmp", 0, 56, 8, 64, SELECT_CYAN},
      {"frm11on_ur.bmp", 8, 56, 16, 64, SELECT_CYAN},
      {"frm11on_cl.bmp", 16, 56, 24, 64, SELECT_CYAN},
      {"frm11on_cc.bmp", 24, 56, 32, 64, SELECT_CYAN},
      {"frm11on_cr.bmp", 32, 56, 40, 64, SELECT_CYAN},
      {"frm11on_bl.bmp", 40, 56, 48, 64, SELECT_CYAN},
      {"frm11on_br.bmp", 48, 56, 56, 64, SELECT_CYAN},
      {"say_yes.bmp", 80, 56, 112, 72, SELECT_MAGENTA},
      {"say_no.bmp", 112, 56, 144, 72, SELECT_MAGENTA},
      {"frm12_1p.bmp", 144, 56, 208, 72, SELECT_WHITE},
      {"frm12_2p.bmp", 144, 56, 208, 72, SELECT_WHITE},
      {"plate.bmp", 0, 72, 96, 96, SELECT_WHITE},
      {"face.bmp", 96, 72, 120, 96, SELECT_WHITE},
      {"ent_on.bmp", 120, 72, 136, 96, SELECT_RED},
      {"ent_off.bmp", 136, 72, 152, 96, SELECT_BLUE},
      {"ent_ng.bmp", 152, 72, 168, 96, SELECT_GREY},
      {"ng_mark.bmp", 168, 72, 184, 96, SELECT_GREY},
      {"title.bmp", 184, 72, 248, 88, SELECT_WHITE},
      {"tab.bmp", 0, 96, 32, 112, SELECT_WHITE},
      {"wframe.bmp", 32, 96, 64, 112, SELECT_YELLOW},
      {"back.bmp", 64, 96, 96, 112, SELECT_BLUE},
      {"dot.bmp", 96, 96, 98, 98, SELECT_WHITE},
  };
  std::vector<u8> texels(256 * 128, 0);
  std::vector<BxxPicture> pics;
  for (const Region &g : kRegions) {
    // The picture's rectangle and its painted texels come from the same row, so they agree.
    // frm12_1p and frm12_2p share a region and look alike.
    pics.push_back({g.name, 8, g.l, g.t, g.r, g.b});
    for (int v = g.t; v < g.b; ++v)
      for (int u = g.l; u < g.r; ++u) texels[(size_t)(u + 256 * v)] = (u8)g.index;
  }
  const u32 area = 0x3800 * 64;
  std::vector<u32> palette(16, 0);
  for (unsigned i = 1; i < 9; ++i) palette[i] = 0x80000000u | select_colour(i);
  // The texels fill 256 * 128 / 256 = 128 blocks, so the palette has to lie at block 128 or later.
  // The same constant is passed to bxx_pack_palette at the end, and the two must agree.
  const std::string ztx = ztx_file({ztx_indexed(ZTX_PSMT8, area, 0x3800, 4, 256, 128, texels),
                                    ztx_palette(area, area + SELECT_PALETTE_BLOCK * 64, palette)});
  const R2dPicture dot = {"dot.bmp", 0, 0, 2, 0, 1};
  std::vector<R2dPicture> vavesel(78, dot);
  // A row lists the slots of one character's plate, face, ent_on, ent_off, ent_ng and ng_mark, in
  // that order. Together with 44 and 57 to 59, set after the loop, they fill slots 38 to 77
  // without a gap.
  static const int kCharPics[6][6] = {{38, 45, 51, 60, 66, 72}, {43, 50, 56, 65, 71, 77}, {39, 47, 53, 62, 68, 74},
                                      {41, 49, 55, 64, 70, 76}, {40, 46, 52, 61, 67, 73}, {42, 48, 54, 63, 69, 75}};
  static const int kCursorOf[6] = {0, 5, 2, 4, 1, 3};
  for (int n = 0; n < 6; ++n) {
    // Rows are 40 apart: n = 1 has place 5, so y = 80 + 200 = 280.
    const int y = 80 + 40 * kCursorOf[n];
    const char *names[6] = {"plate.bmp", "face.bmp", "ent_on.bmp", "ent_off.bmp", "ent_ng.bmp", "ng_mark.bmp"};
    const int xs[6] = {40, 8, 140, 140, 140, 160};
    for (int i = 0; i < 6; ++i) vavesel[(size_t)kCharPics[n][i]] = {names[i], xs[i], y, 2, 0, 0};
  }
  vavesel[44] = {"plate.bmp", 40, 80 + 240};
  vavesel[57] = {"face.bmp", 8, 80 + 240};
  vavesel[58] = {"icon_uparrow.bmp", 60, 56};
  vavesel[59] = {"icon_downarrow.bmp", 60, 360};
  std::vector<R2dPicture> wepsel(19, dot);
  for (int s = 0; s < 3; ++s) wepsel[(size_t)s] = {"tab.bmp", 556 + 60 * s, 100};
  wepsel[14] = {"wframe.bmp", 560, 140};
  wepsel[15] = {"back.bmp", 600, 400};
  wepsel[16] = {"back.bmp", 632, 400};
  std::vector<R2dPicture> wepseltop(26, dot);
  wepseltop[25] = {"title.bmp", 200, 8};
  return {
      robot_file("select.bxx", bxx_pack_palette(pics, ztx, 4, 128, SELECT_PALETTE_BLOCK)),
      robot_file("vaveseltop.r2d", r2d_list({{"title.bmp", 200, 8}})),
      robot_file("vavesel.r2d", r2d_list(vavesel)),
      robot_file("wepseltop.r2d", r2d_list(wepseltop)),
      robot_file("wepsel.r2d", r2d_list(wepsel)),
  };
}

// Starts from robot_actor_files and adds a third robot, battle pictures, stages, cameras, a gun
// model and three scripts. Names must agree across them: UNARMED in the robot script is defined in
// the weapon script, bullet in the shot script, and wp_01 is the gun's file name.
std::vector<ArcFile> robot_battle_files() {
  std::vector<ArcFile> f = robot_actor_files();
  // Taken before the loop, because the loop appends to f and must not visit its own copies.
  const size_t actors = f.size();
  for (size_t i = 0; i < actors; ++i) {
    std::string p = f[i].path;
    for (const char *from : {"robo/vx/vx_01.", "pelorant/vx01_all.fpk"})
      if (p.rfind(from, 0) == 0) {
        // Copies the vx01 files under ag02 names: "robo/vx/vx_01.jnt" becomes "robo/ag/ag_02.jnt".
        // The first letter tells the two prefixes apart, and what follows the prefix is kept.
        p = std::string(from[0] == 'r' ? "robo/ag/ag_02." : "pelorant/ag02_all.fpk") + p.substr(strlen(from));
        f.push_back({p, f[i].data});
      }
  }
  // The actor files already hold weponall.fpk with its motion 84; the empty one from
  // battle_pack_files has the same path and is kept out.
  for (const ArcFile &b : battle_pack_files())
    if (b.path.find("weponall.fpk") == std::string::npos) f.push_back(b);
  for (const ArcFile &b : robot_bg_files()) f.push_back(b);
  for (const ArcFile &b : robot_camera_files()) f.push_back(b);
  RobotModel gun;
  gun.base = "data\\weapon\\robo\\wp_01";
  gun.joints = 3;
  gun.chains = {{{1, 2}, {0, 0, 0}, {0, 0, 1}}};
  for (const ArcFile &m : robot_model_files(gun)) f.push_back(m);
  f.push_back(robot_file("rg_robot_spec.info",
                         "character vx01 life 100 sude UNARMED %\ncharacter ag04 life 100 sude UNARMED %\n"
                         "character ag02 life 100 sude UNARMED %\n"));
  f.push_back(robot_file("rg_shot.info", "normal bullet damage 40 life 2 spd 60 %\n"));
  f.push_back(robot_file("rg_weapon.info",
                         "sudetype UNARMED use vx01 ag04 ag02 . equip ooo-xx-ooo damage 5 default 1wa\n"
                         "shottype GUN use vx01 ag04 ag02 . equip xxx-xx-ooo shot bullet num inf busy 0.2 "
                         "model wp_01 default 1wa\n"
                         "shottype BACKGUN use vx01 ag04 ag02 . equip xxx-oo-xxx shot bullet num inf busy 0.3 "
                         "model wp_01 default 1wa\n"));
  return f;
}

}  // namespace zt

namespace zt {

// bullet and laser are defined in the first script and named in the second, so the two belong
// together. DRY is a second shottype, with num 0. robot_battle_files uses the same two paths, so a
// disc should take one set or the other.
std::vector<ArcFile> robot_weapon_files() {
  return {
      robot_file("rg_shot.info",
                 "# shots the fixture weapons fire\n"
                 "normal bullet damage 6 life 1.5 spd 50\n"
                 "beam laser damage 20 spd 60 attach-time 1\n"),
      robot_file("rg_weapon.info",
                 "# one weapon of each kind\n"
                 "shottype GUN name Hand@Gun num 30 busy 0.3 shot bullet equip ooo-xx-xxx 1wa\n"
                 "enetype LASER energy 100 shot laser shot-energy 10 limit-temp 80 equip ooo-xx-xxx 2wa\n"
                 "atktype BLADE damage 25 hiteff eff15.ptcl cont adv . equip ooo-xx-xxx\n"
                 "sldtype SHIELD hardness 60 equip ooo-xx-xxx\n"
                 "sudetype sude num inf damage 8 default\n"
                 "shottype DRY num 0 shot bullet equip ooo-xx-xxx\n"),
  };
}

}  // namespace zt

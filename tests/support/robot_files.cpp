#include "support/robot_files.h"

#include <cstring>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"
#include "support/bytes.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/ztx.h"

namespace zt {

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
    p.resize((p.size() + align - 1) / align * align, '\0');
    put_u32(p, offsets + 4 * i, (uint32_t)p.size());
    p += entries[i].second;
  }
  put_u32(p, offsets + 4 * n, (uint32_t)p.size());
  return p;
}

std::string bxx_pack(const std::vector<BxxPicture> &pictures, const std::string &ztx, int tbw, int height,
                     int count) {
  std::string table(48 + 96 * pictures.size(), '\0');
  put_u32(table, 4, (uint32_t)(count < 0 ? (int)pictures.size() : count));
  for (int k = 0; k < 4; ++k) put_u32(table, 16 + 4 * k, (uint32_t)tbw);
  put_u32(table, 32, (uint32_t)height);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const BxxPicture &p = pictures[i];
    const size_t at = 48 + 96 * i;
    table.replace(at, p.name.size() < 39 ? p.name.size() : 39, p.name);
    put_u32(table, at + 40, (uint32_t)p.bpp);
    put_u32(table, at + 44, (uint32_t)p.left);
    put_u32(table, at + 48, (uint32_t)p.top);
    put_u32(table, at + 52, (uint32_t)p.right);
    put_u32(table, at + 56, (uint32_t)p.bottom);
  }
  return nlnk_pack({{"pics.tbl", table}, {"tex.ztx", ztx}}, 2, 0x20011015, 16);
}

ArcFile robot_file(const std::string &name, const std::string &data) { return {"pelorant/" + name, data}; }


namespace {

constexpr int kAccessoryWords = 8 + 41;

std::string text(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }

}  // namespace

std::string robot_disc_path(const std::string &game_name) {
  std::string p = game_name;
  if (p.rfind("data\\", 0) == 0) p = p.substr(5);
  for (char &c : p)
    if (c == '\\') c = '/';
  return p;
}

std::vector<ArcFile> robot_model_files(const RobotModel &m) {
  Skeleton s;
  s.group_a = (u16)m.joints;
  s.elements.push_back({JNT_PLAIN, 0});
  for (int i = 1; i < m.joints; ++i) s.elements.push_back({JNT_PLAIN, 1});
  if (m.joints > 1) s.elements[1] = {JNT_PLAIN, 0, {0, 1, 0}};
  for (const RobotChain &c : m.chains)
    for (size_t k = 0; k < c.joints.size(); ++k) {
      const int j = c.joints[k];
      if (j <= 1 || j >= m.joints) continue;
      JointElement &e = s.elements[(size_t)j];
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
  if (m.rigid > 1 && m.rigid < m.joints) {
    s.elements[(size_t)m.rigid].type = JNT_RIGID;
    static const f32 kRed[4] = {255, 0, 0, 128};
    nml_vu1_quad_part(model.parts[0], -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, kRed);
  }
  return {{robot_disc_path(m.base + ".ztx"), ztx_file(menu_fixture_pack())},
          {robot_disc_path(m.base + ".lex"), lex_file(model)},
          {robot_disc_path(m.base + ".jnt"), text(joint_data(s))}};
}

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

std::string robot_motion_pack(const std::vector<std::string> &motions) {
  AnimPack p;
  for (const std::string &m : motions) {
    p.entries.push_back(std::vector<u8>(m.begin(), m.end()));
    p.attrs.push_back(0);
  }
  return text(anim_pack(p));
}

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

std::string bxx_colour_pack(const std::vector<BxxColourPicture> &pictures, int w, int h) {
  const u32 area = 0x3800 * 64, bw = (u32)w / 64, pages = (u32)(w / 128 > 0 ? w / 128 : 1) * (u32)(h / 64);
  std::vector<u8> texels((size_t)w * (size_t)h, 0);
  std::vector<u32> palette(256, 0);
  std::vector<BxxPicture> table;
  for (size_t k = 0; k < pictures.size() && k < 255; ++k) {
    const BxxColourPicture &p = pictures[k];
    for (int y = p.top; y < p.bottom && y < h; ++y)
      for (int x = p.left; x < p.right && x < w; ++x) texels[(size_t)y * (size_t)w + (size_t)x] = (u8)(k + 1);
    palette[k + 1] = 0x80000000u | (p.rgb & 0xFFFFFF);
    table.push_back({p.name, 8, p.left, p.top, p.right, p.bottom});
  }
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

std::vector<ArcFile> robot_title_files() {
  std::vector<ArcFile> files;
  std::vector<BxxColourPicture> pics;
  for (size_t i = 0; i < sizeof kTitlePictures / sizeof kTitlePictures[0]; ++i) {
    const TitlePicture &t = kTitlePictures[i];
    pics.push_back({t.name, t.left, t.top, t.right, t.bottom, t.rgb});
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

/*
 * Builds scene command text, archives and asset files in memory as byte strings. Small builders
 * each make the files of one kind, and the first scene's list joins them in the order in which its
 * command lines name them. That list can go on a disc as it is or through the archive builder,
 * which keeps its order; a change to the scene's lines therefore needs the same change in the
 * list.
 */
#include "support/scene_files.h"

#include <cstring>

#include "support/anim_data.h"
#include "support/arx_encoder.h"
#include "support/collision_data.h"
#include "support/iso.h"
#include "support/nml_vu1.h"
#include "support/sound_fixture.h"
#include "support/swdm_bank.h"

namespace zt {

namespace {

std::string text_of(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }
// 64 stays 64, and 65 becomes 128.
uint32_t align64(uint32_t n) { return (n + 63) & ~63u; }

// Does not grow the string, which must already reach four bytes past the position.
void put_word(std::string &s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }

ArcFile stored(const std::string &path, const std::string &data, bool packed) {
  return packed ? arc_packed_file(path, data) : ArcFile{path, data};
}

}  // namespace

std::string scene_command_file(const std::vector<std::string> &lines, const std::string &eol) {
  std::string s = "#scn" + eol + "; a scene for tests" + eol;
  for (const std::string &l : lines) s += l + eol;
  return s + "#end" + eol;
}

// Ends are running totals within the data area, with no padding between entries: sizes 10 and 20
// give 10 and 30.
std::string scene_archive(const std::vector<ArcFile> &entries) {
  std::vector<uint32_t> ends;
  std::string data;
  for (const ArcFile &e : entries) {
    data += e.data;
    ends.push_back((uint32_t)data.size());
  }
  return scene_archive_raw(4 * (uint32_t)entries.size(), ends, data);
}

std::string scene_archive_raw(uint32_t header_word, const std::vector<uint32_t> &ends, const std::string &data) {
  // Word 0 divided by 4 is the entry count, and one more word is word 0 itself. 15 entries fill 64
  // bytes exactly; 16 need 68 and move the data to 128.
  const uint32_t start = align64(4 * (header_word / 4 + 1));
  // Sized for the longer of the two, as the list of ends may hold more than word 0 names.
  std::string s(start > 4 * (ends.size() + 1) ? start : 4 * (ends.size() + 1), '\0');
  put_word(s, 0, header_word);
  for (size_t k = 0; k < ends.size(); ++k) put_word(s, 4 + 4 * k, ends[k]);
  // Cuts off ends that run past the boundary, so the data starts where word 0 puts it: word 0 of 4
  // with 20 ends writes 84 bytes and keeps 64.
  s.resize(start, '\0');
  return s + data;
}

std::string plain_joints(int n) {
  Skeleton s;
  s.group_a = (u16)n;
  // The second value is the index of the joint before; joint 0 has none and carries 0, as joint 1
  // does.
  for (int i = 0; i < n; ++i) s.elements.push_back({1, (u16)(i ? i - 1 : 0), {0, 0.1f, 0}});  // type 1: plain
  return text_of(joint_data(s));
}

std::vector<ArcFile> model_files(const std::string &path, const LexModelDesc &model, const std::string &joints,
                                 bool texture) {
  std::vector<ArcFile> files = {{path + ".lex", lex_file(model)}};
  if (texture) files.push_back({path + ".ztx", ztx_file({ZtxImageDesc{16, 16, 0, std::vector<u32>(64, 0x80808080u)}})});
  if (!joints.empty()) files.push_back({path + ".jnt", joints});
  return files;
}

std::string motion_pack(int entries) {
  AnimPack p;
  for (int i = 0; i < entries; ++i) {
    CurveSet set;
    set.duration = set.end = 30;
    set.attrs = {attr_name("SKELETON")};
    set.stream = CurveStream().joint(0, 0).end_joints().data();
    // Entries and attrs are pushed in step, one of each per motion.
    p.entries.push_back(curve_set(set));
    p.attrs.push_back(0);
  }
  return text_of(anim_pack(p));
}

std::vector<ArcFile> sound_bank_files(const std::string &name, uint16_t number) {
  std::vector<uint8_t> swd = sound_fixture_bank(number);
  swdm_put16(swd, 14, number);
  return {{"sound/sed/" + name + ".SWD", text_of(swd)},
          {"sound/sed/" + name + ".SED", text_of(sound_fixture_effects(number))}};
}

ArcFile sequence_file(const std::string &name, uint16_t id) {
  return {"sound/smd/" + name + ".SMD", text_of(sound_fixture_sequence(id))};
}

const float FIRST_MAP_RGBA[4] = {200, 120, 40, 128};

LexModelDesc first_map_model() {
  constexpr uint32_t TRIANGLE_STRIP = 4;
  constexpr float HALF = 40.0f, DEPTH = -20.0f;
  LexModelDesc map = rigid_model(2);
  map.name = "MC_ELS01";
  // The corners are 60 from the origin (40, 40 and 20 along the axes), so a radius of 80 encloses
  // the plate.
  map.radius = 2 * HALF;
  std::vector<NmlVertex> v;
  // Zigzag order for a strip: corners 0, 1, 2 and 1, 2, 3 make the two halves of the square. Going
  // round the edge instead would not fill it.
  const float corners[4][2] = {{-HALF, -HALF}, {HALF, -HALF}, {-HALF, HALF}, {HALF, HALF}};
  for (const auto &c : corners) {
    const float *k = FIRST_MAP_RGBA;
    v.push_back({{c[0], c[1], DEPTH, 1}, {k[0], k[1], k[2], k[3]}, {0, 0, 1, 0}});
  }
  nml_vu1_drawn_part(map.parts[0], v, TRIANGLE_STRIP);
  return map;
}

const float DUMMY_FRONT_RGBA[4] = {40, 200, 220, 128};
const float DUMMY_SIDE_RGBA[4] = {230, 40, 160, 128};

LexModelDesc dummy_model() {
  constexpr uint32_t TRIANGLE_STRIP = 4;
  constexpr float HALF_WIDTH = 0.5f, HALF_DEPTH = 0.2f, HEIGHT = 1.6f;
  // Each panel twice, once in each winding, so that it shows from both sides.
  LexModelDesc dummy = rigid_model(4);
  dummy.name = "char_dummy";
  dummy.radius = HEIGHT;
  // The upper bit of k picks the panel, front or side, and the lower bit its winding.
  for (int k = 0; k < 4; ++k) {
    const bool side = k >= 2;
    const float *c = side ? DUMMY_SIDE_RGBA : DUMMY_FRONT_RGBA, half = side ? HALF_DEPTH : HALF_WIDTH;
    std::vector<NmlVertex> v;
    // Height outside and width inside give the zigzag order that the strip needs.
    for (float y : {-HEIGHT, HEIGHT})
      for (float t : {-1.0f, 1.0f}) {
        // Odd parts run from +half to -half, which mirrors the vertex order and so reverses the
        // winding while covering the same area.
        const float u = (k & 1 ? -t : t) * half;
        v.push_back({{side ? 0 : u, y, side ? u : 0, 1}, {c[0], c[1], c[2], c[3]}, {0, 0, 1, 0}});
      }
    nml_vu1_drawn_part(dummy.parts[k], v, TRIANGLE_STRIP);
  }
  return dummy;
}

std::string first_scene_text() {
  return scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "3 loadact EID_ZOVU_001",
                             "4 loadact CID_NOBODY", "5 loadmot first_walk,3", "loadse ab_walk,first_env,first_bgm+"});
}

std::string second_scene_text() { return scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01"}); }

std::vector<ArcFile> first_scene_files(bool packed) {
  std::vector<ArcFile> files;
  // All files pass through stored(), so packed and plain lists have the same paths and order.
  auto add = [&](const std::vector<ArcFile> &more) {
    for (const ArcFile &f : more) files.push_back(stored(f.path, f.data, packed));
  };
  // The empty joints leave out the map's .jnt file; the enemy and the dummy take the default two
  // joints.
  add(model_files("map/MC_ELS01", first_map_model(), ""));
  files.push_back(stored("map/MC_ELS01.id", els01_collision(), packed));
  LexModelDesc zovu = rigid_model(1);
  zovu.name = "zovu_001";
  add(model_files("enemy/zovu/zovu_001", zovu));
  add(model_files("char/dummy", dummy_model()));
  files.push_back(stored("motion/first_walk.fpk", motion_pack(2), packed));
  add(sound_bank_files("first_env", 0x41));
  add({sequence_file("first_bgm", 0x42)});
  return files;
}

}  // namespace zt

// zorvanel1 headless on the synthetic game disc: the party's unit swings a
// weapon whose two weapon points its attack effect's trail follows; the
// release tables' rows this build lacks (the unit's and the weapon's packs,
// the weapon's model, the unit's motions) come from a test tables file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"
#include "support/battle_data.h"
#include "support/class_pack.h"
#include "support/effect_file.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/lex_model.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/temp_dir.h"
#include "support/ztx.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The effect of technique 3 (the one both sides fight with) on this disc.
constexpr int kTrailEffect = 2151;
// The trail's colour: yellow, drawn half-blended over the arena's black.
constexpr u16 kTrailRgba[4] = {220, 220, 0, 128};
// The swing: the shoulder's third rotation channel turns from kSwingFrom to
// kSwingTo radians over kSwingFrames frames; the weapon's points lie up its
// blade from the hand.
constexpr float kSwingFrom = 1.4f, kSwingTo = -1.4f;
constexpr int kSwingFrames = 30;
constexpr int kTechMotion = 20;  // technique 3's motion number

std::string text(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }

// A skeleton of plain joints, each {parent, translation}, its accessory
// points {point, joint}.
std::string skeleton(const std::vector<std::pair<u16, std::array<float, 3>>> &joints,
                     const std::vector<std::pair<int, int>> &points) {
  zt::Skeleton s;
  s.group_a = (u16)joints.size();
  for (const auto &j : joints) {
    zt::JointElement e = {JNT_PLAIN, j.first};
    for (int k = 0; k < 3; ++k) e.trans[k] = j.second[k];
    s.elements.push_back(e);
  }
  std::vector<u8> acc(4 * (8 + 41), 0xFF);
  for (const auto &p : points) {
    const s32 j = p.second;
    memcpy(&acc[4 * (8 + (size_t)p.first)], &j, 4);
  }
  s.attrs = {zt::attr_raw(4, acc)};
  return text(zt::joint_data(s));
}

std::string model(const char *name) {
  zt::LexModelDesc d = zt::rigid_model(1);
  d.name = name;
  return zt::lex_file(d);
}

// The body: root, the shoulder a unit up, the hand (accessory point 0, where
// hand code 0 holds the weapon) 0.3 along x. The weapon: its grip, weapon
// point 0 at 0.3 and point 1 at 1.5 up its blade (y): the shoulder's turn
// swings the blade through a vertical plane.
std::string body_pack() {
  const std::string joints = skeleton({{0, {0, 0, 0}}, {0, {0, 1, 0}}, {1, {0.3f, 0, 0}}}, {{0, 2}});
  return zt::battle_pack(
      {model("pc1_body"), zt::ztx_file({zt::ZtxImageDesc{}}), joints, model("pc1_face"), skeleton({{0, {0, 0, 0}}}, {})});
}
std::string weapon_pack() {
  const std::string joints = skeleton({{0, {0, 0, 0}}, {0, {0, 0.3f, 0}}, {0, {0, 1.5f, 0}}}, {{0, 1}, {1, 2}});
  return zt::battle_pack({model("wpn19"), zt::ztx_file({zt::ZtxImageDesc{}}), joints, "", ""});
}

// A motion of the body's three joints: the shoulder's third rotation
// channel from `from` to `to` (none when both are 0).
std::vector<u8> arm_motion(float from, float to) {
  zt::CurveStream c;
  c.joint(0, 0).joint(0, 0);
  if (from != 0.0f || to != 0.0f)
    c.joint(0, 0x20).keyed({{0, 0, from}, {0, 65535, to}});
  else
    c.joint(0, 0);
  c.end_joints();
  zt::CurveSet set;
  set.duration = set.end = kSwingFrames;
  set.attrs = {zt::attr_name("SKELETON")};
  set.stream = c.data();
  return zt::curve_set(set);
}

// The body's motion pack: every motion up to the technique's at rest, the
// technique's the swing.
std::string motion_file() {
  zt::AnimPack p;
  for (int m = 1; m <= kTechMotion; ++m) {
    p.entries.push_back(m == kTechMotion ? arm_motion(kSwingFrom, kSwingTo) : arm_motion(0, 0));
    p.attrs.push_back(0);
  }
  return zt::battle_motion(text(zt::anim_pack(p)), zt::motion_event_block({}));
}

// The technique's effect: its one line the hit signal at TECH_EFFECT_HIT,
// its trail table one row from frame 0 between weapon points 0 and 1
// (codes 0x400 and 0x401), living 60 frames, 32 points long, untextured.
std::vector<zt::ArcFile> trail_effect_files() {
  zt::EffectScriptData d = zt::effect_battle_script({});
  std::vector<u16> row = {0, 60, 0, 0, kTrailRgba[0], kTrailRgba[1], kTrailRgba[2], kTrailRgba[3],
                          0x400, 0x401, 32, 2, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const std::vector<u16> end = zt::effect_device_end(18);
  row.insert(row.end(), end.begin(), end.end());
  const u16 trails = d.add(row);
  const u16 table = d.add(zt::effect_table({{(u16)(0x2000 | zt::TECH_EFFECT_HIT)}}, {0, 0, 0, trails}));
  const u16 entry = (u16)d.words.size();
  d.words[zt::EFFECT_ENTRY_AT] = entry;
  d.add({zt::effect_op("EFFECT"), table, zt::effect_op("WAITEFT"), zt::effect_num(0), zt::effect_op("EXIT")});
  std::map<int, std::string> names = zt::effect_disc().names;
  names[kTrailEffect] = "b_trl";
  return {{"tavrosi/seffect.esp", zt::effect_name_pack(names)},
          {"tavrosi/esd/b_trl.esd", zt::effect_file({zt::effect_script("b_trl", 1, d.bytes())})}};
}

// The rows the release program carries: kind 1's pack and motions, weapon
// 19's pack and model.
constexpr const char *kTableRows =
    "pc_pack 1 pc1\n"
    "motion 1 m001\n"
    "wpn_pack 19 wpn19\n"
    "wpn_model 19 0x3105\n";

// The synthetic disc with event 1005: the fixture script FightEvent, a
// battle on map 1 against monster set 1; kind 1 carries weapon 19.
zt::GameDisc trail_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : files)
    if (f.path == "keldrosa/batdat.bin") {
      f.data = zt::keldrosa_batdat();
      zt::set_tech_effect(f.data, 3, kTrailEffect);
    }
  zt::put_files(files, trail_effect_files());
  files.push_back({"keldrosa/pc/pc1.bin", body_pack()});
  files.push_back({"keldrosa/wpn/wpn19.bin", weapon_pack()});
  files.push_back({"keldrosa/mot/m001.bin", motion_file()});
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "FightEvent.class") files.push_back({"scene/FightEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script FightEvent"})});
  return disc;
}

// The trail's pixels of a shot in the arena's middle (the status panels
// left out): yellow, red and green near each other, blue low; and their
// bounding box.
constexpr int X0 = 128, X1 = 383, Y0 = 40, Y1 = 285;
bool trail_colour(const unsigned char *c) { return c[0] >= 50 && c[2] < 24 && std::abs(c[0] - c[1]) <= 12; }
// A shot of the battle's arena: its red wall shows.
bool battle_shot(const zt::Ppm &p) {
  int wall = 0;
  for (int y = 0; y < p.h; y += 4)
    for (int x = 0; x < p.w; x += 4) {
      const unsigned char *c = p.at(x, y);
      wall += c[0] >= 0xE8 && c[1] < 8 && c[2] < 8;
    }
  return wall > 100;
}
Blob trail_pixels(const zt::Ppm &p) {
  Blob b;
  for (int y = Y0; y <= Y1; ++y)
    for (int x = X0; x <= X1; ++x) {
      if (!trail_colour(p.at(x, y))) continue;
      if (b.n++ == 0) b.x0 = b.x1 = x, b.y0 = b.y1 = y;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

// The party's attack swings weapon 19 (technique 3's motion turns the arm
// that holds it through 160 degrees over 30 frames); the attack's effect
// starts a trail between the weapon's two points. In the battle's shots (one
// every 3 frames) the yellow band shows only for a while: it starts as a
// short piece, grows into the swept arc, several times larger, as the swing
// goes on, and shrinks away after it.
TEST(Zorvanel1Battle, TheWeaponEffectsTrailShowsBehindTheSwing) {
  zt::TempDir rows;
  ASSERT_TRUE(zt::write_file(rows / "tables.txt", kTableRows));
  Game g(trail_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_TEST_TABLES", rows / "tables.txt"});
  for (auto &e : g.o.env)
    if (e.first == "ZORV_PC_SHOT_EVERY") e.second = "3";
  const std::string control = g.control;
  std::vector<zt::RunOptions::Signal> s = new_game(control, {"event 1005"});
  // The party's attacks on every new frame file once the battle is set up,
  // up to 150 frames after the foe's fall (or 3,000 after the set-up: the
  // checks then tell).
  zt::RunOptions::Signal end("", 0, SIGTERM);
  auto first = std::make_shared<long>(-1), seen = std::make_shared<long>(-1), felled = std::make_shared<long>(-1);
  auto n = std::make_shared<int>(0);
  end.ready_with_out = [control, first, seen, felled, n](const std::string &err, const std::string &out) {
    const long f = control_frame(control);
    if (err.find("effect: read data/tavrosi/esp/default.esp") == std::string::npos) return false;
    if (*first < 0) *first = f;
    if (*felled < 0 && out.find("** DEAD! ->10 ") != std::string::npos) *felled = f;
    if ((*felled >= 0 && f >= *felled + 150) || f >= *first + 3000) return true;
    if (*felled < 0 && f != *seen) {
      *seen = f;
      append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
    }
    return false;
  };
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "data\\keldrosa\\pc\\pc1.bin",
                                          "data\\keldrosa\\wpn\\wpn19.bin", "** wpnActot=",
                                          "data\\keldrosa\\mot\\m001.bin", "** DEAD! ->10 "}),
            "")
      << r.out;
  EXPECT_NE(r.err.find("effect: reading data/tavrosi/esd/b_trl.esd"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("battle: effect 2151 of unit 1 starts"), std::string::npos) << r.err;
  // The battle's shots: from the first that shows the arena's wall on (the
  // attack dims the arena for a while).
  std::vector<Blob> battle;
  for (const std::string &name : shots_in(g.dir / "shots", "frame_")) {
    zt::Ppm p;
    if (!zt::read_ppm(g.dir / ("shots/" + name), &p) || p.w != 512 || p.h != 448) continue;
    if (!battle.empty() || battle_shot(p)) battle.push_back(trail_pixels(p));
  }
  ASSERT_GE(battle.size(), 30u) << "shots of the battle";
  std::vector<Blob> trail;
  for (const Blob &b : battle)
    if (b.n >= 40) trail.push_back(b);
  std::string told;
  for (const Blob &b : trail)
    told += std::to_string(b.n) + " at " + std::to_string(b.x0) + "-" + std::to_string(b.x1) + " x " +
            std::to_string(b.y0) + "-" + std::to_string(b.y1) + "\n";
  ASSERT_GE(trail.size(), 5u) << "shots of the swing show the trail\n" << told;
  EXPECT_LT(trail.size(), battle.size() / 2) << "and only for a while\n" << told;
  const size_t most = (size_t)(std::max_element(trail.begin(), trail.end(),
                                                [](const Blob &a, const Blob &b) { return a.n < b.n; }) -
                               trail.begin());
  const Blob &start = trail.front(), &widest = trail[most];
  EXPECT_LT(start.n * 3, widest.n) << "a short piece first\n" << told;
  EXPECT_GE(widest.width() * widest.height(), 4 * start.width() * start.height()) << "the swept arc\n" << told;
  EXPECT_TRUE(std::any_of(trail.begin() + (long)most, trail.end(), [&widest](const Blob &b) { return b.n * 2 < widest.n; }))
      << "then it shrinks away\n" << told;
}

}  // namespace

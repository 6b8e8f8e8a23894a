// zorvanel1 headless on the synthetic game disc: the leader run, walked and
// turned from the control file's presses, as the field log tells.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/class_pack.h"
#include "support/collision_data.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/ppm.h"
#include "support/scene_files.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

struct PlayerLine {
  float x, y, z, facing, speed;
  int motion;
};

std::vector<PlayerLine> player_lines(const std::string &err) {
  std::vector<PlayerLine> out;
  const std::regex line(
      "player at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\) facing ([-0-9.]+), speed ([-0-9.]+), motion ([0-9]+)");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stof((*i)[1]), std::stof((*i)[2]), std::stof((*i)[3]), std::stof((*i)[4]), std::stof((*i)[5]),
                   std::stoi((*i)[6])});
  return out;
}

// UP runs the leader to the map's edge, where he stands still though the
// stick stays pushed; UP with R2 walks; the left stick turns him over frames.
TEST(Zorvanel1Player, TheLeaderRunsToTheEdgeWalksWithR2AndTurnsToTheLeftStick) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  const std::string run = ", speed 0.1016, motion 3", walk = ", speed 0.0511, motion 1";
  // Each press holds until the next replaces it.
  std::vector<Signal> s = new_game(control, {"UP/5000"});
  s.push_back(lines_since(mark, run, 3, control, "UP+R2/5000"));
  s.push_back(lines_since(mark, walk, 2, control, "LSLEFT/5000"));
  Signal end = lines_since(mark, ", motion 3", 2, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::vector<PlayerLine> lines = player_lines(err);
  ASSERT_FALSE(lines.empty()) << err;
  const PlayerLine first = lines.front();
  std::vector<PlayerLine> running, walking, turning;
  bool turned = false;
  for (const PlayerLine &l : lines) {
    if (l.motion == 1 && std::fabs(l.speed - 0.0511f) < 1e-4f) walking.push_back(l), turned = true;
    if (l.motion == 3 && !turned && std::fabs(l.speed - 0.1016f) < 1e-4f) running.push_back(l);
    if (l.motion == 3 && turned && l.speed >= 0.1016f) turning.push_back(l);  // the stick at -127 or -128
  }
  ASSERT_GE(running.size(), 3u) << err;
  const PlayerLine &at_edge = running.back();
  EXPECT_GT(std::hypot(at_edge.x - first.x, at_edge.z - first.z), 1.0f) << "UP ran the leader off his place";
  EXPECT_EQ(running[running.size() - 2].x, at_edge.x) << "stopped at the edge with the stick still pushed";
  EXPECT_EQ(running[running.size() - 2].z, at_edge.z);
  EXPECT_EQ(at_edge.y, 0.0f);
  ASSERT_GE(walking.size(), 2u) << "UP with R2 walks at 63.93 x 0.0008\n" << err;
  ASSERT_GE(turning.size(), 2u) << err;
  // A quarter turn from the run's direction to the left stick's.
  float d = std::fmod(std::fabs(turning.back().facing - at_edge.facing), 6.2831853f);
  if (d > 3.14159265f) d = 6.2831853f - d;
  EXPECT_NEAR(d, 3.14159265f / 2, 0.05f) << err;
  EXPECT_GT(std::hypot(turning.back().x - at_edge.x, turning.back().z - at_edge.z), 0.5f) << "and runs that way";
}

// Under a fixed camera the leader's model stands where the field log puts
// him: on the eye's line at the start and once UP has run him to the edge,
// his size changed with the distance; after LSLEFT turned to his side (the
// side panel the larger) and off to the left.
TEST(Zorvanel1Player, TheLeadersModelIsDrawnWhereTheFieldLogPutsItAndTurnsToTheStick) {
  Game g(stage_disc(1008, "LeaderStage"), false);  // the leader the player, a fixed camera
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const Presses keys{control};
  auto mark = std::make_shared<size_t>(0);
  auto shots = [&](const std::string &name) {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) out.push_back(g.dir / ("shots/" + name + std::to_string(i) + ".ppm"));
    return out;
  };
  const std::vector<std::string> start = shots("start"), edge = shots("edge"), turned = shots("turned");
  // Shots a second apart at each place: a loaded host may draw a frame late.
  auto take = [&](std::vector<Signal> &s, const std::string &name, const std::vector<std::string> &paths) {
    for (int i = 0; i < 3; ++i) add(s, keys.shot_later(name + std::to_string(i), paths[i]));
  };
  const std::string field = "field: scene 0x100003f0, map 100, mode 2";
  std::vector<Signal> s = new_game(control, {"event 1008"});
  s.push_back(lines_since(mark, field, 2, control, ""));
  s.back().act = [keys] { keys.from_now(); };
  take(s, "start", start);
  s.push_back(keys.line("UP/5000"));
  s.push_back(lines_since(mark, field, 4, control, ""));
  take(s, "edge", edge);
  s.push_back(keys.line("LSLEFT/5000"));
  s.push_back(lines_since(mark, field, 3, control, ""));
  take(s, "turned", turned);
  Signal end = lines_since(mark, field, 1, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::vector<PlayerLine> lines = player_lines(err);
  ASSERT_FALSE(lines.empty()) << err;
  EXPECT_EQ(lines.front().x, 0.0f) << err;
  float least_z = 0, least_x = 0;
  for (const PlayerLine &l : lines) least_z = std::min(least_z, l.z), least_x = std::min(least_x, l.x);
  EXPECT_LT(least_z, -2.0f) << "UP ran the leader toward the far edge\n" << err;
  EXPECT_LT(least_x, -1.0f) << "LSLEFT ran him to the left\n" << err;

  // The last shot of each place that shows him.
  auto seen = [](const std::vector<std::string> &paths, Blob *front, Blob *side) {
    const std::vector<Blob> f = blobs_in(paths, zt::DUMMY_FRONT_RGBA), k = blobs_in(paths, zt::DUMMY_SIDE_RGBA);
    for (size_t i = f.size(); i-- > 0;)
      if (f[i].n + k[i].n > 50) {
        *front = f[i], *side = k[i];
        return true;
      }
    return false;
  };
  Blob front0, side0, front1, side1, front2, side2;
  ASSERT_TRUE(seen(start, &front0, &side0)) << "no shot shows the leader at the start\n" << err;
  ASSERT_TRUE(seen(edge, &front1, &side1)) << "no shot shows the leader at the edge\n" << err;
  ASSERT_TRUE(seen(turned, &front2, &side2)) << "no shot shows the leader turned\n" << err;
  auto centre = [](const Blob &f, const Blob &k) {
    return k.n ? (std::min(f.x0, k.x0) + std::max(f.x1, k.x1)) / 2 : (f.x0 + f.x1) / 2;
  };
  // At the start and at the edge he stands on the x 0 line, which the
  // fixed eye looks down: centred across; facing along it, the side panel
  // edge-on.
  EXPECT_LT(std::abs(centre(front0, side0) - 256), 12) << err;
  EXPECT_LT(std::abs(centre(front1, side1) - 256), 12) << err;
  EXPECT_GT(front0.n, 10 * side0.n) << err;
  // Run 3 m along it, his distance to the eye changed: his size (about a
  // tenth) and place up the screen with it.
  EXPECT_GT(std::abs(front1.height() - front0.height()), front0.height() / 12) << err;
  EXPECT_GT(std::abs(front1.y0 - front0.y0), 10) << err;
  // Turned a quarter to the left and run that way: the side panel now the
  // larger one, and the model left of the line.
  EXPECT_GT(side2.n, front2.n) << err;
  EXPECT_LT(centre(front2, side2), 256 - 20) << err;
}

// The ladder's own lines in the field log: each state change.
std::vector<int> ladder_states(const std::string &err) {
  std::vector<int> out;
  const std::regex line("field: ladder 0 state ([0-9]+) at ");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) out.push_back(std::stoi((*i)[1]));
  return out;
}

// UP from the entrance comes onto ladder 0's strip: the field log tells
// ladder states 1, 3 and 4 in that order, and the periodic line has the
// climber on the ladder's ground past the strip's end.
TEST(Zorvanel1Player, WalkingOntoTheLadderStripLogsTheLadderStates) {
  zt::GameDisc disc = zt::game1_disc();
  bool replaced = false;
  for (zt::ArcFile &f : disc.archives.at(0).second)
    if (f.path == "map/MC_ELS01.id") f.data = zt::els01_collision(false, true), replaced = true;
  ASSERT_TRUE(replaced);
  Game g(disc, false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  std::vector<Signal> s = new_game(control, {"UP/5000"});
  s.push_back(lines_since(mark, "field: ladder 0 state 4", 1, control, ""));
  Signal end = lines_since(mark, ", ladder 4, camera", 1, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::vector<int> want = {1, 3, 4};
  EXPECT_EQ(ladder_states(err), want) << err;
  const std::regex on("player at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\)[^\n]*ground 0x00100000, ladder 4,");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, on)) << err;
  EXPECT_NEAR(std::stof(m[1]), 0.0f, 1e-3f) << "centred on the strip";
  EXPECT_NEAR(std::stof(m[2]), -4.4f, 2e-3f) << "0.4 past the strip's end";
}

// The leader starts on a conveyor toward -z: the pad untouched, he is
// carried onto the slow ground beyond it and stands there;
// UP then walks him (slow ground cannot run) up to the map's edge.
TEST(Zorvanel1Player, TheConveyorCarriesTheLeaderOntoSlowGroundWhereHeOnlyWalks) {
  zt::GameDisc disc = zt::game1_disc();
  bool replaced = false;
  for (zt::ArcFile &f : disc.archives.at(0).second)
    if (f.path == "map/MC_ELS01.id") f.data = zt::els01_collision(false, false, true), replaced = true;
  ASSERT_TRUE(replaced);
  Game g(disc, false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  const std::string slow = "ground 0x00000010", walk = ", speed 0.0767, motion 1";
  std::vector<Signal> s = new_game(control, {});
  s.push_back(lines_since(mark, slow, 2, control, "UP/5000"));
  Signal end = lines_since(mark, walk, 3, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::regex line("player at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\) facing [-0-9.]+, speed ([-0-9.]+), motion "
                        "([0-9]+), ground 0x([0-9a-f]+)");
  struct Seen {
    float x, z, speed;
    int motion;
    unsigned ground;
  };
  std::vector<Seen> seen;
  for (std::sregex_iterator i(err.begin(), err.end(), line), e; i != e; ++i)
    seen.push_back({std::stof((*i)[1]), std::stof((*i)[2]), std::stof((*i)[3]), std::stoi((*i)[4]),
                    (unsigned)std::stoul((*i)[5], nullptr, 16)});
  ASSERT_FALSE(seen.empty()) << err;
  // Standing, carried from the origin to just past the conveyor's end at
  // -1: less than one frame's push (0.1024) beyond it.
  auto first_slow = std::find_if(seen.begin(), seen.end(), [](const Seen &l) { return l.ground == 0x10; });
  ASSERT_NE(first_slow, seen.end()) << err;
  EXPECT_EQ(first_slow->speed, 0.0f);
  EXPECT_EQ(first_slow->motion, 0);
  EXPECT_LT(first_slow->z, -1.0f);
  EXPECT_GT(first_slow->z, -1.0f - 0.1025f);
  EXPECT_EQ(first_slow->x, 0.0f) << "the push is along -z only";
  for (auto l = seen.begin(); l != first_slow; ++l) EXPECT_EQ(l->motion, 0) << "no pad before UP";
  // UP: walking at 95.9 x 0.0008, never running, up to the edge at -4.
  int walking = 0;
  for (auto l = first_slow; l != seen.end(); ++l) {
    EXPECT_NE(l->motion, 3) << "slow ground cannot run";
    EXPECT_GE(l->z, -4.0f);
    walking += l->motion == 1;
  }
  EXPECT_GE(walking, 3);
  EXPECT_LT(seen.back().z, -3.8f) << err;
}

}  // namespace

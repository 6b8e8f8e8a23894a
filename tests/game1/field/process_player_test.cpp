// zorvanel1 headless on the synthetic game disc: the leader run, walked and
// turned from the control file's presses, as the field log tells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/collision_data.h"
#include "support/game1_disc.h"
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

}  // namespace

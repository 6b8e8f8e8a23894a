// zorvanel1 headless on the synthetic game disc: an event scene's script
// places a field enemy, which pauses and walks its route point to point.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with the script machine's packs and event 1005, whose
// scene runs the script EnemyEvent.
zt::GameDisc enemy_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "EnemyEvent.class") files.push_back({"scene/EnemyEvent.evt", zt::pdb_pack({f})});
  files.push_back(
      {"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script EnemyEvent"})});
  return disc;
}

struct Sample {
  int state;
  float x, z;
};

// The field log's samples of the enemy in `slot` (one standing still is
// said again and again, which the log folds).
std::vector<Sample> samples(const std::string &folded) {
  const std::string err = zt::unfold(folded);
  std::vector<Sample> out;
  const std::regex line(", enemy [0-9]+ state ([0-9]+) at \\((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\\)");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stoi((*i)[1]), std::stof((*i)[2]), std::stof((*i)[4])});
  return out;
}

TEST(Zorvanel1Enemy, AScriptedEnemyPausesThenWalksItsRoutePointToPoint) {
  Game g(enemy_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1005"});
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  // Thirteen samples, or the event's field long enough without them.
  s.back().ready = [](const std::string &err) {
    return samples(err).size() >= 13 || zt::times_said(err, "field: scene 0x100003ed") >= 20;
  };
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<Sample> seen = samples(r.err);
  ASSERT_GE(seen.size(), 13u) << r.err;
  std::string trail;
  for (const Sample &p : seen) trail += std::to_string(p.state) + "@" + std::to_string(p.x) + "," + std::to_string(p.z) + " ";
  SCOPED_TRACE(trail);
  const float route[4][2] = {{-2, -2}, {2, -2}, {2, 1}, {-2, 1}};
  // Where each pause stood: at route points (a pause begins as the
  // route reaches the point, the enemy one step of 0.25 short of it), in
  // the route's order.
  std::vector<int> pauses;
  for (const Sample &p : seen) {
    if (p.state != 1) continue;
    int at = -1;
    for (int i = 0; i < 4; ++i)
      if (fabsf(p.x - route[i][0]) + fabsf(p.z - route[i][1]) <= 0.251f) at = i;
    ASSERT_GE(at, 0) << "a pause off the route's points: " << p.x << ", " << p.z;
    if (pauses.empty() || pauses.back() != at) pauses.push_back(at);
  }
  EXPECT_EQ(seen.front().state, 1) << "the enemy pauses first";
  ASSERT_GE(pauses.size(), 5u) << "the whole route and on";
  for (size_t i = 1; i < pauses.size(); ++i) EXPECT_EQ(pauses[i], (pauses[i - 1] + 1) % 4) << "point to point";
  // Between pauses the enemy walks the legs, on the square's sides.
  for (const Sample &p : seen) {
    if (p.state != 4) continue;
    const bool on_side = fabsf(p.z + 2) < 0.01f || fabsf(p.z - 1) < 0.01f || fabsf(p.x - 2) < 0.01f ||
                         fabsf(p.x + 2) < 0.01f;
    EXPECT_TRUE(on_side) << p.x << ", " << p.z;
  }
}

}  // namespace

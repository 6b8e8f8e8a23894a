// zorvanel1 headless on the synthetic game disc: a stage script places a
// crate; the leader, run into it, slides along it and never
// enters it, as the field log tells.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

// The synthetic disc with the script packs and event 1007, which loads the
// first map under the stage script CrateStage.
zt::GameDisc crate_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "CrateStage.class") files.push_back({"scene/CrateStage.evt", zt::pdb_pack({f})});
  files.push_back(
      {"scene/ev1007.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script CrateStage"})});
  return disc;
}

struct At {
  float x, z;
};

std::vector<At> player_at(const std::string &err) {
  std::vector<At> out;
  const std::regex line("player at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stof((*i)[1]), std::stof((*i)[3])});
  return out;
}

TEST(Zorvanel1Crate, TheLeaderRunIntoTheScriptedCrateSlidesAlongItAndNeverEntersIt) {
  Game g(crate_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  std::vector<zt::RunOptions::Signal> s = new_game(control, {"event 1007"});
  // Once the stage's field runs (the crate placed), UP runs the leader.
  s.push_back(lines_since(mark, "field: scene 0x100003ef, map 100, mode 2", 1, control, "UP/5000"));
  zt::RunOptions::Signal end = lines_since(mark, "field: scene 0x100003ef, map 100, mode 2", 8, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<At> seen = player_at(zt::unfold(r.err));  // a place said again is a sample too
  ASSERT_GE(seen.size(), 10u) << r.err;
  // The crate's frame: centre (0, -2), long axis turned 30 degrees.
  const float c = std::cos(0.5235988f), sn = std::sin(0.5235988f);
  auto local = [&](const At &p) {
    const float dx = p.x, dz = p.z + 2;
    return At{dx * c - dz * sn, dx * sn + dz * c};  // along the long axis, across it
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    const At l = local(seen[i]);
    const bool inside = std::fabs(l.x) < 1.5f && std::fabs(l.z) < 0.3f;
    EXPECT_FALSE(inside) << "sample " << i << ": " << seen[i].x << ", " << seen[i].z;
  }
  // Run straight up from x 0, the leader ends past the crate and off to
  // its side: it slid along the crate to its end.
  const At last = seen.back();
  EXPECT_LT(last.z, -2.5f) << "past the crate";
  EXPECT_GT(std::fabs(last.x), 1.0f) << "slid sideways along it";
}

}  // namespace

// zorvanel1 headless on the synthetic game disc: the player walked across
// a camera-area boundary, the field log telling the camera's definition
// and mode on each side.
#include <gtest/gtest.h>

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

// The synthetic disc with camera areas on the first map and event 1006,
// which loads that map under the stage script CameraAreaStage (definition
// 1 a fixed camera).
zt::GameDisc camera_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  bool replaced = false;
  for (zt::ArcFile &f : files)
    if (f.path == "map/MC_ELS01.id") f.data = zt::els01_collision(true), replaced = true;
  EXPECT_TRUE(replaced);
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "CameraAreaStage.class") files.push_back({"scene/CameraAreaStage.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1006.txt",
                   zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script CameraAreaStage"})});
  return disc;
}

struct CameraLine {
  int number, mode;
  float z;
};

std::vector<CameraLine> camera_lines(const std::string &err) {
  std::vector<CameraLine> out;
  const std::regex line("field: scene 0x100003ee, map 100, mode 2, [^\n]*player at \\([-0-9.]+, [-0-9.]+, ([-0-9.]+)\\)"
                        "[^\n]*, camera ([0-9]+) mode ([0-9]+) mesh");
  for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i)
    out.push_back({std::stoi((*i)[2]), std::stoi((*i)[3]), std::stof((*i)[1])});
  return out;
}

// From the map's middle (camera 2, the follow view) UP runs the leader
// into camera 1's area below z -2 (fixed, mode 4), DOWN back.
TEST(Zorvanel1Camera, WalkingAcrossACameraAreaBoundaryChangesTheCameraAndBack) {
  Game g(camera_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const Presses keys{control};
  auto mark = std::make_shared<size_t>(0);
  auto shot = [&](const std::string &name) { return g.dir / ("shots/" + name + ".ppm"); };
  std::vector<std::string> fixed_shots, follow_shots;
  for (int i = 0; i < 3; ++i) {
    fixed_shots.push_back(shot("fixed" + std::to_string(i)));
    follow_shots.push_back(shot("follow" + std::to_string(i)));
  }
  std::vector<Signal> s = new_game(control, {"event 1006"});
  s.push_back(lines_since(mark, "field: scene 0x100003ee, map 100, mode 2", 1, control, "UP/5000"));
  s.push_back(lines_since(mark, ", camera 1 mode 4", 1, control, ""));
  // Shots a second apart in each view: a loaded host may draw a frame late.
  s.back().act = [keys] { keys.from_now(); };
  for (int i = 0; i < 3; ++i) add(s, keys.shot_later("fixed" + std::to_string(i), fixed_shots[i]));
  s.push_back(keys.line("DOWN/5000"));
  s.push_back(lines_since(mark, ", camera 2 mode 3", 1, control, ""));
  s.back().act = [keys] { keys.from_now(); };
  for (int i = 0; i < 3; ++i) add(s, keys.shot_later("follow" + std::to_string(i), follow_shots[i]));
  Signal end = lines_since(mark, ", camera 2 mode 3", 1, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  const std::vector<CameraLine> lines = camera_lines(err);
  ASSERT_FALSE(lines.empty()) << err;
  EXPECT_EQ(lines.front().number, 2) << "the map's middle";
  EXPECT_EQ(lines.front().mode, 3) << "definition 2 is the follow view";
  EXPECT_GE(lines.front().z, -2.0f);
  size_t fixed = 0;
  while (fixed < lines.size() && lines[fixed].number == 2) ++fixed;
  ASSERT_LT(fixed, lines.size()) << err;
  EXPECT_EQ(lines[fixed].number, 1) << err;
  EXPECT_EQ(lines[fixed].mode, 4) << "definition 1 is the stage script's fixed camera";
  EXPECT_LT(lines[fixed].z, -2.0f);
  size_t back = fixed;
  while (back < lines.size() && lines[back].number == 1) {
    EXPECT_EQ(lines[back].mode, 4);
    EXPECT_LT(lines[back].z, -2.0f) << "camera 1 only on its own area";
    ++back;
  }
  ASSERT_LT(back, lines.size()) << "walking back comes to camera 2 again\n" << err;
  EXPECT_EQ(lines[back].number, 2);
  EXPECT_EQ(lines[back].mode, 3);
  EXPECT_GE(lines[back].z, -2.0f);

  // The fixed eye stands some 12 m off on the x 0 line: the leader small and
  // centred across; the follow view's eye close behind him: large.
  const std::vector<Blob> fixed_views = blobs_in(fixed_shots, zt::DUMMY_FRONT_RGBA);
  const std::vector<Blob> follow_views = blobs_in(follow_shots, zt::DUMMY_FRONT_RGBA);
  int small = 0, large = 0;
  for (const Blob &b : fixed_views)
    if (b.n > 100 && b.width() < 60 && std::abs((b.x0 + b.x1) / 2 - 256) < 12) ++small;
  for (const Blob &b : follow_views)
    if (b.width() > 150) ++large;
  EXPECT_GT(small, 0) << "no shot in camera 1's area shows the fixed view of the leader\n" << err;
  EXPECT_GT(large, 0) << "no shot back on camera 2 shows the follow view of the leader\n" << err;
}

}  // namespace

// zorvanel1 headless on the synthetic game disc: an event script's mini
// game 12 is the robot game; its title cycle reads the databases, exit at
// the title (DOWN three times, CIRCLE) leaves, the field's overlay is back
// and the event's field goes on; one player against the CPU gets the set-up,
// the round's calls and the battle's displays, loses idle to the CPU and
// leaves from the title again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/robot_files.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "support/ppm.h"
#include "tests/game1/field/zorvanel1_rig.h"
#include "tests/game1/robot/battle_rig.h"

namespace {

using namespace zorvanel1_rig;

constexpr int kEvent = 1009;

zt::GameDisc robot_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "RobotEvent.class") files.push_back({"scene/RobotEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev" + std::to_string(kEvent) + ".txt",
                   zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", "script RobotEvent"})});
  files.push_back(zt::robot_file("rg_robot_spec.info", "character vx01 %\ncharacter ag05 %\ncharacter vx02 %\n"));
  files.push_back(zt::robot_file("title.npr", zt::nlnk_pack({{"title.ztx", "T"}})));
  for (const zt::ArcFile &t : zt::robot_title_files()) files.push_back(t);
  return disc;
}

std::string event_line(int mode) {
  char hex[16];
  snprintf(hex, sizeof hex, "%x", 0x10000000 + kEvent);
  return "field: scene 0x" + std::string(hex) + ", map 100, mode " + std::to_string(mode);
}

TEST(Zorvanel1Robot, AScriptsRobotGameRunsItsTitleAndLeavesToTheField) {
  Game g(robot_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event " + std::to_string(kEvent)});
  s.push_back(zt::RunOptions::Signal("robot: title cycle 0", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "DOWN", "robot: title cursor 1"));
  s.push_back(until(keys, "DOWN", "robot: title cursor 2"));
  s.push_back(until(keys, "DOWN", "robot: title cursor 3"));
  s.push_back(until(keys, "CIRCLE", "robot: title result 5"));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  s.back().ready = [](const std::string &err) {
    const size_t left = err.find("robot: leaving");
    return left != std::string::npos && err.find(event_line(2), err.find("overlay OV01", left)) != std::string::npos;
  };
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {"overlay OV12", "robot: start", "robot: title cycle 0",
                                          "robot: databases read: 3 robots", "robot: title result 5",
                                          "robot: leaving", "overlay OV01"}),
            "")
      << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "robot: title cycle"), 1u);
  const size_t back = r.err.find("overlay OV01", r.err.find("robot: leaving"));
  EXPECT_NE(r.err.find(event_line(2), back), std::string::npos) << "the event's field goes on";
}

// The disc for a battle: the title's, with both fixture robots, their gun,
// the stages, cameras, battle packs and the selection screen's files.
zt::GameDisc battle_disc() {
  zt::GameDisc disc = robot_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  std::vector<zt::ArcFile> add = robot_rig::battle_files();
  for (const zt::ArcFile &f : zt::robot_select_files()) add.push_back(f);
  add.push_back(zt::robot_floor_file());
  for (const zt::ArcFile &f : add) {
    bool replaced = false;
    for (zt::ArcFile &have : files)
      if (have.path == f.path) have = f, replaced = true;
    if (!replaced) files.push_back(f);
  }
  return disc;
}

TEST(Zorvanel1Robot, OnePlayerAgainstTheCpuLosesIdleAndLeavesFromTheTitle) {
  Game g(battle_disc(), false);
  g.o.timeout_ms = 540000;  // two fought rounds; see tests/long_guards.cmake
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_TRACE", "1"});
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event " + std::to_string(kEvent)});
  s.push_back(zt::RunOptions::Signal("robot: title cycle 0", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "CIRCLE", "robot: title result 1"));
  s.push_back(until(keys, "CIRCLE", "robot: side 1 selection 1", 1, "robot: mode single player"));
  const std::string round_shot = g.dir / "shots/round1.ppm", hud_shot = g.dir / "shots/hud.ppm";
  add(s, keys.shot("round1", round_shot, "robot: round 1 drawn"));
  add(s, keys.shot("hud", hud_shot, "robot: FIGHT"));
  // Left idle, the pad loses both rounds to the CPU; back at the title, exit.
  s.push_back(zt::RunOptions::Signal("robot: title cycle 1", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "DOWN", "robot: title cursor 1", 2));
  s.push_back(until(keys, "DOWN", "robot: title cursor 2", 2));
  s.push_back(until(keys, "DOWN", "robot: title cursor 3", 1));
  s.push_back(until(keys, "CIRCLE", "robot: title result 5"));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  s.back().ready = [](const std::string &err) {
    const size_t left = err.find("robot: leaving");
    return left != std::string::npos && err.find(event_line(2), err.find("overlay OV01", left)) != std::string::npos;
  };
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {"robot: title result 1", "robot: mode single player",
                                          "robot: side 1 selection 1", "robot: enemy lev 1000",
                                          "robot: match on BG_TOWN", "robot: ROUND 1", "robot: READY",
                                          "robot: FIGHT", "robot: YOU LOSE", "robot: ROUND 2", "robot: YOU LOSE",
                                          "robot: GAME OVER", "robot: title cycle 1", "robot: title result 5",
                                          "robot: leaving", "overlay OV01"}),
            "")
      << r.err;
  zt::Ppm round, hud;
  ASSERT_TRUE(zt::read_ppm(round_shot, &round));
  ASSERT_TRUE(zt::read_ppm(hud_shot, &hud));
  // The call's band across the left half at y 153, the board along the top
  // with both life bars (white), the weapon panel along the bottom.
  auto lit = [](const zt::Ppm &p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < p.h; ++y)
      for (int x = x0; x < x1 && x < p.w; ++x) n += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2] > 60;
    return n;
  };
  const float white[4] = {255, 255, 255, 255};
  for (const zt::Ppm *p : {&round, &hud}) {
    EXPECT_GT(lit(*p, 0, 160, 200, 210), 5000) << "the call";
    EXPECT_GT(lit(*p, 0, 0, 512, 70), 20000) << "the top board";
    const Blob bars = blob_of(*p, white, 0, 0, 511, 70);
    EXPECT_GT(bars.n, 3000) << "the life bars";
    EXPECT_GT(lit(*p, 0, 360, 350, 440), 10000) << "the weapon panel";
  }
  const bool first_level = r.err.find("robot: player 2 'ag02'") != std::string::npos ||
                           r.err.find("robot: player 2 'vx01'") != std::string::npos;
  EXPECT_TRUE(first_level) << "the opponent is character 0 or 5";
  EXPECT_EQ(zt::occurrences(r.err, "robot: YOU WIN"), 0u) << "the idle pad wins nothing";
  EXPECT_NE(r.err.find("robot: round decided a after"), std::string::npos) << "by the CPU's knock-out";
  const size_t back = r.err.find("overlay OV01", r.err.find("robot: leaving"));
  EXPECT_NE(r.err.find(event_line(2), back), std::string::npos) << "the event's field goes on";
}

}  // namespace

// zorvanel1 headless on the synthetic game disc: an event script's mini
// game 12 is the robot game; its title cycle reads the databases, exit at
// the title (DOWN three times, CIRCLE) leaves, the field's overlay is back
// and the event's field goes on; one player against the CPU gets the set-up,
// the round's calls and the battle's displays, loses idle to the CPU and
// leaves from the title again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/ppm.h"
#include "support/robot_files.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "tests/game1/field/zorvanel1_rig.h"
#include "tests/game1/robot/battle_rig.h"

namespace {

using namespace zorvanel1_rig;

constexpr int kEvent = 1009;

zt::GameDisc robot_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  add_event_scene(files, kEvent, "RobotEvent");
  for (const zt::ArcFile &f : zt::robot_entry_files()) files.push_back(f);
  return disc;
}

std::string event_line(int mode) {
  char hex[16];
  snprintf(hex, sizeof hex, "%x", 0x10000000 + kEvent);
  return "field: scene 0x" + std::string(hex) + ", map 100, mode " + std::to_string(mode);
}

// Back at the title for its `cycle`th time: exit (DOWN three times, then
// CIRCLE), and the end once the robot game has left and the event's field
// goes on. `times[k]`: how often cursor position k + 1 has been logged by
// then, counting this walk.
void leave_from_title(std::vector<zt::RunOptions::Signal> &s, const Presses &keys, int cycle,
                      const int (&times)[3] = {1, 1, 1}) {
  s.push_back(zt::RunOptions::Signal("robot: title cycle " + std::to_string(cycle), 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  for (int k = 0; k < 3; ++k) s.push_back(until(keys, "DOWN", "robot: title cursor " + std::to_string(k + 1), times[k]));
  s.push_back(until(keys, "CIRCLE", "robot: title result 5"));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  s.back().ready = [](const std::string &err) {
    const size_t left = err.find("robot: leaving");
    return left != std::string::npos && err.find(event_line(2), err.find("overlay OV01", left)) != std::string::npos;
  };
}

TEST(Zorvanel1Robot, AScriptsRobotGameRunsItsTitleAndLeavesToTheField) {
  Game g(robot_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event " + std::to_string(kEvent)});
  leave_from_title(s, keys, 0);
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

// ---- Through the selection screen: the robot page (the robot under the
// cursor), the weapon page (its tabs and the preview robot beside them) and
// the confirmation choose character 0 for the match; then the whole road
// through a match back to the field.

// The robot game's disc with the selection screen's pack and lists and the
// first robot's model and preview floor.
zt::GameDisc select_disc() {
  zt::GameDisc disc = robot_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (const std::vector<zt::ArcFile> &more :
       {zt::robot_select_files(), zt::robot_actor_files(), std::vector<zt::ArcFile>{zt::robot_floor_file()}})
    files.insert(files.end(), more.begin(), more.end());
  return disc;
}

void add(std::vector<zt::RunOptions::Signal> &s, const std::vector<zt::RunOptions::Signal> &more) {
  s.insert(s.end(), more.begin(), more.end());
}

// The shot's colour at screen point (x, y) of the 512 x 448 robot screen.
unsigned shot_rgb(const zt::Ppm &p, int x, int y) {
  const unsigned char *c = p.at(x * p.w / 512, y * p.h / 448);
  return (unsigned)c[0] | (unsigned)c[1] << 8 | (unsigned)c[2] << 16;
}
bool like(unsigned rgb, unsigned colour) {
  for (int k = 0; k < 3; ++k) {
    const unsigned c = rgb >> (8 * k) & 0xFF, want = colour >> (8 * k) & 0xFF;
    if (want ? c < 0xA0 : c >= 0x30) return false;
  }
  return true;
}

// Red (the preview robot's hand and floor) in the screen's right half, in
// the band where the robot stands.
int red_right(const zt::Ppm &p) {
  int n = 0;
  for (int y = 150; y < 360; y += 3)
    for (int x = 256; x < 512; x += 2) n += like(shot_rgb(p, x, y), 0x0000FF);
  return n;
}

TEST(Zorvanel1RobotSelect, TheSelectionScreenChoosesTheFirstRobotForTheMatch) {
  Game g(select_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string robots = g.dir / "shots/robots.ppm", weapons = g.dir / "shots/weapons.ppm";
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event " + std::to_string(kEvent)});
  s.push_back(zt::RunOptions::Signal("robot: title cycle 0", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "CIRCLE", "robot: selection robot page"));
  // Two frame-file writes into the page.
  s.push_back(zt::RunOptions::Signal("robot: selection robot page", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  add(s, keys.shot_later("robots", robots));
  s.push_back(until(keys, "CIRCLE", "robot: selection weapon page"));
  add(s, keys.shot_later("weapons", weapons));
  // The preview streams its robot's files one read a frame and fades it in:
  // the shot is taken again until the robot shows (a loaded host reads
  // slowly; after twenty tries the checks below tell).
  const std::string control = g.control;
  s.push_back(again(
      control,
      [weapons](const std::string &) {
        zt::Ppm p;
        return zt::read_ppm(weapons, &p) && red_right(p) > 0;
      },
      [control, weapons] {
        unlink(weapons.c_str());
        append(control, "shot weapons");
      }));
  s.push_back(Presses::taken(weapons));
  s.push_back(until(keys, "CIRCLE", "robot: selection confirmation"));
  s.push_back(until(keys, "CIRCLE", "robot: side 1 selection 1"));
  s.push_back(zt::RunOptions::Signal("robot: stage BG_TOWN", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {"robot: title result 1", "robot: mode single player",
                                          "robot: selection robot page", "robot: selection weapon page, character 0",
                                          "robot: selection confirmation", "robot: side 1 selection 1",
                                          "robot: stage BG_TOWN level 0"}),
            "")
      << r.err;
  EXPECT_NE(r.err.find("player 1 'vx01'"), std::string::npos) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "robot: selection robot page"), 1u) << "no slide back";

  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(robots, &a));
  ASSERT_TRUE(zt::read_ppm(weapons, &b));
  EXPECT_TRUE(like(shot_rgb(a, 145, 92), 0x0000FF)) << std::hex << shot_rgb(a, 145, 92) << ": the lit mark";
  EXPECT_TRUE(like(shot_rgb(a, 80, 92), 0xFFFFFF)) << std::hex << shot_rgb(a, 80, 92) << ": its plate";
  EXPECT_TRUE(like(shot_rgb(a, 220, 12), 0xFFFFFF)) << "the robot page's title";
  EXPECT_GT(red_right(b), 0) << "the preview robot beside the weapon list";
  EXPECT_TRUE(like(shot_rgb(b, 310, 108), 0xFFFFFF)) << std::hex << shot_rgb(b, 310, 108) << ": the left arm's tab";
  EXPECT_TRUE(like(shot_rgb(b, 262, 110), 0x00FF00)) << std::hex << shot_rgb(b, 262, 110) << ": the tab arrow";
  EXPECT_FALSE(like(shot_rgb(b, 80, 92), 0xFFFFFF)) << "the robot list slid away";
}

// The battle's files on the same disc: the fixture robots (the opponent at
// level 0 is character 0 or 5: character 5 a copy of the first), the
// stages, cameras and display packs, and guns for the right arm and the
// back whose strong shots end a round in seconds.
zt::GameDisc match_disc() {
  zt::GameDisc disc = select_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (const zt::ArcFile &f : robot_rig::battle_files()) {
    if (f.path.find("rg_robot_spec.info") != std::string::npos || f.path.find("rg_weapon.info") != std::string::npos ||
        f.path.find("rg_shot.info") != std::string::npos)
      continue;
    files.push_back(f);
    std::string copy = f.path;
    for (const auto &[from, to] : {std::pair<std::string, std::string>{"robo/vx/vx_01", "robo/ag/ag_02"},
                                   {"vx01_all.fpk", "ag02_all.fpk"}})
      if (copy.find(from) != std::string::npos) files.push_back({copy.replace(copy.find(from), from.size(), to), f.data});
  }
  for (zt::ArcFile &f : files)
    if (f.path.find("rg_robot_spec.info") != std::string::npos)
      f.data = "character vx01 life 100 sude UNARMED %\ncharacter ag04 life 100 sude UNARMED %\n"
               "character ag02 life 100 sude UNARMED %\n";
  // The robots' red hands 3 wide, so the opponent's shows beside the
  // lock-on marker across the stage.
  zt::LexModelDesc hand = zt::rigid_model(1);
  static const f32 kRed[4] = {255, 0, 0, 128};
  zt::nml_vu1_quad_part(hand.parts[0], -1.5f, 1.5f, -1.5f, 1.5f, 0.0f, kRed);
  const std::string lex = zt::lex_file(hand);
  for (zt::ArcFile &f : files)
    for (const char *model : {"robo/vx/vx_01.lex", "robo/ag/ag_02.lex", "robo/ag/ag_04.lex"})
      if (f.path.size() >= strlen(model) && f.path.compare(f.path.size() - strlen(model), std::string::npos, model) == 0)
        f.data = lex;
  // Every slot has a weapon, so the opponent is armed in all three.
  files.push_back(zt::robot_file("rg_shot.info", "normal bullet damage 40 life 4 spd 60 %\n"));
  files.push_back(zt::robot_file("rg_weapon.info",
                                 "sudetype UNARMED use vx01 ag02 ag04 . equip ooo-xx-ooo damage 5 default 1wa\n"
                                 "shottype GUN use vx01 ag02 ag04 . equip xxx-xx-ooo shot bullet num inf busy 0.2 "
                                 "model wp_01 default 1wa\n"
                                 "shottype PACK use vx01 ag02 ag04 . equip xxx-oo-xxx shot bullet num inf busy 0.2 "
                                 "default 1wa\n"));
  return disc;
}

// The whole road: the event's robot game, one player against the computer,
// the first robot and its default weapons chosen and confirmed on the
// selection screen, the rounds called and fought (the computer shooting
// the idle pad down), the results and GAME OVER, back at the title its exit,
// and the field goes on.
// For RunOptions::watch: while a round is fought, the pad walks forward
// and fires the back gun (both shoulders at once), a few presses a round,
// too few to win it.
std::function<void(const std::string &, const std::string &)> fire_in_fights(const std::string &control) {
  struct Seen {
    long last = -1000;  // the frame of the last press
    size_t read = 0;    // the log looked through so far, whole lines
    bool fighting = false;
    int presses = 0;  // in this round: each one shot
  };
  auto seen = std::make_shared<Seen>();
  return [control, seen](const std::string &err, const std::string &) {
    for_new_lines(err, &seen->read, [&](std::string_view line) {
      if (line.find("robot: FIGHT") != std::string_view::npos) seen->fighting = true, seen->presses = 0;
      if (line.find("robot: round decided") != std::string_view::npos) seen->fighting = false;
    });
    if (!seen->fighting || seen->presses >= 2) return;  // three hits of its gun knock out
    const long frame = control_frame(control);
    if (frame < seen->last + 20) return;
    seen->last = frame;
    ++seen->presses;
    append(control, "UP+L1+R1/12");
  };
}

TEST(Zorvanel1RobotSelect, OnePlayerChoosesHisRobotFightsTheComputerAndIsBackOnTheField) {
  Game g(match_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_TRACE", "1"});  // the set-up's dump
  g.o.timeout_ms = 1200000;  // a hang guard: two rounds and two title cycles on a loaded 2-core host
  const std::string fight = g.dir / "shots/fight.ppm";
  const Presses keys{g.control};
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event " + std::to_string(kEvent)});
  s.push_back(zt::RunOptions::Signal("robot: title cycle 0", 0, 0));
  s.back().act = [keys] { keys.from_now(); };
  s.push_back(until(keys, "CIRCLE", "robot: selection robot page"));
  s.push_back(until(keys, "CIRCLE", "robot: selection weapon page"));
  s.push_back(until(keys, "CIRCLE", "robot: selection confirmation"));
  s.push_back(until(keys, "CIRCLE", "robot: side 1 selection 1"));
  add(s, keys.shot("fight", fight, "robot: FIGHT"));
  leave_from_title(s, keys, 1);
  g.o.signals = s;
  g.o.watch = fire_in_fights(g.control);
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.err, {"robot: title result 1", "robot: selection robot page",
                                          "robot: selection weapon page, character 0", "robot: selection confirmation",
                                          "robot: side 1 selection 1", "robot: stage BG_TOWN level 0",
                                          "robot: ROUND 1", "robot: READY", "robot: FIGHT", "robot: YOU LOSE",
                                          "robot: GAME OVER", "robot: title cycle 1", "robot: title result 5",
                                          "robot: leaving", "overlay OV01"}),
            "")
      << r.err;
  const size_t stage = r.err.find("robot: stage BG_TOWN level");
  ASSERT_NE(stage, std::string::npos) << r.err;
  const std::string setup = r.err.substr(stage, r.err.find('\n', stage) - stage);
  EXPECT_NE(setup.find("player 1 'vx01'"), std::string::npos) << setup;
  // The set-up's dump: side 1 carries the weapons confirmed on the screen,
  // each slot's first (bare hands on both arms, the pack on the back).
  const size_t side1 = r.err.find("robot: player 1 'vx01'\n");
  ASSERT_NE(side1, std::string::npos) << r.err;
  const std::string dump = r.err.substr(side1, r.err.find("robot: player 2", side1) - side1);
  EXPECT_EQ(zt::missing_in_order(dump, {"robot: weapon left  'UNARMED'", "robot: weapon right 'UNARMED'",
                                         "robot: weapon back  'PACK'"}),
            "")
      << dump;
  EXPECT_EQ(zt::occurrences(r.err, "robot: side 1 selection"), 1u);
  const size_t back = r.err.find("overlay OV01", r.err.find("robot: leaving"));
  EXPECT_NE(r.err.find(event_line(2), back), std::string::npos) << "the event's field goes on";
  // Both rounds end by the computer's knock-out of the idle pad (result 0xa).
  EXPECT_EQ(zt::occurrences(r.err, "robot: round decided a after"), 2u) << r.err;
  EXPECT_EQ(zt::occurrences(r.err, "robot: YOU LOSE"), 2u);
  // Both robots fire, and each takes hits, within the fights.
  const size_t fought = r.err.find("robot: FIGHT"), over = r.err.find("robot: GAME OVER");
  ASSERT_NE(over, std::string::npos);
  const std::string fights = r.err.substr(fought, over - fought);
  EXPECT_GT(zt::occurrences(fights, "robot: shot by side 1"), 0u) << r.err;
  EXPECT_GT(zt::occurrences(fights, "robot: shot by side 2"), 0u) << r.err;
  EXPECT_GT(zt::occurrences(fights, "robot: damage "), 0u) << r.err;
  EXPECT_NE(fights.find(" to side 1"), std::string::npos) << "the computer hits the pad";
  EXPECT_NE(fights.find(" to side 2"), std::string::npos) << "the pad hits the computer";
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(fight, &p));
  int lit = 0;
  for (int y = 0; y < p.h; y += 4)
    for (int x = 0; x < p.w; x += 4) lit += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2] > 0x60;
  EXPECT_GT(lit, p.w * p.h / 16 / 20) << "the stage, the robots and the HUD drawn";
  // The robots' red: the pad's close before the camera, its hand at the
  // screen's left; the computer's across the stage right of the lock-on
  // marker, dimmed by the fog.
  auto red_in = [&p](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned c = shot_rgb(p, x, y);
        n += (c & 0xFF) >= 0x40 && (c >> 8 & 0xFF) < 0x20 && (c >> 16) < 0x20;
      }
    return n;
  };
  EXPECT_GT(red_in(0, 80, 200, 350), 2000) << "the pad's robot";
  EXPECT_GT(red_in(220, 90, 360, 230), 30) << "the computer's robot";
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
  g.o.timeout_ms = 1200000;  // two fought rounds; see tests/long_guards.cmake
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
  leave_from_title(s, keys, 1, {2, 2, 1});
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
  // The three fixture databases (robots, shots, weapons) are read without a
  // report.
  const size_t read = r.err.find("robot: databases read: 3 robots");
  ASSERT_NE(read, std::string::npos) << r.err;
  const std::string before = r.err.substr(0, read);
  EXPECT_EQ(before.find("RG : "), std::string::npos) << before;
  EXPECT_EQ(before.find("PEL ASSERT"), std::string::npos) << before;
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

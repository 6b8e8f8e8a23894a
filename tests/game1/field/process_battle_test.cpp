// zorvanel1 headless on the synthetic game disc: a battle that is fought,
// from an event script on map 0, whose think file has a foe with a model;
// the party's commands come from the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/battle_data.h"
#include "support/class_pack.h"
#include "support/enemy_files.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with event 1005: map 0 (its think file is think000)
// and the script FightEvent, a battle with monster set 1.
zt::GameDisc fight_disc(bool strong_foe = false) {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : files)
    if (f.path == "keldrosa/batdat.bin") f.data = zt::keldrosa_batdat(strong_foe);
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "FightEvent.class") files.push_back({"scene/FightEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script FightEvent"})});
  return disc;
}

constexpr const char *kEventField = "field: scene 0x100003ed, map 0, mode 2";
constexpr const char *kBattleSetUp = "effect: read data/tavrosi/esp/default.esp";

// The fight's run: once the battle is set up, `each` is given the control
// file and the frame every time the frame file moves on; the run ends when
// `done` holds.
zt::RunResult fight(std::function<void(const std::string &, long)> each, std::function<bool(const std::string &)> done,
                    bool strong_foe = false, bool log_camera = false) {
  Game g(fight_disc(strong_foe), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  if (log_camera) g.o.env.push_back({"ZORV_PC_LOG_CAM", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1005"});
  zt::RunOptions::Signal end("", 0, SIGTERM);
  const std::string control = g.control;
  auto seen = std::make_shared<long>(-1);
  end.ready = [control, seen, each, done](const std::string &err) {
    if (done(err)) return true;
    const long f = control_frame(control);
    if (err.find(kBattleSetUp) != std::string::npos && f != *seen) {
      *seen = f;
      each(control, f);
    }
    return false;
  };
  s.push_back(end);
  g.o.signals = s;
  return g.run();
}

// SQUARE on the party's turns (CROSS ends a turn the combo leaves open):
// each SQUARE an attack of the key table; the foe falls, the battle is won
// and the event's field comes back.
TEST(Zorvanel1Battle, AFoughtBattleIsWonAndTheFieldComesBack) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long) { append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2"); },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; });
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                        "(ID=1) 1/1", "** DMG1:hitAtr=1", "** DEAD! ->10 /TID=3\n", "** PL Win!\n",
                                        "** Exp = 0 Money = 0\n",
                                        "** Battle End! **\n"}),
            "")
      << out;
  EXPECT_NE(err.find(kEventField), std::string::npos) << err;
  // The foe acts by its think scripts: the set's start and turn-start
  // scripts print their lines, its attack script queues its attack.
  EXPECT_EQ(zt::missing_in_order(out, {"** Create (ID=10)", "** thinkInit ** ", zt::KELDROSA_SET1_INIT,
                                        "** Make Max=1 Num=1 **", "(ID=10) 1/1", "** thinkTurnStart ** ",
                                        "** think Atk (3) ** 1000\n", "R16 = 3\n", "** DMG1:hitAtr=1",
                                        "** Make Max=1 Num=1 **", "(ID=1) 1/1", "** DMG1:hitAtr=1", "** PL Win!\n"}),
            "")
      << out;
}

// The disc variant whose foe is stronger: kind 1 attacks as before, the
// foe fells it, the battle is lost and the event's field comes back.
TEST(Zorvanel1Battle, AFightAgainstAStrongerFoeIsLostAndTheFieldComesBack) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long) { append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2"); },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; }, true);
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** Create (ID=10)", "** think Atk (3) ** 1000\n",
                                        "** DMG1:hitAtr=1", "** DEAD! ->1 ", "** EN Win!\n", "** Battle End! **\n"}),
            "")
      << out;
  EXPECT_EQ(out.find("** PL Win!"), std::string::npos) << out;
  EXPECT_EQ(out.find("** DEAD! ->10 "), std::string::npos) << out;
  EXPECT_NE(err.find(kEventField), std::string::npos) << err;
}

// An encounter on map 0 whose battle is monster set 1 on the disc variant
// with the stronger foe: the party's turn never comes, the foe fells kind
// 1, and the field reads the lost battle and shows its choice.
TEST(Zorvanel1Battle, AnEncounterLostToTheStrongerFoeShowsTheLostBattlesChoice) {
  zt::GameDisc disc = fight_disc(true);
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  zt::EnemyPresetRow row;
  row.behaviour = 6;
  row.view_distance = 0.0f;
  row.hearing = 0.0f;
  row.pause = 60000;
  row.pause_period = row.threat_period = 0;
  row.reaction = 1;
  for (zt::ArcFile &f : zt::enemy_folder({row})) files.push_back(f);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "LoseStage.class") files.push_back({"scene/LoseStage.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1008.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script LoseStage"})});
  Game g(disc, false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1008"});
  zt::RunOptions::Signal fight("field: scene 0x100003f0, map 0, mode 2", 0, 0);
  const std::string control = g.control;
  fight.act = [control] { append(control, "fight"); };
  s.push_back(fight);
  zt::RunOptions::Signal end("field: the lost battle's choice is shown", 0, SIGTERM);
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                          "** think Atk (3) ** 1000\n", "** DEAD! ->1 ", "** EN Win!\n",
                                          "** Battle End! **\n"}),
            "")
      << r.out;
  EXPECT_TRUE(zt::in_order(r.err, {"fight: encounter with actor", "field: the lost battle's choice is shown"})) << r.err;
}

// With the camera log: map001's start event puts the eye at x 0 and moves
// it to x 10; the battle camera's lines follow it there and stay.
TEST(Zorvanel1Battle, TheCameraLogFollowsTheArenasStartEventsMove) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long) { append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2"); },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; }, false, true);
  EXPECT_NE(r.out.find("** camEventExec 4 ** 20\n"), std::string::npos) << r.out;
  std::vector<float> xs;
  const std::regex line("cam f[0-9]+ eye \\(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\) tgt \\(0\\.0 0\\.0 0\\.0\\)");
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), line), end; i != end; ++i) {
    xs.push_back(std::stof((*i)[1]));
    EXPECT_EQ((*i)[2], "3.0");
    EXPECT_EQ((*i)[3], "-10.0");
  }
  ASSERT_GE(xs.size(), (size_t)zt::KELDROSA_CAMERA_FRAMES) << r.err.substr(0, 4000);
  EXPECT_LT(xs.front(), 1.0f);
  EXPECT_FLOAT_EQ(xs.back(), 10.0f);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;
  EXPECT_NE(std::find_if(xs.begin(), xs.end(), [](float x) { return x > 2.0f && x < 8.0f; }), xs.end());
  EXPECT_EQ(zt::occurrences(r.err, "cam f"), xs.size()) << "every camera line looks at the origin";
}

// Without input the party's turn waits: once the party unit is picked
// nothing more is fought and the battle goes on.
TEST(Zorvanel1Battle, WithoutInputThePartysTurnWaits) {
  auto from = std::make_shared<long>(-1), now = std::make_shared<long>(-1);
  const zt::RunResult r = fight(
      [from, now](const std::string &, long f) {
        if (*from < 0) *from = f;
        *now = f;
      },
      [from, now](const std::string &) { return *from >= 0 && *now >= *from + 1200; });
  const std::string &out = r.out;
  const size_t pick = out.find("(ID=1) 1/1");
  ASSERT_NE(pick, std::string::npos) << out;
  EXPECT_EQ(out.find("** DMG", pick), std::string::npos) << "no attack after the party's pick\n" << out;
  EXPECT_EQ(out.find("** Battle End! **"), std::string::npos) << out;
}

}  // namespace

// zorvanel1 headless on the synthetic game disc: a battle that is fought,
// from an event script on map 0, whose think file has a foe with a model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_data.h"
#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with event 1005: map 0 (its think file is think000)
// and the script FightEvent, a battle with monster set 1.
zt::GameDisc fight_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "FightEvent.class") files.push_back({"scene/FightEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script FightEvent"})});
  return disc;
}

constexpr const char *kEventField = "field: scene 0x100003ed, map 0, mode 2";

TEST(Zorvanel1Battle, AFoughtBattleIsWonAndTheFieldComesBack) {
  Game g(fight_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1005"});
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  s.back().ready = [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; };
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                        "** DMG1:hitAtr=1", "** DEAD! ->10 /TID=3\n", "** PL Win!\n", "** Exp = 0 Money = 0\n",
                                        "** Battle End! **\n"}),
            "")
      << out;
  EXPECT_NE(err.find(kEventField), std::string::npos) << err;
}

}  // namespace

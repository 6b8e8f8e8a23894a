// The effect engine in zorvanel2 headless on the demo disc's battle: the
// field's start switches it to field mode with every record free, and the
// return from the battle does so again, no record left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/game2_battle.h"
#include "support/game2_files.h"
#include "zorvanel2_rig.h"

namespace {

const std::string kFieldMode = " effect: field mode, 64 of 64 records free\n";
const std::string kField = " field: scene 7001, map 131073 (1 map objects)";

TEST(Zorvanel2Effects, TheFieldModeStartsAtBootAndAgainAfterABattle) {
  using namespace zorvanel2_rig;
  Game g(zt::game2_battle_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string ended = " battle: scene ended, code 1\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(until(k, "START", ended));
  zt::RunOptions::Signal back("", 0, 0);
  back.ready = [ended](const std::string &err) {
    const size_t at = err.find(ended);
    return at != std::string::npos && err.find(kField, at) != std::string::npos;
  };
  s.push_back(back);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " effect: arena of 1386496 bytes\n",
      kFieldMode,
      " battle: scene entered\n",
      ended,
      kFieldMode,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The field's pack is read from the disc's effect folder once, and only
  // mapped again after the battle.
  EXPECT_EQ(zt::times_said(r.err, " effect: read efx_data\\esp\\cfdef.esp (6096 bytes)\n"), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " effect: mapping esp/cfdef.esp into mapper 0\n"), 2u) << r.err;
}

}  // namespace

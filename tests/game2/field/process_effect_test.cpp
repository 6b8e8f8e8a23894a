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

TEST(Zorvanel2Effects, TheFieldModeStartsAtBootAndAgainAfterABattle) {
  using namespace zorvanel2_rig;
  const std::string ended = " battle: scene ended, code 1\n";
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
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

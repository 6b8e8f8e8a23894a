// The main road's battle, zorvanel2 headless on the demo disc whose scene
// 7001 calls "Encount" with a key no object has as soon as its map is in:
// the field loop takes the request at the end of that frame, puts the field
// away, runs the battle scene through its step chain (the map's battle
// script linked and started, the battle's files read, the sound-effect
// upload on the load thread, the party rows and the turns as far as they
// are built) and comes back to the same scene. A map whose battle script
// cannot link ends the battle at once with code 4, and the field comes back
// all the same.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/game2_battle.h"
#include "support/game2_files.h"
#include "zorvanel2_rig.h"

namespace {

using zorvanel2_rig::battle_run;
const std::string &kField = zorvanel2_rig::kField7001;

TEST(Zorvanel2Battles, AScriptedEncounterEntersTheBattleWinsItAndTheSceneRunsOn) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const std::vector<std::string> lines = {
      " field: scene 7001 starts\n",
      " field: map 0x20001 loaded: model MAP01 (" + std::to_string(zt::MAP_PARTS) + " parts), 1 map objects\n",
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle: scene ended, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // One battle: the script asks once, and its thread runs on from there.
  EXPECT_EQ(zt::times_said(r.err, " battle: scene entered\n"), 1u) << r.err;
  EXPECT_EQ(r.err.find("battle script did not link"), std::string::npos) << r.err;
  // No waiting step ran out: the reads and the load thread each finished.
  EXPECT_EQ(r.err.find(" steps: going on"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("while the load thread still runs"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("the load thread could not be created"), std::string::npos) << r.err;
}

TEST(Zorvanel2Battles, ABattleScriptThatDoesNotLinkEndsTheBattleWithCode4AndTheFieldComesBack) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(false), 4);
  const std::vector<std::string> lines = {
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle script did not link\n",
      " battle: scene ended, code 4\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The chain went straight to its end: no battle file was asked for.
  const size_t entered = r.err.find(" battle: scene entered\n");
  const size_t ended = r.err.find(" battle: scene ended, code 4\n");
  ASSERT_LT(entered, ended);
  EXPECT_EQ(r.err.substr(entered, ended - entered).find("tgtSelectStep"), std::string::npos) << r.err;
}

}  // namespace

// The "enepc" natives called from scripts: the scripted encounter.
#include "game2/field/enepc_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"
#include "support/console_memory.h"

namespace {

class EnepcNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    memset(&gameWork, 0, sizeof gameWork);
    gameWork.battleRequest = -1;
    gameWork.battleObject = 7;
    gameWork.monsterSet = 5;
    uwamono_reset_for_tests();
    enepcRegisterNatives();
  }
  void TearDown() override { uwamono_reset_for_tests(); }
  // "Encount" with `args`; the thread runs until it yields.
  SbThread &encount(const std::vector<s32> &args) {
    std::string src = ".import enc enepc Encount\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native enc\n drop\n yield\n";
    zt::SbLoaded &image = linked(src);
    EXPECT_EQ(sbStartImage(image.image()), 1);
    SbThread &t = sbThreadTableGet()[0];
    sbRun(&t);
    return t;
  }
};

TEST_F(EnepcNatives, EncountWithAKeyNoObjectHasRequestsABattleWithoutAnEnemy) {
  const SbThread &t = encount({999, 0x220});
  EXPECT_EQ(gameWork.battleRequest, 0);
  EXPECT_EQ(gameWork.battleObject, -1);
  EXPECT_EQ(gameWork.battleFlags, 0x220u);
  EXPECT_EQ(gameWork.monsterSet, 0);
  EXPECT_EQ(gameWork.battleSeen & 1u, 1u);
  EXPECT_EQ(t.pendingKey, 0);
}

TEST_F(EnepcNatives, EncountOtherThanTwoArgumentsRequestsNothingAndAsksForTheBadArgumentsJump) {
  for (const std::vector<s32> &args : {std::vector<s32>{999}, std::vector<s32>{999, 0, 1}}) {
    SetUp();
    const SbThread &t = encount(args);
    EXPECT_EQ(gameWork.battleRequest, -1) << args.size();
    EXPECT_EQ(gameWork.battleObject, 7) << args.size();
    EXPECT_EQ(gameWork.battleSeen, 0u) << args.size();
    EXPECT_EQ(t.pendingKey, SB_KEY_BAD_ARGUMENTS) << args.size();
  }
}

TEST_F(EnepcNatives, EncountWithTheKeyOfARecordWithoutAnAiSlotStartsNothing) {
  uwamonoRecords[3].state = UWAMONO_CHARACTER;
  uwamonoRecords[3].key = 42;
  encount({42, 0});
  EXPECT_EQ(gameWork.battleRequest, -1);
  EXPECT_EQ(gameWork.battleObject, 7);
}

TEST_F(EnepcNatives, EncountWithAnEnemysKeyRequestsItsBattleWithTheValueAsSide) {
  uwamonoRecords[3].state = UWAMONO_CHARACTER;
  uwamonoRecords[3].key = 42;
  uwamonoRecords[3].aiState = uwamono_take_state(3);
  ASSERT_NE(uwamonoRecords[3].aiState, nullptr);
  for (s16 &id : uwamonoRecords[3].aiState->battleGroup) id = -1;
  uwamonoRecords[3].aiState->battleGroup[0] = 9;
  encount({42, 0x10003});
  EXPECT_EQ(gameWork.battleRequest, 3);
  EXPECT_EQ(gameWork.battleObject, 3);
  EXPECT_EQ(gameWork.monsterSet, 9);
}

}  // namespace

// The "enepc" natives called from a script of one call: the machine, the
// records and the natives' state set up afresh for each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/field/enemy.h"
#include "game2/field/enepc_natives.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"
#include "support/console_memory.h"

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
    ZorvActorPoolInitDefault();
    enepc_natives_reset_for_tests();
    enepcRegisterNatives();
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  static constexpr s32 ABSENT = -7777;  // pushed with tag 0
  static constexpr s32 GLOBALS = 1200;
  zt::SbLoaded *image = nullptr;
  // The native called with `args`: its answer (global 0; 99 while it has
  // not answered), after `runs` turns of the thread.
  s32 call(const char *name, const std::vector<s32> &args, const std::vector<std::pair<int, s32>> &globals = {},
           s32 runs = 1) {
    sbInit();  // a fresh thread table
    enepcRegisterNatives();
    std::string src = std::string(".import f enepc ") + name + "\n.globals " + std::to_string(GLOBALS) + "\n";
    src += ".global 0 99\n";
    for (const auto &[i, v] : globals) src += ".global " + std::to_string(i) + " " + std::to_string(v) + "\n";
    src += "top:\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push " + (a == ABSENT ? "0" : "1") + "\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    image = &linked(src);
    EXPECT_EQ(sbStartImage(image->image()), 1);
    for (s32 i = 0; i < runs; ++i) sbRun(&sbThreadTableGet()[0]);
    return *image->global(0);
  }
  // A character of that key with an AI record and an actor.
  EnepcRecord &character(s32 index, s32 key) {
    UwamonoRecord &r = uwamonoRecords[index];
    r.state = UWAMONO_CHARACTER;
    r.key = (s16)key;
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    if (!r.aiState) r.aiState = uwamono_take_state(index);
    if (!r.actor) r.actor = ZorvActorAlloc();
    for (s32 i = 0; i < ENEPC_DEFAULT_MOTIONS; ++i) r.aiState->defaultMotions[i] = i;
    return *r.aiState;
  }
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

// The same inside another fixture (one with a disc, say).
struct EnepcCalls : EnepcNatives {
  void TestBody() override {}
  using EnepcNatives::ABSENT;
  using EnepcNatives::call;
  using EnepcNatives::character;
  using EnepcNatives::image;
  using EnepcNatives::SetUp;
  using EnepcNatives::TearDown;
};

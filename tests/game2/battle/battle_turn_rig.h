// A battle's units on their sides with the data file's records, the
// interpreter and the fades run step by step, for the tests of units,
// turns, events and unit commands.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/scene.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/game2_battle.h"
#include "support/motion_files.h"

namespace zt {

struct BattleTurnRig : testing::Test {
  static constexpr s32 ENEMY = 20;
  // Every unit's motion set: 50 short motions, so each phase has one.
  static constexpr u32 MOTIONS_AT = 0x01100000;
  static constexpr s32 MOTIONS = 50;

  void SetUp() override {
    ASSERT_TRUE(console_windows());
    ASSERT_TRUE(take(batdat_us()));
    ov01ResetAll();
    ZorvActorPoolInitDefault();
    unitInit();
    battleEntryPoolsClear();
    for (s32 i = 0; i < BATTLE_SLOTS; ++i) battleSlotTable[i].key = (s16)(i + 1);
    effectPosTableSet(nullptr);
    memset(PadData, 0, sizeof PadData);
    cfEventSet(0);
    turn_stock_bind(nullptr);
    tgtSelectInit();
    static const std::string motions =
        anim_table(std::vector<std::string>(MOTIONS, zac_file(zac_swaying(1, false))));
    memcpy(bytes_at(MOTIONS_AT), motions.data(), motions.size());
  }
  void TearDown() override {
    turn_stock_bind(nullptr);
    memset(PadData, 0, sizeof PadData);
    cfEventSet(0);
    ov01ResetAll();
    unitInit();
    battleEntryPoolsClear();
    memset(battleSlotTable, 0, sizeof battleSlotTable);
    zorv_actor_reset_for_tests();
    effectPosTableSet(nullptr);
    take("");
  }
  static bool take(const std::string &file) {
    memset(brokenEnemyBuf, 0, sizeof brokenEnemyBuf);
    memcpy(brokenEnemyBuf + BATDAT_IMAGE_AT, file.data(), file.size());
    StderrCapture quiet;
    return batdat_accept_for_tests((u32)file.size());
  }

  static BattleUnit *party(s32 key) {
    StderrCapture quiet;
    BattleUnit *u = unitPlCreate(key);
    motions(u);
    if (u) motion_done(u, true);
    return u;
  }
  static BattleUnit *enemy(s32 key = ENEMY) {
    StderrCapture quiet;
    BattleUnit *u = unitEnCreate(key);
    motions(u);
    if (u) motion_done(u, true);
    return u;
  }
  // Whether the unit's motion counts as played out.
  static void motions(BattleUnit *u) {
    if (u && u->actor) u->actor->animTables[0] = bytes_at(MOTIONS_AT);
  }
  static void motion_done(BattleUnit *u, bool done) {
    u32 &f = u->actor->motionPack.stateA.flags;
    f = done ? (f | TI_STATE_DONE) : (f & ~TI_STATE_DONE);
  }
  // One battle step of the fades and of every unit's commands.
  static void step() {
    ov01TaskRunUpdate();
    for (BattleUnit *u : unitTbl)
      if (u) unitRunCommands(u);
  }
  static void queue(BattleUnit *u, s32 code, s32 a0 = 0, s32 a1 = 0, s32 a2 = 0, s32 a3 = 0) {
    const ObjCmd c = unit_cmd(code, a0, a1, a2, a3);
    ASSERT_NE(unitCmdSet(u, &c), nullptr) << "command " << code;
  }
  static s32 running_code(BattleUnit *u) {
    const ObjCmd *c = objCmdPtrGet(&u->cmd);
    return c ? c->code : -1;
  }
};

}  // namespace zt

// A party member (key 1) and two enemies over the fixture data file, the
// pad double of the battle's reads (the second button set of port 0) and
// the item box and slot records put back after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/batdat_fixture.h"
#include "game2/battle/entry.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/pad.h"
#include "game2/ui/cursor.h"
#include "support/game2_battle.h"

namespace zt {

struct BattleInput : testing::Test {
  static constexpr s32 ME = 0, FOE = 3;
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  SlotRecord records[BATTLE_SLOTS];
  u16 box[DATA_BOX_ENTRIES];
  void SetUp() override {
    memcpy(records, slotRecordTable, sizeof records);
    memcpy(box, dataBoxPtrGet(1), sizeof box);
    ASSERT_TRUE(batdat_take(batdat_us()));
    unitInit();
    const s16 keys[UNIT_PLACES] = {1, 0, 0, 20, 21, 0, 0, 0};
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      if (!keys[i]) continue;
      e[i].key = keys[i];
      e[i].hp = 100;
      e[i].ep = 40;
      e[i].record.maxHp = 100;
      e[i].record.maxEp = 40;
      u[i].entry = &e[i];
      unitTbl[i] = &u[i];
    }
    unitPlNum = 1;
    unitEnNum = 2;
    tgtSelectState = TgtSelectState{};
    tgtUnitSet(&u[FOE]);
    keyBuffClear();
    menuWepSpPanelReset();
    dataStateReset();
    dataVPadModeSet(0);
    choiceMenuResetAll();
    textEntryPoolReset();
    PadData[0] = PadPort{};
  }
  void TearDown() override {
    for (BattleUnit *&p : unitTbl) p = nullptr;
    tgtSelectState = TgtSelectState{};
    PadData[0] = PadPort{};
    memcpy(slotRecordTable, records, sizeof records);
    memcpy(dataBoxPtrGet(1), box, sizeof box);
    choiceMenuResetAll();
    textEntryPoolReset();
    batdat_take("");
  }
  static void press(u16 buttons) { PadData[0].pressedA = buttons; }
  void learn(s32 ether) { slotRecordTable[0].ethers[(ether - 1) / 8] |= (u8)(1u << ((ether - 1) % 8)); }
};

}  // namespace zt

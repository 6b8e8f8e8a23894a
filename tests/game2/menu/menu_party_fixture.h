// What the menu's party tests share: the battle tables kept and put back,
// the fixture battle data, and the demo disc's MainMenu.txd as the menu's
// text table.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/battle/batdat_fixture.h"
#include "game2/battle/entry.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "support/game2_battle.h"
#include "support/txd_table.h"

struct MenuPartyFixture : testing::Test {
  std::string txd = zt::game2_main_menu_txd();
  PartyState saved = ptState;
  BattleEntry slots[BATTLE_SLOTS];
  SlotRecord records[BATTLE_SLOTS];
  void SetUp() override {
    memcpy(slots, battleSlotTable, sizeof slots);
    memcpy(records, slotRecordTable, sizeof records);
    ASSERT_TRUE(zt::batdat_take(zt::batdat_us()));
    menuMainTxd = (const u8 *)txd.data();
    menuMainTxdBytes = (u32)txd.size();
    menuLoadPending = 0;
  }
  void TearDown() override {
    memcpy(battleSlotTable, slots, sizeof slots);
    memcpy(slotRecordTable, records, sizeof records);
    menuMainTxd = nullptr;
    menuMainTxdBytes = 0;
    ptState = saved;
    zt::batdat_take("");
  }
};

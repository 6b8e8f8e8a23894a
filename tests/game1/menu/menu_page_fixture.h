// The state the menu page tests start from: the print list's fixture, the
// save record, pads, page work and inventory cleared, the model pool on
// console memory with synchronous reads, the system sounds loaded; the
// battle data and the names the test sets are dropped again at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "support/game1_sounds.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/print_fixture.h"

namespace zt_menu {

class MenuPageTest : public PrintListTest {
 protected:
  static constexpr u32 MODEL_POOL = 0x01000000;
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    memset(&MenuWork, 0, sizeof MenuWork);
    for (u16 *box : {itmBox, wpnBox, bltBox, accBox, evtBox}) memset(box, 0, ITEM_BOX_ENTRIES * 2);
    zt::system_sounds_start();
    MenuModelInit(task_block_);
    MenuModelMemoryInit(zt_cd::at(MODEL_POOL), MENU_MODEL_POOL_BYTES);
    menu_model_sync_reads_for_tests(true);
    MenuLoadInit();
    for (void *&o : MenuModelOut) o = nullptr;
  }
  void TearDown() override {
    MenuModelAllBreak();
    MenuModelInit(nullptr);
    menu_model_sync_reads_for_tests(false);
    zt::system_sounds_stop();
    bat_data_set_for_tests(nullptr, 0);
    menu_char_names_for_tests(nullptr, 0, nullptr);
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    PrintListTest::TearDown();
  }
  // This frame's pad words: `pressed` new, `repeat` with the repeat pulses.
  static void pad(u16 pressed, u16 repeat, u16 held = 0) {
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) {
      w->held = pressed | repeat | held;
      w->pressed = pressed;
      w->repeat = repeat;
    }
  }
  alignas(16) static inline u8 task_block_[16 + 128 * MENU_MODEL_TASKS + 64];
};

}  // namespace zt_menu

// The fixture of the print list's and the widgets' tests: the fixture font
// loaded, the UV cells as the game gives them, the list empty.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "game1/engine/packet.h"
#include "game1/menu/print.h"
#include "support/console_memory.h"
#include "support/game1_font.h"

namespace zt_menu {

class PrintListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt::game1_font_load_fixture();
    print_uv_reset();
    endPrintInit();
  }
  void TearDown() override {
    endPrintInit();
    print_uv_reset();
    zt::game1_font_unload();
  }
};

// The entries queued since the list was emptied.
inline std::vector<sPrintEntry> queued_entries() { return std::vector<sPrintEntry>(PrintFunc, pPrintFuncTop); }

}  // namespace zt_menu

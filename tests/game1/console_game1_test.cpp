// The overlay entries of the first game's main program: the dispatch stub
// follows the current overlay to the entries registered at start-up, and the
// overlay code the build does not carry says so.
#include "game1/console_game1.h"

#include <gtest/gtest.h>

#include "platform/console/program.h"
#include "support/capture.h"

namespace {

// Stand-ins for the game's battle and robot-game entries, as the dispatch
// stub sees them (the game's own are in the archive the tests link).
int battle_runs;
void *found_record;
const char *found_name;
s32 battle_entry(void) {
  ++battle_runs;
  return 0;
}
void *robot_find_entry(void *pParaList, const char *pszName) {
  found_name = pszName;
  return pParaList ? found_record : nullptr;
}

TEST(OverlayEntries, DispatchStubFollowsTheCurrentOverlay) {
  pc_ovl_set_entries(battle_entry, robot_find_entry);
  int list[4] = {0};
  int record = 0;
  found_record = &record;
  s32 saved = pc_ovl_current;
  EXPECT_EQ(saved, 2);  // the title overlay, until the first load
  static const s32 others[] = {1, 2, 10, 11, 0};
  for (s32 ov : others) {
    pc_ovl_current = ov;
    battle_runs = 0;
    found_name = nullptr;
    EXPECT_EQ(func_A22668(list, "arm"), nullptr);
    EXPECT_EQ(battle_runs, 1) << ov;
    EXPECT_EQ(found_name, nullptr);
  }
  pc_ovl_current = 12;
  battle_runs = 0;
  EXPECT_EQ(func_A22668(list, "arm"), &record);
  EXPECT_STREQ(found_name, "arm");
  EXPECT_EQ(battle_runs, 0);
  pc_ovl_current = saved;
}

TEST(OverlayEntries, DispatchStubWithoutTheGamesEntriesSaysSo) {
  pc_ovl_set_entries(nullptr, nullptr);
  int list[4] = {0};
  s32 saved = pc_ovl_current;
  zt::StderrCapture cap;
  pc_ovl_current = 1;
  EXPECT_EQ(func_A22668(list, "arm"), nullptr);
  pc_ovl_current = 12;
  EXPECT_EQ(func_A22668(list, "arm"), nullptr);
  pc_ovl_current = saved;
  EXPECT_EQ(cap.take(),
            "[pc] func_A22668: the game registered no battle entry\n"
            "[pc] func_A22668: the game registered no robot game entry\n");
  pc_ovl_set_entries(battle_entry, robot_find_entry);
}

TEST(OverlayEntries, MissingOverlayCodeSaysSo) {
  zt::StderrCapture cap;
  EXPECT_EQ(func_00A0A5F0(), nullptr);
  EXPECT_EQ(func_00A103C8(nullptr, nullptr), 0);
  EXPECT_EQ(cap.take(),
            "[pc] call to missing overlay code func_00A0A5F0 (ov01:0xa0a5f0)\n"
            "[pc] call to missing overlay code func_00A103C8 (ov01:0xa103c8)\n");
}

}  // namespace

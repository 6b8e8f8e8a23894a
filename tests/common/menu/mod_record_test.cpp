// The pending top-level action: a request replaces the one pending, the
// look leaves it, the take clears it; the quit request's double; the
// mod-option record's rules.
#include "common/menu/mod_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts calls to the quit double. It sits outside the test because a lambda that captures nothing
// can still reach it.
int quits;

TEST(ModRecord, ARequestReplacesThePendingActionAndTakingItClearsIt) {
  zmod_record_reset_for_tests([] { ++quits; });
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_NONE);
  zmodRequestAction(ZMOD_ACTION_TITLE);
  zmodRequestAction(ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_LOAD) << "looked at, still pending";
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_NONE) << "taken once";
  quits = 0;
  zmodQuitGame();
  EXPECT_EQ(quits, 1);
  zmodRequestAction(ZMOD_ACTION_TITLE);
  // The reset drops a pending action too: the title request made just above is gone afterwards.
  zmod_record_reset_for_tests(nullptr);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_NONE);
}

// The record both games keep: its validity, its rows and the multipliers.
TEST(ModRecord, ValidityRowsAndMultipliers) {
  sModOptions o;
  // Filled with a non-zero pattern so that a byte the defaults leave unwritten shows in the
  // whole-record comparison.
  memset(&o, 0x77, sizeof o);
  zmodOptDefaults(&o);
  const sModOptions zero = {PC_MOD_MARKER, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(&o, &zero, sizeof o), 0);
  EXPECT_TRUE(zmod_options_valid(o));
  o.difficulty = 4;
  EXPECT_FALSE(zmod_options_valid(o));
  // Back to 3, the highest difficulty accepted, so that only the cleared marker can cause the next
  // refusal.
  o.difficulty = 3;
  o.marker = 0;
  EXPECT_FALSE(zmod_options_valid(o));
  zmodOptDefaults(&o);
  EXPECT_EQ(rowValue(&o, 7), 1) << "autosave on while its off byte is 0";
  rowStep(&o, 7, 1);
  EXPECT_EQ(o.autosaveOff, 1);
  EXPECT_EQ(rowValue(&o, 7), 0);
  // Both ends wrap: a step down from 0 gives 3, and a step up from 3 gives 0.
  rowStep(&o, 0, -1);
  EXPECT_EQ(o.difficulty, 3) << "the difficulty cycles";
  rowStep(&o, 0, 1);
  EXPECT_EQ(o.difficulty, 0);
  // The cheats start at 0, so one step on each of these rows must leave exactly the three bits
  // set.
  for (s32 row = 4; row <= 6; ++row) rowStep(&o, row, 1);
  EXPECT_EQ(o.cheats, PC_MOD_CHEAT_HP | PC_MOD_CHEAT_EP | PC_MOD_CHEAT_ONE_HIT);
  struct Case {
    u8 difficulty, bonus;
    s32 points, money;
  };
  // The bonus does not scale both alike: at difficulty 0 it takes points from 1 to 2 but money
  // from 1 to 3.
  static const Case cases[] = {{0, 0, 1, 1}, {0, 1, 2, 3}, {1, 0, 4, 6}, {2, 1, 2, 4}, {3, 0, 1, 1}};
  for (const Case &c : cases) {
    o.difficulty = c.difficulty;
    o.bonus = c.bonus;
    EXPECT_EQ(zmod_multipliers(o).points, c.points) << (int)c.difficulty;
    EXPECT_EQ(zmod_multipliers(o).money, c.money) << (int)c.difficulty;
  }
}

}  // namespace

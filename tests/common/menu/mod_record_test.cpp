// The pending top-level action: a request replaces the one pending, the
// look leaves it, the take clears it; the quit request's double.
#include "common/menu/mod_record.h"

#include <gtest/gtest.h>

namespace {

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
  zmod_record_reset_for_tests(nullptr);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_NONE);
}

}  // namespace

// The pending-read counter: a completed read counts down and the last one
// says so, a failed read says so and counts nothing, the clear.
#include "game1/battle/battle_load.h"

#include <gtest/gtest.h>

#include "support/capture.h"

namespace {

TEST(DataLoad, CompletedReadsCountDownAndFailedOnesStay) {
  data_load_pending_for_tests(2);
  zt::StdoutCapture out;
  dataNBreadCB(1);  // started
  EXPECT_EQ(dataCdSync(), 2);
  dataNBreadCB(4);
  EXPECT_EQ(dataCdSync(), 1);
  dataNBreadCB(-2);
  EXPECT_EQ(dataCdSync(), 1);
  dataNBreadCB(4);
  EXPECT_EQ(dataCdSync(), 0);
  dataNBreadCB(4);
  EXPECT_EQ(dataCdSync(), 0) << "never below 0";
  EXPECT_EQ(out.take(), "** NBread: err -2\n** NBread: end 0 *\n");
  data_load_pending_for_tests(3);
  dataCdSyncClear();
  EXPECT_EQ(dataCdSync(), 0);
}

}  // namespace

// The assertion report: its banners in order on standard output, the trap
// line on standard error, and the caller going on; the fatal report's
// caller text bounded.
#include "game2/field/assert.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace {

const std::string BANNER = "_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_\n";
const std::string EXIT_BANNER = "> Exit Program ==========================================\n";
const std::string TRAP = "[pc] game asm `break` (debug trap) at asm1\n";

TEST(Game2Assert, TheFourBannersComeInOrderAndTheCallerGoesOn) {
  zt::StderrCapture err;
  zt::StdoutCapture out;
  assertFailed("count < 48", "zorv_actor.cpp", 312);
  assertExit();
  bool went_on = true;  // still here
  const std::string o = out.take(), e = err.take();
  EXPECT_TRUE(went_on);
  EXPECT_EQ(o, BANNER + "\nASSERTION <zorv_actor.cpp, 312> :: count < 48\n\n" + BANNER + EXIT_BANNER);
  EXPECT_EQ(zt::occurrences(e, TRAP), 1u) << e;
  EXPECT_EQ(e.find("ASSERTION"), std::string::npos) << "nothing of the report on standard error";
}

TEST(Game2Assert, TheFatalReportFormatsTheCallersTextBounded) {
  const std::string long_text(3000, 'x');
  zt::StderrCapture err;
  zt::StdoutCapture out;
  errorFatal("no block of %d bytes for %s", 4096, "motion");
  errorFatal("%s", long_text.c_str());
  const std::string o = out.take(), e = err.take();
  EXPECT_EQ(o, "> Error!!\nno block of 4096 bytes for motion" + EXIT_BANNER + "> Error!!\n" + std::string(511, 'x') +
                   EXIT_BANNER)
      << "the second cut at the formatter's bound";
  EXPECT_EQ(zt::times_said(e, TRAP), 2u) << e;
}

}  // namespace

// Tests that the sanitizer build (ZORV_SANITIZE, scripts/test.sh --sanitize)
// cannot run say so and why; the suite's summary lists them as skipped.
#pragma once
#include <gtest/gtest.h>

#if defined(ZORV_SANITIZE)
#define ZT_SKIP_UNDER_SANITIZERS(why) GTEST_SKIP() << "not under the sanitizers: " << why
#else
#define ZT_SKIP_UNDER_SANITIZERS(why) \
  do {                                \
  } while (0)
#endif

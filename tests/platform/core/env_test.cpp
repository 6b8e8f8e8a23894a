#include "platform/core/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

struct FlagCase {
  const char *value;  // nullptr: unset
  bool on;
};

TEST(Env, FlagCountsOnlyTheFirstCharacter) {
  static const FlagCase cases[] = {
      {nullptr, false}, {"", false}, {"0", false}, {"00", false}, {"0yes", false},
      {"1", true},      {"yes", true}, {"10", true}, {"no", true},
  };
  for (const auto &c : cases) {
    if (c.value) setenv("ZORV_TEST_FLAG", c.value, 1);
    else unsetenv("ZORV_TEST_FLAG");
    EXPECT_EQ(pc_env_flag("ZORV_TEST_FLAG"), c.on) << (c.value ? c.value : "(unset)");
  }
}

struct NumberCase {
  const char *value;
  long as_long;
  u32 as_u32;
};

TEST(Env, NumbersFallBackOnAnythingThatIsNotANumber) {
  static const NumberCase cases[] = {
      {nullptr, -7, 99},    {"", -7, 99},         {"30", 30, 30},      {"-5", -5, 99},
      {"abc", -7, 99},      {"12x", -7, 99},      {"0x10", -7, 16},    {"010", 10, 8},
      {"4294967295", -7, 0xFFFFFFFFu},  // past a 32-bit long
  };
  for (const auto &c : cases) {
    if (c.value) setenv("ZORV_TEST_NUM", c.value, 1);
    else unsetenv("ZORV_TEST_NUM");
    const char *shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(pc_env_long("ZORV_TEST_NUM", -7), c.as_long) << shown;
    EXPECT_EQ(pc_env_u32("ZORV_TEST_NUM", 99), c.as_u32) << shown;
  }
}

TEST(Env, TextKeepsEmptyValues) {
  unsetenv("ZORV_TEST_TEXT");
  EXPECT_STREQ(pc_env_text("ZORV_TEST_TEXT", "dflt"), "dflt");
  setenv("ZORV_TEST_TEXT", "", 1);
  EXPECT_STREQ(pc_env_text("ZORV_TEST_TEXT", "dflt"), "");
}

}  // namespace

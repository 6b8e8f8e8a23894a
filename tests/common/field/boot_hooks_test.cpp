// One frame of the boot screens over the bound calls: the card step, the
// frame's end, then the font's print mode put back, and the step's word.
#include "common/field/boot_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

TEST(BootHooks, AFrameStepsTheCardsEndsTheFrameThenResetsThePrintMode) {
  const BootHooks kept = boot_hooks_bound();
  calls.clear();
  boot_hooks_bind({[]() -> s32 {
                     calls.push_back("card");
                     return 0x00FF0001;
                   },
                   [] { calls.push_back("frame"); },
                   [](u32 ordering, const char *text) -> u8 * {
                     char at[16];
                     snprintf(at, sizeof at, "%08x ", ordering);
                     calls.push_back("print " + std::string(at) + text);
                     return nullptr;
                   }});
  EXPECT_EQ(device_check_sync(), 0x00FF0001);
  EXPECT_EQ(calls, (std::vector<std::string>{"card", "frame", "print ffffffff \x19\x03"}));
  BootDisplay();  // nothing to show
  EXPECT_EQ(calls.size(), 3u);
  boot_hooks_bind(kept);
}

}  // namespace

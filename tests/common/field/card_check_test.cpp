// The boot card check on doubles, by the room the program asks: who passes,
// which warning shows, CIRCLE going on without saving.
#include "common/field/card_check.h"

#include <gtest/gtest.h>

#include <string>

#include "common/engine/pad_core.h"
#include "common/field/boot_hooks.h"
#include "support/capture.h"

namespace {

s32 word_now = 0, free_now[2], saves_now[2];
const char *warned = nullptr;
u32 frames = 0;

const CardCheckGame game = {
    "test", 33, "both", "slot 1", "slot 2", "none", "room", "go on?", "insert", 16, 64, 0xFFFFFFFF,
    [](s32 free_kib[2], s32 saves[2]) {
      for (int p = 0; p < 2; ++p) free_kib[p] = free_now[p], saves[p] = saves_now[p];
    },
    [](s32, s32, u32, const char *w) -> u8 * {
      warned = w;
      return nullptr;
    },
    // CIRCLE once a warning has shown.
    []() -> u16 { return warned ? (u16)ZGL_PAD_CIRCLE : (u16)0; },
    [] {},
    [] {},
};

TEST(CardCheck, ACardPassesWithSavesOrMoreRoomThanAskedElseItsWarningShows) {
  static const struct {
    u16 state1, state2;
    s32 free1, saves1, free2, saves2;
    const char *warning;  // null: passed
  } cases[] = {
      {CARD_FORMATTED, 0, 34, 0, 0, 0, nullptr},
      {CARD_FORMATTED, 0, 33, 0, 0, 0, "slot 1"},  // not more than the room asked
      {CARD_FORMATTED, 0, 0, 1, 0, 0, nullptr},    // a save of this game is room enough
      {CARD_UNFORMATTED, 0, 0, 0, 0, 0, nullptr},
      {0, CARD_FORMATTED, 0, 0, 10, 0, "slot 2"},
      {CARD_FORMATTED, CARD_FORMATTED, 1, 0, 2, 0, "both"},
      {0, 0, 0, 0, 0, 0, "none"},
      {0, CARD_FORMATTED, 0, 0, 5000, 0, nullptr},
  };
  const BootHooks kept = boot_hooks_bound();
  boot_hooks_bind({[]() -> s32 {
                     ++frames;
                     return word_now;
                   },
                   [] {}, [](u32, const char *) -> u8 * { return nullptr; }});
  for (const auto &c : cases) {
    word_now = (s32)((u32)c.state2 << 16 | c.state1);
    free_now[0] = c.free1, free_now[1] = c.free2, saves_now[0] = c.saves1, saves_now[1] = c.saves2;
    warned = nullptr;
    CardCheckResult r;
    zt::StderrCapture cap;
    card_check(game, &r);
    const std::string said = cap.take();
    EXPECT_STREQ(r.warning, c.warning) << said;
    EXPECT_STREQ(warned, c.warning) << said;
    EXPECT_NE(said.find(c.warning ? "test: card check: going on without saving" : ": passed"), std::string::npos)
        << said;
    EXPECT_EQ(r.free_kib[0], c.free1);
    EXPECT_EQ(r.saves[1], c.saves2);
  }
  boot_hooks_bind(kept);
}

}  // namespace

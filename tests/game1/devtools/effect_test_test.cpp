// The effect viewer with a scripted pad: the selections' steps and wraps
// (one table), the battle selection's label and its loop, the debug pause
// stepping a running field effect one frame per SELECT, the chosen path's
// split, and the program itself from the host browser to its mode menu.
#include "game1/devtools/effect_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game1/battle/battle_debug.h"
#include "game1/devtools/dev_programs.h"
#include "common/engine/exit_chord.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/temp_dir.h"
#include "tests/game1/devtools/pad_script.h"

namespace {

using namespace zt_effect;

using namespace dev_pad;

class EffectViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    reset_effects();
    script = Script{};
    memset(PadData, 0, sizeof PadData);
    dev_frame_for_tests(frame_end);
  }
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    memset(PadData, 0, sizeof PadData);
    srsSetLoadMode(SRS_MODE_DISC);
    restore_combo_names();
  }
  static void press(sPadButtons &b, u16 bits) { b = {bits, bits, bits, 0}; }
};

TEST(EffectNumbers, TheSelectionsStepAndWrapAtTheirRanges) {
  struct Case {
    s32 kind;  // 0 battle, 1 field, 2 debug
    s32 n;
    u16 repeat;
    s32 after;
  };
  static const Case cases[] = {
      {0, 599, ZGL_PAD_RIGHT, 2001},
      {0, 2001, ZGL_PAD_LEFT, 599},
      {0, 1, ZGL_PAD_LEFT, 2998},
      {0, 2998, ZGL_PAD_RIGHT, 1},
      {0, 580, ZGL_PAD_R2, 2001},
      {0, 2010, ZGL_PAD_L1, 599},
      {0, 40, ZGL_PAD_L2, 2998},
      {0, 2990, ZGL_PAD_R1, 1},
      {0, 100, ZGL_PAD_R1 | ZGL_PAD_LEFT, 109},
      {0, 300, 0, 300},
      {1, 601, ZGL_PAD_LEFT, 1999},
      {1, 1999, ZGL_PAD_RIGHT, 601},
      {1, 700, ZGL_PAD_L2, 650},
      {1, 1990, ZGL_PAD_R1, 601},
      {2, 1, ZGL_PAD_LEFT, 30},
      {2, 30, ZGL_PAD_RIGHT, 1},
      {2, 5, ZGL_PAD_R1, 15},
  };
  for (const Case &c : cases)
    EXPECT_EQ(effect_test_step(c.kind, c.n, c.repeat), c.after) << c.kind << ": " << c.n << " with " << c.repeat;
}

TEST_F(EffectViewer, TheBattleLabelOfTheZRangeTakesTheNameAHundredBelow) {
  set_names({{2850, "wpn_a"}, {2950, "own"}, {2960, "own2"}, {10, "plain"}});
  char label[96];
  effect_test_label(2950, label, sizeof label);
  EXPECT_STREQ(label, "wpn_az : 2950");
  effect_test_label(2960, label, sizeof label);
  EXPECT_STREQ(label, "own2 : 2960") << "2860 has no name: its own";
  effect_test_label(10, label, sizeof label);
  EXPECT_STREQ(label, "plain : 10");
}

TEST_F(EffectViewer, TheBattleSelectionWrapsAndCircleChooses) {
  script.step = [](int f, sPadButtons &b) {
    if (f == 2) press(b, ZGL_PAD_LEFT);   // 1 -> 2998
    if (f == 3) press(b, ZGL_PAD_RIGHT);  // 2998 -> 1
    if (f == 4) press(b, ZGL_PAD_R2);     // 51
    if (f == 5) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
  };
  next_pad();
  EXPECT_EQ(debugEnemySelect(), 51);
  EXPECT_EQ(script.frames, 6) << "one more frame after the choice";
  // The chord leaves with -1, kept as the selection.
  script = Script{};
  script.chord_at = 2;
  next_pad();
  EXPECT_EQ(debugEnemySelect(), -1);
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f == 1) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
  };
  next_pad();
  EXPECT_EQ(debugEnemySelect(), 2998) << "from -1: at or below 0 becomes 2998";
}

TEST_F(EffectViewer, WithThePauseEachSelectStepsTheEffectsOnce) {
  load_field_lamp(1001, "cf_lamp");
  EffectScheduler *s = (EffectScheduler *)sefCreateEffectCf(1001, nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  struct Frame {
    u16 pressed;
    s16 frame;  // the effect's frame after it
  };
  static const Frame frames[] = {
      {0, 1},
      {ZGL_PAD_START, 1},   // paused
      {0, 1},
      {0, 1},
      {ZGL_PAD_SELECT, 2},  // one step
      {0, 2},
      {ZGL_PAD_SELECT, 3},
      {ZGL_PAD_SELECT, 4},
      {ZGL_PAD_START, 5},   // running again
      {0, 6},
  };
  for (const Frame &f : frames) {
    PadData[0].word1 = {f.pressed, f.pressed, 0, 0};
    sdbExecEffect();
    EXPECT_EQ(s->frame, f.frame) << &f - frames;
  }
  EXPECT_EQ(_debugPause, 0);
}

TEST_F(EffectViewer, SetPathSplitsAtTheLastSlashAndSetsTheViewFolder) {
  struct Case {
    const char *path, *folder, *file;
  };
  static const Case cases[] = {
      {"host0:/home/zorv/work/fx/seffect.esp", "host0:/home/zorv/work/fx/", "seffect.esp"},
      {"host0:/home/zorv/work/", "host0:/home/zorv/work/", ""},
      {"plain", "p", "plain"},
  };
  for (const Case &c : cases) {
    setPath(c.path);
    EXPECT_STREQ(effect_test_folder(), c.folder) << c.path;
    EXPECT_STREQ(effect_test_file(), c.file) << c.path;
    EXPECT_STREQ(srsViewPath, c.folder) << c.path;
  }
}

// A working folder for one test holding the host browser's list of the work
// folder ("fx/" and its "seffect.esp"), over an empty disc.
struct HostFolder {
  zt::TempDir dir;
  zt::CwdScope cwd{dir.path()};
  bool written = zt::write_file(dir / "home/zorv/work/.filelist", "fx/\nfx/seffect.esp\n");
  HostFolder() { zt_cd::disc({}); }
  ~HostFolder() { zt_cd::leave_cd(); }
  bool ok() const { return cwd.ok() && written; }
};

// The program: the host browser over the work folder's list (a file chosen
// with CIRCLE), the mode menu, TITLE returns; the chord in the menu too.
TEST_F(EffectViewer, TheProgramBrowsesTheHostFolderAndItsMenuReturnsOnTitle) {
  HostFolder host;
  ASSERT_TRUE(host.ok());
  // CIRCLE on "fx/", DOWN past "..", CIRCLE on "seffect.esp", then DOWN
  // four times to TITLE and CIRCLE.
  static const u16 keys[] = {ZGL_PAD_CIRCLE, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE, ZGL_PAD_DOWN, ZGL_PAD_DOWN,
                             ZGL_PAD_DOWN,   ZGL_PAD_DOWN, ZGL_PAD_CIRCLE};
  script.step = [](int f, sPadButtons &b) {
    const int k = f / 3 - 1;
    if (f % 3 == 0 && k >= 0 && k < 8) b = {keys[k], keys[k], keys[k], 0};
  };
  next_pad();
  EffectTestMain();
  EXPECT_EQ(sftMode, SFT_TITLE);
  EXPECT_STREQ(srsViewPath, "host0:/home/zorv/work/fx/");
  EXPECT_EQ(srsGetLoadMode(), SRS_MODE_DISC) << "the disc again on leaving";
  // Again: the browser kept its place (CIRCLE on ".." goes up to "fx/");
  // CROSS leaves it with the folder shown; the chord in the menu leaves.
  script = Script{};
  script.step = [](int f, sPadButtons &b) {
    if (f == 3) b = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, 0, 0};
    if (f == 6) b = {ZGL_PAD_CROSS, ZGL_PAD_CROSS, 0, 0};
  };
  script.chord_at = 12;
  next_pad();
  EffectTestMain();
  EXPECT_EQ(sftMode, -1);
  EXPECT_EQ(script.frames, 13) << "the chord's frame, then one more";
  EXPECT_STREQ(srsViewPath, "host0:/home/zorv/work/fx/");
}

// BATTLE: the configuration screen (CROSS leaves it), item 21 stocked up to
// 99, a battle, the screen again; the chord there ends the mode, and the
// browser and the menu are left with the chord too.
TEST_F(EffectViewer, TheBattleModeStocksItemTwentyOneAndBattlesUntilTheChord) {
  HostFolder host;
  ASSERT_TRUE(host.ok());
  battle_debug_reset_for_tests();
  while (dataItmBoxChk(21) > 0) dataItmBoxDec(21);
  for (int i = 0; i < 3; ++i) dataItmBoxInc(21);
  static int battles, battle_frame, count;
  battles = 0, battle_frame = 0, count = 0;
  dev_battle_for_tests([]() -> s32 {
    ++battles;
    battle_frame = script.frames;
    count = dataItmBoxChk(21);
    return 0;
  });
  // CIRCLE on "fx/", DOWN past "..", CIRCLE on "seffect.esp", CIRCLE on
  // BATTLE, CROSS on the configuration screen; after the battle the chord
  // every fifth frame.
  static const u16 keys[] = {ZGL_PAD_CIRCLE, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, ZGL_PAD_CROSS};
  script.step = [](int f, sPadButtons &b) {
    const int k = f / 3 - 1;
    if (!battles && f % 3 == 0 && k >= 0 && k < 5) b = {keys[k], keys[k], keys[k], 0};
    if (battles && f > battle_frame + 3 && f % 5 == 0) b = {ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0, 0};
  };
  next_pad();
  EffectTestMain();
  dev_battle_for_tests(nullptr);
  EXPECT_EQ(battles, 1);
  EXPECT_EQ(count, 99) << "stocked up to 99";
  EXPECT_EQ(sftMode, -1);
}

}  // namespace

// The robot game's title from its fixture packs: the background of each
// variant, the menu pictures and their highlight through the software GS,
// the menu's input, sounds and timing, and the hard match.
#include "game1/robot/rg_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_filesys.h"
#include "support/console_memory.h"
#include "support/nml_pixels.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;
// The data heap lies at a fixed place in the emulated console memory, unlike the normal heap,
// which is a plain static buffer.
constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00100000u;

// Boots a disc image with the title's files and lays both heaps anew for every test, then checks
// afterwards that both are empty. A test must therefore dispose each title it creates.
class RgTitleTest : public testing::Test {
 protected:
  // The image is built once for the suite and only booted again for each test.
  static void SetUpTestSuite() {
    disc_ = zt_cd::disc_image(zt::robot_title_files());
  }
  static inline std::string disc_;
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    zt_cd::boot_cd(disc_);
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
    // Level, flags and pads are global, so they are put back before each test; otherwise a level
    // set by the hard-match test could change another test's result.
    ZrgSetEventLevel(-1);
    zglFlagsInitial();
    release();
  }
  void TearDown() override {
    release();
    ZrgSetEventLevel(-1);
    // Singletons may hold memory from either heap, so they are disposed before the allocation
    // lists are checked.
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every pack went back";
  }
  static void release() {
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(&PadData[1].word1, 0, sizeof PadData[1].word1);
  }
  // One title frame with these buttons pressed (and held) on pad 1.
  static void step(RgTitle *t, u16 pressed = 0, u16 held = 0) {
    // A press sets pressed, repeat and held together, as on the first frame of a real press; the
    // held argument adds buttons that were already down.
    PadData[0].word1.pressed = PadData[0].word1.repeat = pressed;
    PadData[0].word1.held = (u16)(pressed | held);
    RgTitlePassTime(t, kFrame);
    // Letting go after each frame makes every call a separate press, so two steps with DOWN are
    // two moves of the cursor.
    release();
  }
  alignas(16) static inline u8 normal_[256 * 1024];
};

TEST_F(RgTitleTest, EveryPictureIsFoundInItsPack) {
  RgTitle *t = CreateRgTitle(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(rg_report_count(), 0) << rg_report_last();
  static const char *const kNames[RG_TITLE_PIC_NUM] = {
      "bg.bmp",       "bg_ag02.bmp",  "bg_vx10.bmp",  "blue_e.bmp",   "red_ecpt.bmp",
      "sel_btn.bmp",  "sel_e1p.bmp",  "sel_ehlp.bmp", "sel_esm.bmp",  "sel_eext.bmp",
      "red_1p.bmp",   "red_exit.bmp", "red_help.bmp", "red_vs.bmp"};
  // The index in m_apPic is the picture's id, so the order of kNames matters and not only its
  // contents.
  for (int i = 0; i < RG_TITLE_PIC_NUM; ++i) {
    ASSERT_NE(t->m_apPic[i], nullptr) << i;
    EXPECT_STREQ(t->m_apPic[i]->m_szName, kNames[i]);
  }
  EXPECT_EQ(t->m_nCursor, 0);
  EXPECT_EQ(t->m_nState, RG_TITLE_MENU);
  DisposeRgTitle(t);
}

TEST_F(RgTitleTest, MenuOneTable) {
  static const struct Case {
    const char *what;
    // The last press is not always the choice: the final case goes on pressing after it to show
    // that neither cursor nor sounds change.
    std::vector<u16> presses;  // one frame each, from the first
    s32 cursor;
    RgTitleSounds sounds;
    s32 result;
  } cases[] = {
      {"up on entry 0 does nothing", {ZGL_PAD_UP, ZGL_PAD_CIRCLE}, 0, {0, 1, 0}, 1},
      {"down to two players", {ZGL_PAD_DOWN, ZGL_PAD_CIRCLE}, 1, {1, 1, 0}, 3},
      {"down twice to help, start chooses", {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_START}, 2, {2, 1, 0}, 4},
      {"down on exit does nothing; exit cancels",
       {ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE}, 3, {3, 0, 1}, 5},
      {"down and back up", {ZGL_PAD_DOWN, ZGL_PAD_UP, ZGL_PAD_CIRCLE}, 0, {2, 1, 0}, 1},
      {"after the choice the pad is not read", {ZGL_PAD_CIRCLE, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE}, 0, {0, 1, 0}, 1},
  };
  for (const Case &c : cases) {
    // The sound counts run on from title to title unless reset, and each case expects its own
    // count from zero.
    rg_title_reset_for_tests();
    RgTitle *t = CreateRgTitle(0);
    ASSERT_NE(t, nullptr);
    int chosen_at = -1;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      step(t, c.presses[i]);
      // Only the first frame in the chosen state is kept, as the time to the result is measured
      // from there.
      if (chosen_at < 0 && t->m_nState == RG_TITLE_CHOSEN) chosen_at = (int)i;
    }
    EXPECT_EQ(t->m_nCursor, c.cursor) << c.what;
    const RgTitleSounds s = rg_title_sounds_for_tests();
    EXPECT_EQ(s.cursor, c.sounds.cursor) << c.what;
    EXPECT_EQ(s.ok, c.sounds.ok) << c.what;
    EXPECT_EQ(s.cancel, c.sounds.cancel) << c.what;
    // The result: 1.5 s after the choice, give or take one frame per stage.
    int frames = (int)c.presses.size() - 1 - chosen_at;
    // Frames already spent after the choice count too: with three presses and the choice at index
    // 0, frames starts at 2. The limit of 200 stops the loop if no result comes.
    while (RgTitleGetResult(t) == 0 && frames < 200) {
      step(t);
      ++frames;
    }
    // One and a half seconds at 30 frames a second are 45 frames; the two extra allow for a frame
    // lost at each of the two stages.
    EXPECT_GE(frames, 45) << c.what;
    EXPECT_LE(frames, 47) << c.what;
    EXPECT_EQ(RgTitleGetResult(t), c.result) << c.what;
    DisposeRgTitle(t);
  }
}

// The first entry gives result 1 normally and 2 for the hard match, which needs both shoulder
// buttons and level two; one button, or a lower level, leaves it at 1.
TEST_F(RgTitleTest, TheHardMatchNeedsL1R1AtEventLevelTwo) {
  static const struct {
    s32 level;
    u16 held;
    s32 result;
  } cases[] = {
      {2, ZGL_PAD_L1 | ZGL_PAD_R1, 2}, {2, ZGL_PAD_L1, 1}, {2, 0, 1},
      {1, ZGL_PAD_L1 | ZGL_PAD_R1, 1}, {0, ZGL_PAD_L1 | ZGL_PAD_R1, 1},
  };
  for (const auto &c : cases) {
    ZrgSetEventLevel(c.level);
    RgTitle *t = CreateRgTitle(0);
    step(t, ZGL_PAD_CIRCLE);
    // Sixty frames are two seconds, safely past the 1.5 seconds a result takes.
    for (int i = 0; i < 60; ++i) step(t);
    // This has to be set after the last step, because step releases the pad at its end.
    PadData[0].word1.held = c.held;  // held while the result is read
    EXPECT_EQ(RgTitleGetResult(t), c.result) << c.level << " " << c.held;
    release();
    DisposeRgTitle(t);
  }
  // Story progress gives the level as well: game flag 301.
  ZrgSetEventLevel(-1);
  // The level was just set back to -1, so the result 2 below can only come from this flag.
  zglFlagsSet1(301, 1);
  RgTitle *t = CreateRgTitle(0);
  step(t, ZGL_PAD_CIRCLE);
  for (int i = 0; i < 60; ++i) step(t);
  PadData[0].word1.held = ZGL_PAD_L1 | ZGL_PAD_R1;
  EXPECT_EQ(RgTitleGetResult(t), 2);
  DisposeRgTitle(t);
}

TEST_F(RgTitleTest, AnUnknownCursorIsReportedAndGivesNothing) {
  RgTitle *t = CreateRgTitle(0);
  // Cursor and state are written directly, since the menu's input stops at entry 3 and can't reach
  // such a value.
  t->m_nCursor = 7;
  t->m_nState = RG_TITLE_END;
  EXPECT_EQ(RgTitleGetResult(t), 0);
  EXPECT_STREQ(rg_report_last(), "unknown title cursor id 7");
  DisposeRgTitle(t);
}

// ---- Through the software GS.

class RgTitlePixels : public RgTitleTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    // The drawn picture is reset as well, so pixels left by an earlier test can't satisfy or spoil
    // a check.
    ASSERT_NE(zt::nml_pixels_reset(), nullptr);
    RgTitleTest::SetUp();
    // The studio is asked for only after the base set-up, which lays the heaps anew and empties
    // the singleton registry.
    ASSERT_NE(RgDrawGetStudio(InstanceOfRgDraw(), 0), nullptr);
  }
  // Draws one picture without advancing the title: RgTitleDisp hands over the drawing, RgDrawJob
  // carries it out, and the pixel step follows. Timing moves only through step, so the two can be
  // interleaved freely.
  static void frame(RgTitle *t) {
    RgTitleDisp(t);
    RgDrawJob(InstanceOfRgDraw());
    zt::nml_pixels_step();
  }
  // Reads the page that sRender names at the moment of the call, so it must follow frame.
  static u32 px(u32 x, u32 y) { return zt::nml_screen_pixel(sRender.draw_page, x, y); }
  static u32 colour(const char *name) { return zt::robot_title_colour(name); }
};

// Channel by channel within 8 (blending by an alpha of 127/128 rounds down).
testing::AssertionResult Near(u32 got, u32 want) {
  // Three channels of eight bits are compared; the top byte is ignored.
  for (int sh = 0; sh < 24; sh += 8) {
    const int g = (int)(got >> sh & 0xFF), w = (int)(want >> sh & 0xFF);
    if (g - w > 8 || w - g > 8) return testing::AssertionFailure() << std::hex << got << " for " << want;
  }
  return testing::AssertionSuccess();
}

TEST_F(RgTitlePixels, EachVariantShowsItsBackgroundAndTheMenuUnderTheCursor) {
  static const struct {
    s32 variant;
    s32 downs;
    const char *bg, *menu;
  } cases[] = {
      {0, 0, "bg_vx10.bmp", "sel_e1p.bmp"},
      {1, 1, "bg_ag02.bmp", "sel_esm.bmp"},
      {2, 2, "bg_vx10.bmp", "sel_ehlp.bmp"},
      {3, 3, "bg_ag02.bmp", "sel_eext.bmp"},
  };
  // Indexed by cursor position, which here equals the number of downs, since each case starts on
  // entry 0.
  static const char *const kRed[4] = {"red_1p.bmp", "red_vs.bmp", "red_help.bmp", "red_exit.bmp"};
  for (const auto &c : cases) {
    RgTitle *t = CreateRgTitle(c.variant);
    for (int i = 0; i < c.downs; ++i) step(t, ZGL_PAD_DOWN);
    frame(t);
    EXPECT_TRUE(Near(px(100, 100), colour(c.bg))) << c.variant;
    EXPECT_TRUE(Near(px(120, 20), colour(c.bg))) << c.variant;
    EXPECT_TRUE(Near(px(40, 200), colour(c.menu))) << c.variant;
    // The two colours are added as whole numbers, which is right only while no channel passes 255
    // and carries into the next; the fixture colours have to keep to that.
    EXPECT_TRUE(Near(px(5, 180), colour(c.menu) + colour(kRed[c.downs]))) << "additive highlight " << c.variant;
    EXPECT_EQ(px(100, 200), 0u) << "nothing right of the menu";
    EXPECT_EQ(px(40, 300), 0u) << "nothing below it";
    // The overlay adds its colour over the background's corner.
    EXPECT_TRUE(Near(px(8, 8) & 0xFF0000, (colour(c.bg) + colour("blue_e.bmp")) & 0xFF0000)) << c.variant;
    DisposeRgTitle(t);
  }
}

TEST_F(RgTitlePixels, TheChosenEntryBlinksThenTheScreenFadesAndEnds) {
  RgTitle *t = CreateRgTitle(0);
  step(t, ZGL_PAD_CIRCLE);
  const u32 menu = colour("sel_e1p.bmp"), lit = menu + colour("red_1p.bmp");
  // The state is looked at before each step: at i = 0 the highlight is lit, at i = 1 it is gone,
  // and so on.
  for (int i = 0; i < 4; ++i) {
    frame(t);
    EXPECT_TRUE(Near(px(5, 180), i % 2 ? menu : lit)) << "the highlight every other frame: " << i;
    step(t);
  }
  while (t->m_nState == RG_TITLE_CHOSEN) step(t);
  // Fading: after a quarter second of the half, half brightness.
  for (int i = 0; i < 7; ++i) step(t);
  frame(t);
  const u32 half = px(100, 100);
  // The bounds are loose on purpose of rounding: the pixel must be darker than the full background
  // but not yet black.
  EXPECT_GT(half, 0u);
  EXPECT_LT(half, colour("bg_vx10.bmp"));
  while (t->m_nState != RG_TITLE_END) step(t);
  // Reports may have come up earlier, so the count is compared with this one and not with zero.
  const s32 from = rg_report_count();
  RgTitleDisp(t);
  RgDrawJob(InstanceOfRgDraw());
  EXPECT_EQ(rg_report_count(), from) << "nothing drawn, nothing reported";
  DisposeRgTitle(t);
}

}  // namespace

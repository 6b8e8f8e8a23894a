// The menus' presentation services: the display-position setting screen,
// the progress gauge and the backdrop's panels.
#include "game1/menu/menu_bg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/menu/print.h"
#include "game1/world/save_data.h"
#include "platform/console/gs_lib.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

using Gauge = zt_menu::PrintListTest;

// The strips queued: x from, x to and the colour's red.
struct Strip {
  s16 x0, x1;
  u8 r;
  bool operator==(const Strip &o) const { return x0 == o.x0 && x1 == o.x1 && r == o.r; }
};

// Each record is read as an array of points, with points 0 and 2 giving the two ends in x. The
// strips keep the queue's order, and comparing them with the wanted vector depends on it.
std::vector<Strip> strips() {
  std::vector<Strip> out;
  for (const sPrintEntry &e : zt_menu::queued_entries()) {
    const sPrintPoint *p = (const sPrintPoint *)e.record;
    out.push_back({p[0].x, p[2].x, p[0].r});
  }
  return out;
}

TEST_F(Gauge, FillsByValueOverMaximumWithinItsWidth) {
  struct Case {
    u16 value, max;
    std::vector<Strip> want;
  };
  // The fill is the width times value over maximum: 1 of 4 gives 256 / 4 = 64, so the strips meet
  // at 100 + 64 = 164. Red 161 marks the filled part and 64 the empty one. A full or empty gauge
  // queues a single strip, without a second one of no width, and 9 of 7 is held at full.
  const Case cases[] = {
      {0, 7, {{100, 356, 64}}},
      {7, 7, {{100, 356, 161}}},
      {9, 7, {{100, 356, 161}}},
      {1, 4, {{100, 164, 161}, {164, 356, 64}}},
      {3, 0, {{100, 356, 64}}},  // no maximum: empty
  };
  for (const Case &c : cases) {
    // Without emptying the queue here, strips() would also return the strips of the case before.
    endPrintInit();
    const sGefGauge g = {100, 296, 0xFFFFFFFFu, 256, 8, c.value, c.max, {161, 232, 205, 128}, {64, 64, 64, 128}};
    gefDrawGauge(&g);
    EXPECT_EQ(strips(), c.want) << c.value << " of " << c.max;
  }
  endPrintInit();
}

TEST(MenuBackdrop, PanelsSettleAfterTheirDelayAndAboutTwentyFiveFrames) {
  alignas(16) static u8 list_area[8192];
  // Static storage starts as zeros, so the end flag is clear until the test sets it.
  static sMenuBgBlock block;
  sTaskList *list = (sTaskList *)list_area;
  zglTaskInitial(list, 20, nullptr);
  gefMenuBgEntry(list, &block);
  for (u32 t : block.texels) {
    const u32 grey = t & 0xFF;
    EXPECT_TRUE(grey == 128 || grey == 144 || grey == 160 || grey == 176) << std::hex << t;
    EXPECT_EQ(t >> 24, 0x80u);
    EXPECT_EQ((t >> 8) & 0xFF, grey);
  }
  EXPECT_EQ(block.tint[0], 27);
  EXPECT_FLOAT_EQ(block.distance, 7.0560f);
  std::vector<sMenuBgPanel *> panels;
  // The panels' order in the list gives the index i that the layer check below relies on.
  for (sTask *t = list->first; t; t = t->next) panels.push_back(menu_bg_panel(t));
  ASSERT_EQ(panels.size(), MENU_BG_PANELS);
  std::vector<int> settled_at(panels.size(), -1), delay(panels.size(), -1);
  for (int frame = 1; frame <= 60; ++frame) {
    zglTaskExecute(list);
    for (size_t i = 0; i < panels.size(); ++i) {
      // Read after the first run, not at creation. The layers step down by 0.8: panel 0 is at 16 *
      // 0.4 = 6.4, panel 1 at 5.6.
      if (frame == 1) {
        delay[i] = panels[i]->delay;
        EXPECT_GE(panels[i]->spread, 9.0f);
        EXPECT_LE(panels[i]->spread, 11.0f);
        EXPECT_NEAR(panels[i]->layer, (16 - 2 * (int)i) * 0.4f, 1e-5);
      }
      if (settled_at[i] < 0 && panels[i]->state == MENU_BG_SETTLED) settled_at[i] = frame;
    }
  }
  for (size_t i = 0; i < panels.size(); ++i) {
    ASSERT_GT(settled_at[i], 0) << "panel " << i;
    EXPECT_LE(delay[i], 7);
    // Takes off the first frame and the waiting frames: a panel with delay 3 that settles on frame
    // 29 has moved for 29 - 1 - 3 = 25 frames.
    const int moving = settled_at[i] - 1 - delay[i];
    EXPECT_GE(moving, 24) << "panel " << i;
    EXPECT_LE(moving, 28) << "panel " << i;
    EXPECT_EQ(panels[i]->spread, 0.0f);
  }
  block.end = 1;
  zglTaskExecute(list);
  EXPECT_EQ(list->first, nullptr) << "the end flag removes every panel";
}

class DisplaySetting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
  }
  // The setting screen writes its steps into SaveData, so they are cleared before another test can
  // start from them.
  void TearDown() override {
    zt::system_sounds_stop();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
  }
  // The setting screen on the control thread; `pads` gives pad 0's
  // pressed and repeating words by frame.
  int run(std::function<u16(int)> pads) {
    // Static, so that the lambda below can use it without a capture. It is allocated once and
    // shared by all runs.
    static u8 *work = new u8[0x480000];
    return zt::rotate([] { gefDisplaySetting((intptr_t)work); },
                      [pads](int t) {
                        endPrintInit();
                        const u16 b = pads(t);
                        // A button that stays down counts as a new press on each turn, which lets
                        // a run of frames make a run of steps.
                        for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2})
                          w->held = w->pressed = w->repeat = b;
                      },
                      400);
  }
  static s32 display_x() { return (s32)(DispEnv.lib.display & 0xFFF); }
  static s32 display_y() { return (s32)(DispEnv.lib.display >> 12 & 0x7FF); }
};

TEST_F(DisplaySetting, StepsStopAtTwentyAndCircleKeepsThem) {
  // Argument 1 sets the steps back to 0, so x0 and y0 are the unshifted position.
  gefDisplaySetting(1);
  const s32 x0 = display_x(), y0 = display_y();
  // Thirty frames are more than the twenty steps allowed, so the limit is reached before Circle.
  run([](int t) -> u16 { return t < 30 ? ZGL_PAD_RIGHT | ZGL_PAD_UP : t == 32 ? ZGL_PAD_CIRCLE : 0; });
  ASSERT_TRUE(zt::rotation().done);
  EXPECT_EQ(SaveData.dispX, 20);
  EXPECT_EQ(SaveData.dispY, -20);
  EXPECT_EQ(display_x(), x0 + 5 * 20) << "five display clocks a pixel";
  EXPECT_EQ(display_y(), y0 - 20);
  gefDisplaySetting(1);
  EXPECT_EQ(SaveData.dispX, 0);
  EXPECT_EQ(display_x(), x0);
}

TEST_F(DisplaySetting, CrossRestoresTheStartingStepsEvenAfterSquare) {
  SaveData.dispX = -3;
  SaveData.dispY = 6;
  // Argument 0 keeps the saved steps, so x0 already includes the shift of -3.
  gefDisplaySetting(0);
  const s32 x0 = display_x();
  std::vector<s32> seen;
  run([&seen](int t) -> u16 {
    // Sampled after the last Left on frame 9 and before Square on frame 14. Nine steps count: -3 -
    // 9 = -12.
    if (t == 12) seen = {SaveData.dispX, SaveData.dispY};
    return t < 10 ? ZGL_PAD_LEFT : t == 14 ? ZGL_PAD_SQUARE : t == 18 ? ZGL_PAD_CROSS : 0;
  });
  ASSERT_TRUE(zt::rotation().done);
  EXPECT_EQ(seen[0], -13 + 1) << "ten frames of left less the first turn";
  EXPECT_EQ(SaveData.dispX, -3);
  EXPECT_EQ(SaveData.dispY, 6);
  EXPECT_EQ(display_x(), x0);
}

}  // namespace

// The display offset held to 20 steps and moved from the environment's base
// word; the play time's days folded into hours, 99:59:59 from 100 hours.
#include "game2/menu/display_setting.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game2/engine/render.h"
#include "game2/menu/save_data.h"
#include "platform/console/gs_lib.h"

namespace {

u64 base_word() {
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, u32(sRender.sRenderPsm), u32(sRender.cameraScreenWidth), u32(sRender.cameraScreenHeight), 0,
                     0);
  return def.display;
}

class GefDisplayOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    render_ = sRender;
    disp_ = DispEnv;
    save_ = SaveData;
  }
  void TearDown() override {
    sRender = render_;
    DispEnv = disp_;
    SaveData = save_;
  }
  sRenderRecord render_;
  sDispEnv disp_;
  SaveDataRecord save_;
};

TEST_F(GefDisplayOffset, ClampedStoredAndAppliedFromTheBase) {
  sRender.sRenderPsm = 0;
  sRender.cameraScreenWidth = 512;
  sRender.cameraScreenHeight = 448;
  const u64 base = base_word();
  struct Case {
    s32 x, y;
    s16 stored_x, stored_y;
  };
  static const Case cases[] = {{21, -25, 20, -20}, {-25, 21, -20, 20}, {3, -4, 3, -4}, {0, 0, 0, 0}, {20, -20, 20, -20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    gefSetDisplayOffset(c.x, c.y);
    EXPECT_EQ(SaveData.displayX, c.stored_x);
    EXPECT_EQ(SaveData.displayY, c.stored_y);
    const u64 d = DispEnv.lib.display;
    EXPECT_EQ(d & 0xFFF, (u64)((s64)(base & 0xFFF) + 5 * c.stored_x) & 0xFFF);
    EXPECT_EQ(d >> 12 & 0x7FF, (u64)((s64)(base >> 12 & 0x7FF) + c.stored_y) & 0x7FF);
    EXPECT_EQ(d & ~0x7FFFFFull, base & ~0x7FFFFFull) << "the other bits are kept";
  }
  gefSetDisplayOffset(7, 7);
  gefDisplaySetting(GEF_DISPLAY_RESET);
  EXPECT_EQ(SaveData.displayX, 0);
  EXPECT_EQ(SaveData.displayY, 0);
  EXPECT_EQ(DispEnv.lib.display, base);
  SaveData.displayX = 30;  // a saved value past the range is applied held
  SaveData.displayY = -2;
  gefDisplaySetting(GEF_DISPLAY_APPLY);
  EXPECT_EQ(SaveData.displayX, 20);
  EXPECT_EQ(DispEnv.lib.display & 0xFFF, (base + 100) & 0xFFF);
}

TEST(PartyTimeDispChange, DaysFoldIntoHoursUpTo99Hours) {
  struct Case {
    u8 day, hour, minute, second;
    u8 shown_hour, shown_minute, shown_second;
  };
  static const Case cases[] = {
      {4, 3, 12, 34, 75, 12, 34},   // 3 + 24 x 3
      {5, 3, 59, 58, 99, 59, 58},   // 99 hours: still shown as it is
      {5, 4, 0, 0, 99, 59, 59},     // 100 hours
      {31, 23, 1, 2, 99, 59, 59},
      {1, 0, 0, 5, 0, 0, 5},
      {0, 7, 8, 9, 7, 8, 9},        // a day of 0 adds nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << (int)c.day << " hour " << (int)c.hour);
    sZglDate t{};
    t.day = c.day;
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = c.second;
    t.month = 1;
    t.year = 2000;
    EXPECT_EQ(PartyTimeDispChange(&t), &t);
    EXPECT_EQ(t.hour, c.shown_hour);
    EXPECT_EQ(t.minute, c.shown_minute);
    EXPECT_EQ(t.second, c.shown_second);
  }
}

}  // namespace

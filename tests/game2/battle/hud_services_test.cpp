// The battle HUD's services: the position table, the screen fade's levels
// and packet, the sound bank handles and the HUD objects' suspension.
#include "game2/battle/hud_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/battle/gr.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/tables.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/gif_told.h"

namespace {

// Calls each service as the battle would and checks the state it leaves. The fade is followed
// through the object tasks: an update run, then a draw run, makes one step, and its packets gather
// in these words for decoding. Position table, sound handles and suspension flags are checked
// through their own calls and globals. All of that state outlives a test, so the fixture renews
// it, and tests that lend out local data take it back before they end.
std::vector<u32> g_words;
int g_sends;

struct HudServices : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());  // the fade draws in the scratchpad
    ov01ResetAll();
    screenFadeTask = nullptr;
    handleTableInit();
    g_words.clear();
    g_sends = 0;
    // The gathering function captures nothing, so it reaches the words as globals.
    grPacketBind({[](const u128 *q, u32 n) {
                    ++g_sends;
                    const u32 *w = (const u32 *)q;
                    g_words.insert(g_words.end(), w, w + 4 * n);
                  },
                  [] { return 0u; }});
  }
  void TearDown() override {
    grPacketBind({});
    ov01ResetAll();
    screenFadeTask = nullptr;
    // The service keeps a pointer to the table it was given, and the tests' tables are local
    // arrays.
    effectPosTableSet(nullptr);
  }
};

TEST_F(HudServices, PositionsCountToTheEndRecordAndTheCountIndexIsNone) {
  // The end is told by -1 in the last field alone: the third record is all zeros and still counts
  // as a position.
  const EffectPos three[] = {{100, 0, 200, 0}, {-300, 0, 50, 7}, {0, 0, 0, 0}, {0, 0, 0, -1}};
  effectPosTableSet(three);
  EXPECT_EQ(effectPosGetCount(), 3);
  EXPECT_EQ(effectPosGet(1), &three[1]);
  EXPECT_EQ(effectPosGet(3), nullptr) << "the count itself";
  EXPECT_EQ(effectPosGet(-1), nullptr);
  // An end record counts as the end even with coordinates in it.
  const EffectPos empty[] = {{5, 5, 5, -1}};
  effectPosTableSet(empty);
  EXPECT_EQ(effectPosGetCount(), 0);
  EXPECT_EQ(effectPosGet(0), nullptr);
  effectPosTableSet(nullptr);
  EXPECT_EQ(effectPosGetCount(), 0);
}

// A table that can be read only so far counts no further, with or without
// its end record inside.
TEST_F(HudServices, APositionTableIsCountedOnlyAsFarAsItCanBeRead) {
  const EffectPos four[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, -1}};
  struct Case {
    // The end record must lie within the limit to be found: a limit of 4 reaches it at index 3,
    // while 3 stops just short and gives the same count with a message. A negative limit reads
    // nothing, and a very large one still stops at the end record.
    s32 most, count;
    bool told;
  } cases[] = {{4, 3, false}, {3, 3, true}, {2, 2, true}, {0, 0, true}, {-5, 0, true}, {100000, 3, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.most);
    zt::StderrCapture cap;
    effectPosTableSetWithin(four, c.most);
    EXPECT_EQ(effectPosGetCount(), c.count);
    EXPECT_EQ(effectPosGet(c.count), nullptr);
    EXPECT_EQ(cap.take().find("has no end in") != std::string::npos, c.told);
  }
}

// The levels the fade draws, one per battle step (update, then draw),
// until it lets its task go.
std::vector<s32> fade_levels(Ov01Task *t) {
  std::vector<s32> levels;
  // The level is read between update and draw, so it is the one that draw uses. The draw of the
  // last level frees the task, which ends the loop; 200 steps are a limit for a fade that never
  // ends.
  for (int step = 0; step < 200 && t->head.flags & OV01_SLOT_USED; ++step) {
    ov01TaskRunUpdate();
    levels.push_back(t->work[FADE_LEVEL].i);
    ov01TaskRunDraw();
  }
  return levels;
}

TEST_F(HudServices, FadesHoldForTheirDelayThenStepToTheirEnd) {
  // A fade out ends below 1 and a fade in only past 128, which is why speed 128 takes a second
  // step to 256. Speed 5 goes 123, 118 and so on to 128 - 26 x 5 = -2. Speed 3 with a delay of 1
  // holds 0 for one step and then needs 43 more to reach 129.
  struct Case {
    bool out;
    s32 speed, delay;
    size_t steps;
    s32 first, last;
  } cases[] = {
      {true, 4, 2, 34, 128, 0},   // 128 - 32 x 4 = 0 < 1
      {true, 5, 0, 26, 123, -2},  // a last level below 0
      {false, 3, 1, 44, 0, 129},  // past 128 by less than a step
      {false, 128, 0, 2, 128, 256},
  };
  for (const Case &c : cases) {
    Ov01Task *t = c.out ? fadeOut(c.speed, c.delay) : fadeIn(c.speed, c.delay);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(screenFadeTask, t);
    EXPECT_EQ(fadeEndChk(), 0);
    const std::vector<s32> levels = fade_levels(t);
    ASSERT_EQ(levels.size(), c.steps) << c.speed;
    EXPECT_EQ(levels.front(), c.first) << c.speed;
    for (s32 i = 1; i < c.delay; ++i) EXPECT_EQ(levels[i], c.first) << "held by the delay";
    EXPECT_EQ(levels.back(), c.last) << c.speed;
    EXPECT_EQ(fadeEndChk(), 1);
    // The ended fade clears the global reference, so the next case starts with none.
    EXPECT_EQ(screenFadeTask, nullptr);
  }
}

TEST_F(HudServices, TheFadeOutDrawsItsFullLevelTwiceAndBlackLast) {
  Ov01Task *t = fadeOut(4, 2);
  ASSERT_NE(t, nullptr);
  std::vector<u64> fixes;
  for (int step = 0; step < 40 && !fadeEndChk(); ++step) {
    ov01TaskRunUpdate();
    g_words.clear();
    ov01TaskRunDraw();
    const zt::GifTold told = zt::gif_told(g_words);
    const std::vector<u64> alpha = zt::gif_writes(told, 0x42);
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_EQ(alpha[0] & 0xFFFFFFFFull, 0xA9ull);
    // The upper word of the GS's ALPHA value holds the fixed factor. With 0xA9 below it the
    // picture already on the screen is multiplied by factor / 128, so 128 leaves it as it is and 0
    // makes it black.
    fixes.push_back(alpha[0] >> 32);
  }
  ASSERT_EQ(fixes.size(), 34u);
  EXPECT_EQ(fixes[0], 128u);
  EXPECT_EQ(fixes[1], 128u);
  EXPECT_EQ(fixes[2], 124u);
  EXPECT_EQ(fixes.back(), 0u);
}

TEST_F(HudServices, TheFadePacketBlendsByItsLevelOverTheWholeScreen) {
  // The level can step below zero, as the speed 5 fade shows, and the packet must then carry 0,
  // not the low bits of a negative number.
  struct Case {
    s32 level;
    u64 fix;
  } cases[] = {{128, 128}, {57, 57}, {-3, 0}, {0, 0}};
  for (const Case &c : cases) {
    Ov01Task *t = fadeIn(1, 0);
    ASSERT_NE(t, nullptr);
    // Sets the level by hand and calls the draw directly, so no update changes it first.
    t->work[FADE_LEVEL].i = c.level;
    g_words.clear();
    fadeObjDraw(t);
    const zt::GifTold told = zt::gif_told(g_words);
    ASSERT_EQ(told.ad.size(), 2u) << c.level;
    EXPECT_EQ(told.ad[0].first, 0x42u);
    EXPECT_EQ(told.ad[0].second, 0xA9ull | c.fix << 32) << c.level;
    EXPECT_EQ(told.ad[1].first, 0x47u);
    EXPECT_EQ(told.ad[1].second, 0x50000ull);
    ASSERT_EQ(told.prims.size(), 1u);
    const zt::GifPrim &p = told.prims[0];
    EXPECT_EQ(p.prim, 0x46u);
    EXPECT_EQ(p.nloop, 2u);
    EXPECT_TRUE(p.eop);
    ASSERT_EQ(p.v.size(), 2u);
    // In pixels the corners are (1,792, 1,824) and (2,304, 2,272), a sprite of 512 by 448 from the
    // screen's origin.
    EXPECT_EQ(p.v[0].x, 0x7000u);
    EXPECT_EQ(p.v[0].y, 0x7200u);
    EXPECT_EQ(p.v[1].x, 0x9000u);
    EXPECT_EQ(p.v[1].y, 0x8E00u);
    EXPECT_EQ(p.v[1].z, 0xFFFFFCu);
    // The task is given back by hand, because the fade has not run to its end here.
    ov01TaskRelease(t);
    screenFadeTask = nullptr;
  }
}

TEST_F(HudServices, AnEarlierFadeEndingLeavesTheLaterOnesReference) {
  // At speed 128 without a delay this fade reaches 0 in its first step and ends, while the later
  // one has only begun.
  Ov01Task *first = fadeOut(128, 0);
  Ov01Task *second = fadeIn(1, 0);
  ASSERT_TRUE(first && second);
  ov01TaskRunUpdate();
  ov01TaskRunDraw();
  EXPECT_FALSE(first->head.flags & OV01_SLOT_USED) << "the first let its task go";
  EXPECT_EQ(screenFadeTask, second);
  EXPECT_EQ(fadeEndChk(), 0);
}

TEST_F(HudServices, NoFreeTaskStartsNoFade) {
  // Claims tasks until none is left, so the fade has nothing to run in.
  while (ov01TaskClaim()) {
  }
  EXPECT_EQ(fadeOut(4, 2), nullptr);
  // With no fade under way the check reports the end, so a caller waiting on it does not hang.
  EXPECT_EQ(fadeEndChk(), 1);
}

TEST_F(HudServices, FixedHandlesTakeTheirAreasAndLargeOnesBumpUpToTheWindow) {
  // Handles start at 3, so handle 3 is slot 0 and the refused request for handle 7 below is slot
  // 4.
  EXPECT_EQ(handleAlloc(0, 0x1000), 3);
  EXPECT_EQ(handleAlloc(0, 0x1000), 4);
  EXPECT_EQ(handleAlloc(0, 0x1000), 5);
  EXPECT_EQ(handleAlloc(0, 0x1000), -1) << "the fixed group is full";
  EXPECT_EQ(handleAddressGet(3), 0x100000u);
  EXPECT_EQ(handleAddressGet(5), 0x1A0000u);

  EXPECT_EQ(handleAlloc(1, 0xC8800), 6) << "0x37800 + 0xC8800 = 0x100000";
  EXPECT_EQ(handleAddressGet(6), 0x37800u);
  // The first bank has used the window up to its last byte, so even one byte more is refused.
  EXPECT_EQ(handleAlloc(1, 1), -1);
  EXPECT_EQ(handleSlots[4].inUse, 0) << "the refused slot stays free";
  EXPECT_EQ(handleAddressGet(7), 0u);
  EXPECT_EQ(handleAlloc(1, 0), 7) << "an empty bank still fits";
  EXPECT_EQ(handleAddressGet(7), 0x100000u);
  EXPECT_EQ(handleAlloc(1, -5), -1);

  // A new table also puts the bump address back to 0x37800, and the second bank follows the first
  // at 0x37800 + 0x10000.
  handleTableInit();
  EXPECT_EQ(handleAlloc(1, 0x10000), 6);
  EXPECT_EQ(handleAlloc(1, 0x10000), 7);
  EXPECT_EQ(handleAddressGet(7), 0x47800u);
}

TEST_F(HudServices, HandlesKeepTheirStateAndOnlyValidOnesAreTouched) {
  const s32 h = handleAlloc(0, 0x100);
  ASSERT_EQ(h, 3);
  EXPECT_EQ(handleStateGet(h), 0);
  handleStateSet(h);
  EXPECT_EQ(handleStateGet(h), 1);
  // Freeing clears the state and the address too, so the next bank in this slot does not start out
  // marked as uploaded.
  EXPECT_EQ(handleFree(h), 1);
  EXPECT_EQ(handleStateGet(h), 0);
  EXPECT_EQ(handleAddressGet(h), 0u);
  EXPECT_EQ(handleFree(h), 0) << "a free handle frees nothing";
  EXPECT_EQ(handleAlloc(0, 0x100), 3) << "its slot is taken again";

  // 0 and 2 lie just below the first handle. The slots are checked afterwards to show that no bad
  // number reached a neighbour.
  for (s32 bad : {-1, 0, 2, 9, 100}) {
    handleStateSet(bad);
    EXPECT_EQ(handleStateGet(bad), 0) << bad;
    EXPECT_EQ(handleAddressGet(bad), 0u) << bad;
    EXPECT_EQ(handleFree(bad), 0) << bad;
  }
  EXPECT_EQ(handleSlots[0].inUse, 1);
  for (s32 i = 1; i < HANDLE_SLOTS; ++i) EXPECT_EQ(handleSlots[i].uploaded, 0) << i;
}

TEST_F(HudServices, SuspendingTheHudMarksEveryObjectPresentAndTheFirstOnlyTheStatus) {
  Ov01SlotHead heads[9] = {};
  menuStatRecords[0] = &heads[0];
  menuStatRecords[2] = &heads[1];
  pStockObj[1] = &heads[2];
  pStockObj[4] = &heads[3];
  menuCursor = &heads[4];
  menuIconListObj = &heads[5];
  menuValuePanelObj = &heads[6];
  actStepIconObj = &heads[7];
  menuTgtStatusPanel = &heads[8];
  // A bit set beforehand shows that marking adds 4 to the flags and clearing takes only that bit
  // away.
  heads[4].flags = 1;

  EXPECT_EQ(decoFlagsSetFirst(), 3);
  EXPECT_EQ(heads[0].flags, 4u);
  EXPECT_EQ(heads[1].flags, 4u);
  EXPECT_EQ(heads[2].flags, 0u) << "a stock object is not a status record";
  decoFlagsSetAll();
  for (const Ov01SlotHead &h : heads) EXPECT_TRUE(h.flags & 4u);
  EXPECT_EQ(heads[4].flags, 5u) << "the other bits stay";
  EXPECT_EQ(decoFlagsClearFirst(), 3);
  EXPECT_EQ(heads[0].flags, 0u);
  EXPECT_EQ(heads[2].flags, 4u);
  decoFlagsClearAll();
  for (const Ov01SlotHead &h : heads) EXPECT_FALSE(h.flags & 4u);
  EXPECT_EQ(heads[4].flags, 1u);

  // The heads are local to this test, so the global pointers must be emptied before it returns.
  for (Ov01SlotHead *&h : menuStatRecords) h = nullptr;
  for (Ov01SlotHead *&h : pStockObj) h = nullptr;
  menuCursor = menuIconListObj = menuValuePanelObj = actStepIconObj = menuTgtStatusPanel = nullptr;
  decoFlagsSetAll();  // nothing to mark
}

TEST_F(HudServices, UnitFileNumbersComeFromTheirTables) {
  // Within a run the number follows the unit: 16 to 34 and 110 to 140 rise by as much as the units
  // do, while 35 falls back to 98,317. Unit 15 has the number 0, which is not the -1 given for
  // units 0, 8 and 10.
  struct Case {
    s32 unit, file;
  } cases[] = {
      {11, 81922}, {13, 81925}, {15, 0},       {16, 98365}, {34, 98383}, {35, 98317},
      {110, 102401}, {140, 102431}, {0, -1}, {8, -1}, {10, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(unitFileIdGet(c.unit), c.file) << c.unit;
}

}  // namespace

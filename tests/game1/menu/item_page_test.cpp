// The Item page under scripted pad words: kinds switched with L1 and R1,
// items used on members and V.A.V.E. with every refusal, the special items,
// the sort menu and the Segment File's grid and robot parts.
#include "game1/menu/item_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game1/battle/calc.h"
#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/open_close.h"
#include "game1/menu/pages.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "tests/game1/menu/print_fixture.h"

namespace {

// Both are bits of GameLoopState.flags. The tests assign the whole word, so raising one clears the
// other, and SetUp() leaves both down.
constexpr u32 NEAR_EVENT = 1u << 22, NEAR_SAVE = 1u << 29;

// Item records: menu use, target byte, effects.
struct ItemRow {
  int id;
  // Zero keeps an item out of the menus: items 1 and 4 differ here alone, and MenuItemUseCheck()
  // gives ITEM_USE_ONE for the first and ITEM_USE_NONE for the second.
  int use;
  // Items 1 and 2 differ only in this byte: 0 gives ITEM_USE_ONE and 0x10 gives ITEM_USE_ALL.
  int target;
  int effect;
};
// Ids count from 1 while the item boxes are indexed from 0, so item 36 is held in itmBox[35].
const ItemRow kItems[] = {
    {1, -1, 0, 0x1},       // heals one member
    {2, -1, 0x10, 0x1},    // heals the party
    {3, -1, 0, 0x200},     // a point counter
    {4, 0, 0, 0x1},        // not for the menus
    {5, -1, 0, 0x2000},    // repairs a V.A.V.E.
    {36, -1, 0x10, 0x40},  // at save points
};

// Runs the real page one call of MenuItem() at a time. frame() plays a single frame, settle()
// waits until input is taken, and press() joins the two. The page works on globals, so SetUp() has
// to clear whatever an earlier test left before it builds the party.
class ItemPage : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    memset(&MenuWork, 0, sizeof MenuWork);
    // The loop variable is a plain pointer, so the size has to be spelled out: ITEM_BOX_ENTRIES
    // entries of two bytes each.
    for (u16 *box : {itmBox, wpnBox, bltBox, accBox, evtBox}) memset(box, 0, ITEM_BOX_ENTRIES * 2);
    GameLoopState.flags = 0;
    zt::BatDat d;
    for (const ItemRow &r : kItems) {
      d.set(zt::BAT_ITM, r.id, 4, (uint32_t)r.use, 2);
      d.set(zt::BAT_ITM, r.id, 8, (uint32_t)r.target, 1);
      d.set(zt::BAT_ITM, r.id, 12, (uint32_t)r.effect, 2);
      // Only effects with bit 0x1 or 0x2 get an amount, here items 1, 2 and 4. The other three
      // rows leave offset 10 unset.
      if (r.effect & 0x3) d.set(zt::BAT_ITM, r.id, 10, 2, 1);  // 100 HP, 20 EP
    }
    // Held in the fixture rather than a local, so the pointer passed on the next line stays valid
    // for the whole test; TearDown() takes it back out before the string is destroyed.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    // Members 1 and 3 start with full HP and EP, so a heal is refused until a test lowers
    // somebody's HP. In the page's member list they are cursor 0 and cursor 1.
    for (s32 id : {1, 3}) {
      PartyFriendOn(id);
      UnitPara *u = dataUnitOrgGet(id);
      u->HPMAX = 100, u->HP = 100, u->EPMAX = 20, u->EP = 20;
    }
    PartyAttackerSet(0, 1, 1);
    PartyAttackerSet(1, 3, 2);
    // Unit 18 is the first V.A.V.E. target the page lists. It also starts full, at 500 of 500.
    UnitPara *v = dataUnitOrgGet(18);
    v->HPMAX = 500, v->HP = 500;
    zt::system_sounds_start();
    // Must follow the memset of MenuWork. With ch still 0 the page starts from its first step, and
    // settle() picks its longer wait.
    MenuWork.type = MENU_ITEM;
  }
  void TearDown() override {
    zt::system_sounds_stop();
    bat_data_set_for_tests(nullptr, 0);
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
    GameLoopState.flags = 0;
    PrintListTest::TearDown();
  }
  // A repeat of 0xFFFF stands for "same as pressed", so that value cannot be sent as a real repeat
  // word. frame(0, ZGL_PAD_DOWN) gives held and repeat Down with nothing newly pressed, as when a
  // button is kept down.
  s32 frame(u16 pressed = 0, u16 repeat = 0xFFFF) {
    if (repeat == 0xFFFF) repeat = pressed;
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) {
      w->held = pressed | repeat;
      w->pressed = pressed;
      w->repeat = repeat;
    }
    // Comes before the page runs, so that sprites() afterwards finds the entries of this frame and
    // not those of earlier ones.
    endPrintInit();
    return MenuItem();
  }
  // Frames without input until the step takes input again.
  void settle() {
    // The list window opens over the first frames of the page.
    for (int i = 0, n = MenuWork.ch == 0 ? 24 : 1; i < n; ++i) frame();
    // Input counts only once the countdown is over, no step change is pending (request equals ch)
    // and the step's first frame has passed. The cap of 40 frames keeps a page that never gets
    // there from hanging the test.
    for (int i = 0; i < 40 && (item_work().countdown || item_work().request != MenuWork.ch ||
                               (item_work().flags & ITEM_FIRST_FRAME));
         ++i)
      frame();
    ASSERT_EQ(item_work().countdown, 0);
  }
  // Returns the result of the frame with the button down. The frame after it releases the button,
  // and its result is dropped, so a test that expects the menu to end one frame later has to call
  // frame() itself.
  s32 press(u16 b) {
    settle();
    const s32 r = frame(b);
    frame();
    return r;
  }
  std::string bytes_;
};

// Kinds run from 0 to 7. L1 from 0 lands on 7, R1 from 7 on 0, and the seven R1 presses at the end
// go from 0 to 7 without wrapping.
TEST_F(ItemPage, L1AndR1WrapAndKeepEachCursor) {
  for (int i = 0; i < 5; ++i) itmBox[i] = 1;
  settle();
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(item_work().cursor, 2);
  press(ZGL_PAD_L1);
  EXPECT_EQ(item_work().kind, 7) << "L1 on Items goes to V.A.V.E. Ammo";
  press(ZGL_PAD_R1);
  EXPECT_EQ(item_work().kind, 0) << "R1 on the last kind wraps to Items";
  settle();
  frame();
  EXPECT_EQ(item_work().cursor, 2) << "each kind keeps its cursor";
  for (int k = 1; k < 8; ++k) press(ZGL_PAD_R1);
  EXPECT_EQ(item_work().kind, 7);
}

TEST_F(ItemPage, SaveItemAwayFromASavePointIsGreyAndExplains) {
  itmBox[35] = 1;
  settle();
  EXPECT_EQ(item_work().item, 36);
  EXPECT_EQ(MenuListGet(0)[0].dim, 1) << "greyed";
  EXPECT_EQ(item_row_mark(0), 2);
  zt::StderrCapture cap;
  press(ZGL_PAD_CIRCLE);
  const std::string log = cap.take();
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  EXPECT_STREQ(item_help_text(), "This item can only be used at save points.");
  EXPECT_NE(log.find("refused"), std::string::npos) << log;
  // The list has a single row, so this press serves only as the next input that takes the refusal
  // text away.
  press(ZGL_PAD_DOWN);
  EXPECT_STRNE(item_help_text(), "This item can only be used at save points.") << "until the next input";
  // At a save point it is usable.
  GameLoopState.flags = NEAR_SAVE;
  EXPECT_EQ(MenuItemUseCheck(36), ITEM_USE_ALL);
  EXPECT_EQ(MenuItemUseCheck(4), ITEM_USE_NONE);
  EXPECT_EQ(MenuItemUseCheck(5), ITEM_USE_VAVE);
  EXPECT_EQ(MenuItemUseCheck(2), ITEM_USE_ALL);
  EXPECT_EQ(MenuItemUseCheck(1), ITEM_USE_ONE);
  EXPECT_EQ(MenuItemUseCheck(0), ITEM_USE_NONE);
}

TEST_F(ItemPage, RefusalsOnFullTargets) {
  itmBox[0] = 2;  // one-member heal
  itmBox[1] = 1;  // party heal
  itmBox[2] = 1;  // point counter
  ASSERT_EQ(MenuCharHpCheck(1), 1);
  settle();
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_USE);
  zt::StderrCapture cap;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[0], 2) << "a full-HP target is refused";
  // Member 3 can now be healed, but the cursor is still on member 1: the check looks at the chosen
  // member, not at the whole party.
  dataUnitOrgGet(3)->HP = 50;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[0], 2) << "member 1 is still full";
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(item_work().member_cursor, 1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[0], 1) << "used on member 3";
  // The heal is worth 100 HP, so 50 + 100 is held at the maximum of 100.
  EXPECT_EQ(dataUnitOrgGet(3)->HP, 100);
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  // The party heal is refused only while everyone is full.
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_USE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[1], 1);
  dataUnitOrgGet(1)->HP = 10;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[1], 0) << "one member below full";
  // The last one used: the list is rebuilt without it and the page lists.
  settle();
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  // Item 1 has one left and item 3 is untouched; item 2 ran out and lost its row.
  EXPECT_EQ(MenuSortCheck(0), 2);
  // A point counter at 9999 refuses; the cursor kept its row.
  for (s32 m : {1, 3}) dataPlChaGet(m)->TPts = 9999;
  // The cursor was on row 1 for item 2. With that row gone item 3 moves up into it, so no Down
  // press is needed.
  EXPECT_EQ(item_work().item, 3);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[2], 1);
  const std::string log = cap.take();
  // The four are the two tries on member 1, the party heal with everyone full, and the counter at
  // 9999. Opening the use step with Circle logs no refusal.
  EXPECT_EQ(zt::times_said(log, "refused"), 4u) << log;
  for (s32 m : {1, 3}) dataPlChaGet(m)->TPts = 9998;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[2], 0);
}

TEST_F(ItemPage, VaveTargetsDuringTheScenarios) {
  itmBox[4] = 2;
  // With this flag set the page lists three V.A.V.E. targets; NoVaveRefusesARepairItem leaves it
  // clear and gets none.
  zglFlagsSet1(150, 1);
  settle();
  EXPECT_EQ(item_work().vave_count, 3);
  EXPECT_EQ(MenuItemVave[0], 18);
  EXPECT_EQ(MenuItemVave[2], 20);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_USE);
  EXPECT_EQ(item_work().target, 1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[4], 2) << "V.A.V.E. 18 is at full HP";
  dataUnitOrgGet(18)->HP = 100;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(itmBox[4], 1);
}

TEST_F(ItemPage, NoVaveRefusesARepairItem) {
  itmBox[4] = 1;
  settle();
  EXPECT_EQ(item_work().vave_count, 0);
  press(ZGL_PAD_CIRCLE);
  // With no target to choose, the refusal comes on the list itself and the use step is never
  // entered.
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
}

TEST_F(ItemPage, SpecialItemsNeedAnEventSymbol) {
  for (int n : {11, 13}) evtBox[n - 1] = 1;
  settle();
  press(ZGL_PAD_R1);
  settle();
  EXPECT_EQ(item_work().kind, 1);
  press(ZGL_PAD_RIGHT);
  EXPECT_EQ(item_work().item, 13) << "two columns";
  EXPECT_EQ(press(ZGL_PAD_CIRCLE), 0);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST) << "refused away from an event symbol";
  press(ZGL_PAD_LEFT);
  EXPECT_EQ(item_work().item, 11);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_SEGMENT) << "the Segment File opens anywhere";
  press(ZGL_PAD_CROSS);
  settle();
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  GameLoopState.flags = NEAR_EVENT;
  press(ZGL_PAD_RIGHT);
  settle();
  // Uses frame() and not press(), because the result comes one frame after the button and press()
  // would discard it. The settle() before it is needed since frame() does not wait.
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(frame(), MINI_GAME_CARD) << "item 13 ends the menu into the card game";
}

// Each of the items that leave the menu for a sub-game, held alone: refused
// with its log line away from an event symbol, beside one the page ends
// with the item's own number.
TEST_F(ItemPage, ItemsTwelveToFifteenLeaveOnlyBesideAnEventSymbol) {
  for (int n = 12; n <= 15; ++n) {
    SCOPED_TRACE(n);
    // Clearing the box leaves item n as the only special item, so the cursor rests on it without
    // any moves. Zeroing MenuWork below opens the page afresh for each n.
    memset(evtBox, 0, ITEM_BOX_ENTRIES * 2);
    evtBox[n - 1] = 1;
    memset(&MenuWork, 0, sizeof MenuWork);
    MenuWork.type = MENU_ITEM;
    GameLoopState.flags = 0;
    settle();
    press(ZGL_PAD_R1);
    settle();
    ASSERT_EQ(item_work().kind, 1);
    ASSERT_EQ(item_work().item, n);
    zt::StderrCapture cap;
    EXPECT_EQ(press(ZGL_PAD_CIRCLE), 0);
    EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
    const std::string log = cap.take();
    EXPECT_NE(log.find("menu: item " + std::to_string(n) + " refused: away from an event symbol"), std::string::npos)
        << log;
    GameLoopState.flags = NEAR_EVENT;
    settle();
    s32 result = frame(ZGL_PAD_CIRCLE);
    // Waits up to 30 frames for a nonzero result; if none comes, result stays 0 and the comparison
    // with n fails.
    for (int i = 0; i < 30 && !result; ++i) result = frame();
    EXPECT_EQ(result, n);
  }
}

TEST_F(ItemPage, SortOrdersAreSaved) {
  itmBox[0] = 1, itmBox[1] = 5, itmBox[2] = 3;
  settle();
  press(ZGL_PAD_TRIANGLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_SORT);
  settle();
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(item_help_text(), "Sort by Numerical Order.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(SaveData.itemSort[0], 2);
  EXPECT_TRUE(item_work().flags & ITEM_SAVE_CHANGED);
  // The counts 1, 5 and 3 sort to 5, 3, 1, so the first row holds item 2 and the last item 1.
  EXPECT_EQ(MenuBoxChk(MenuSortGet(0, 0)), 5);
  EXPECT_EQ(MenuBoxChk(MenuSortGet(0, 2)), 1);
  // Choosing an order leaves the sort menu open on row 1, so two Downs reach Cancel on row 3.
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(item_help_text(), "Cancel.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  press(ZGL_PAD_CROSS);
  settle();
  EXPECT_EQ(MenuWork.type, MENU_TOP) << "cross leaves to the top menu";
}

TEST_F(ItemPage, EmptyListRefusesTheSortMenu) {
  settle();
  press(ZGL_PAD_TRIANGLE);
  EXPECT_EQ(MenuWork.ch, ITEM_STEP_LIST);
  // An empty list has no row to stand on, which the page marks with a cursor of -1.
  EXPECT_EQ(item_work().cursor, -1);
}

class SegmentFile : public ItemPage {
 protected:
  void open() {
    evtBox[10] = 1;
    settle();
    press(ZGL_PAD_R1);
    press(ZGL_PAD_CIRCLE);
    // The file takes some frames to open, and the tests move its cursor only from state 4 on.
    // evtBox[10] above is item 11, the Segment File.
    for (int i = 0; i < 60 && item_segment_view().state != 4; ++i) frame();
    ASSERT_EQ(item_segment_view().state, 4);
  }
};

// The grid has 18 cells in rows of three, and moves wrap modulo 18: Left from 0 gives 17, Up from
// 0 gives 15, and Down from 15 gives 18, which is 0 again.
TEST_F(SegmentFile, CursorWraps) {
  open();
  const struct {
    u16 pad;
    s32 cursor;
  } moves[] = {{ZGL_PAD_LEFT, 17}, {ZGL_PAD_RIGHT, 0}, {ZGL_PAD_UP, 15}, {ZGL_PAD_DOWN, 0}, {ZGL_PAD_DOWN, 3}};
  for (const auto &m : moves) {
    frame(m.pad);
    EXPECT_EQ(item_segment_view().cursor, m.cursor) << m.pad;
  }
  // Segments count from 1, so cursor 3 is segment 4.
  EXPECT_EQ(item_work().segment, 4);
}

TEST_F(SegmentFile, PartsAndRareItems) {
  zglFlagsSet1(3302, 1);
  zglFlagsSet1(3209, 1);  // segment 9 found
  zglFlagsSet1(3249, 1);  // and its item taken
  zglFlagsSet1(3205, 1);  // segment 5 found, not opened
  open();
  // A copy taken before the cursor moves; the later checks fetch the view again to see the new
  // cursor.
  const sItemSegmentView v = item_segment_view();
  // Cell 8 is segment 9. Bit 1 comes from the found flag, 3200 + 9, and bit 4 from the taken flag,
  // 3240 + 9. The opened flag, 3220 + 9, is left clear here.
  EXPECT_EQ(v.cells[8], 1 | 4);
  EXPECT_EQ(v.parts, 4 | 8 | 256) << "flag 3302 gives both part bits";
  EXPECT_EQ(subRoboPartsCheck(9), 268);
  EXPECT_EQ(subRoboPartsCheck(7), 268);
  EXPECT_EQ(subRoboPartsCheck(1), 1);
  EXPECT_EQ(subRoboPartsCheck(4), 0);
  // From cell 0, Right gives 1 and Down gives 4, which is segment 5. The later Down and Right go
  // on through 7 to 8, segment 9.
  for (u16 m : {ZGL_PAD_RIGHT, ZGL_PAD_DOWN}) frame(m);
  EXPECT_EQ(item_segment_view().cursor, 4);
  EXPECT_STREQ(item_segment_view().rare, "") << "found but not opened: no rare item";
  EXPECT_STREQ(item_help_text(), "");
  EXPECT_EQ(item_segment_view().cursor_parts, 0);
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(item_segment_view().cursor, 8);
  EXPECT_EQ(item_segment_view().cursor_parts, 268);
}

// The sprites of UV index `uv` queued this frame, as (x, y).
std::vector<std::pair<int, int>> sprites(u16 uv) {
  std::vector<std::pair<int, int>> out;
  // The func test has to come before the cast, as only PrintSprite00 entries are known to carry an
  // sPrintSprite record.
  for (const sPrintEntry &e : zt_menu::queued_entries())
    if (e.func == PrintSprite00 && ((const sPrintSprite *)e.record)->uv == uv)
      out.push_back({((const sPrintSprite *)e.record)->x, ((const sPrintSprite *)e.record)->y});
  return out;
}

TEST_F(SegmentFile, TheDiagramShowsTheTakenParts) {
  zglFlagsSet1(3302, 1);
  for (u32 f : {3209u, 3229u, 3249u}) zglFlagsSet1(f, 1);  // segment 9 found, opened, taken
  open();
  frame();
  EXPECT_EQ(sprites(4885).size(), 1u) << "the body";
  EXPECT_EQ(sprites(4874).size(), 2u) << "parts 2 and 3 (bits 4 and 8)";
  EXPECT_EQ(sprites(4878).size(), 0u) << "no part 0";
  EXPECT_EQ(sprites(4865).size(), 1u) << "segment 9's complete base";
  // One complete base and 17 plain ones together make up the 18 cells.
  EXPECT_EQ(sprites(4864).size(), 17u);
  EXPECT_EQ(sprites(4868).size(), 1u) << "its pulsing mark";
  // The grid: segment 9 is the third cell of the third row.
  const auto base = sprites(4865);
  ASSERT_EQ(base.size(), 1u);
  // Index 8 is column 2, row 2, at steps of 72 and 58, which gives (160, 168).
  EXPECT_EQ(base[0], std::make_pair(16 + 2 * 72, 52 + 2 * 58));
  // Two Downs and two Rights walk 0, 3, 6, 7, 8; the last four frames have no input.
  for (int i = 0; i < 8; ++i) frame(i < 2 ? ZGL_PAD_DOWN : i < 4 ? ZGL_PAD_RIGHT : 0);
  EXPECT_EQ(item_segment_view().cursor, 8);
  EXPECT_EQ(sprites(4873).size(), 2u) << "the cursor segment's parts are highlighted";
}

TEST_F(ItemPage, KindIconsAndTheLowIconFollowTheKind) {
  settle();
  for (int i = 0; i < 8; ++i) frame();
  const auto items = sprites(802), ammo = sprites(809);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(ammo.size(), 1u);
  EXPECT_EQ(items[0], std::make_pair(296, 18)) << "the current kind's icon lowered by 6";
  // Icons stand 22 apart from x 296, so kind 7 is at 450. It is not the current kind and stays at
  // y 12, against 18 for kind 0.
  EXPECT_EQ(ammo[0], std::make_pair(296 + 7 * 22, 12));
  EXPECT_EQ(sprites(274).size(), 1u);
  EXPECT_EQ(sprites(272).size(), 1u);
}

// Five members and a one-member heal: the cards follow the member cursor;
// the up arrow shows while members lie above the three cards, the down
// arrow while members lie below; the party
// heal's cursor scrolls nothing and shows neither.
TEST_F(ItemPage, StatusArrowsShowTheMembersAboveAndBelowTheCards) {
  for (s32 id : {2, 5, 6}) PartyFriendOn(id);
  itmBox[0] = 1;  // one-member heal
  itmBox[1] = 1;  // party heal
  settle();
  ASSERT_EQ(item_work().party_count, 5);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, ITEM_STEP_USE);
  const u16 up = uv_index(UV_CUR, CURSOL_UP), down = uv_index(UV_CUR, CURSOL_DOWN);
  const struct {
    int cursor;
    // The three cards follow from the cursor alone, with the first shown being cursor - 2 but not
    // below 0. Cursor 3 shows members 1 to 3 of 0 to 4, so both arrows appear, whether it was
    // reached from 2 or from 4.
    bool up, down;
  } kRows[] = {{0, false, true}, {2, false, true}, {3, true, true}, {4, true, false}, {3, true, true}, {1, false, true}};
  for (const auto &r : kRows) {
    while (item_work().member_cursor != r.cursor) {
      const s8 was = item_work().member_cursor;
      press(was < r.cursor ? ZGL_PAD_DOWN : ZGL_PAD_UP);
      // Each press must move the cursor; otherwise the test stops here instead of looping forever.
      ASSERT_NE(item_work().member_cursor, was);
    }
    frame();
    const auto u = sprites(up), d = sprites(down);
    EXPECT_EQ(u.size(), r.up ? 1u : 0u) << "cursor " << r.cursor;
    EXPECT_EQ(d.size(), r.down ? 1u : 0u) << "cursor " << r.cursor;
    if (!u.empty()) {
      EXPECT_EQ(u[0], std::make_pair(240, 50));
    }
    if (!d.empty()) {
      EXPECT_EQ(d[0], std::make_pair(240, 338));
    }
  }
  press(ZGL_PAD_CROSS);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, ITEM_STEP_USE);
  ASSERT_EQ(item_work().use_class, ITEM_USE_ALL);
  frame();
  EXPECT_TRUE(sprites(up).empty());
  EXPECT_TRUE(sprites(down).empty());
}

}  // namespace

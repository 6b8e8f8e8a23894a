// The battle HUD's sliding panels: combo panels for two units at once, the
// rows they take, their closing, and the target status's HP.
#include "game2/battle/hud_panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/battle/gr.h"
#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "support/capture.h"
#include "hud_capture.h"
#include "hud_party_fixture.h"
#include "support/console_memory.h"
#include "game2/engine/pad.h"
#include "support/gif_told.h"

namespace {

// Puts made-up entries behind battle units, starts or shows a panel for them, and then checks the
// panel's fields or the sprites it draws. The panels are moved on by hand, one call of their own
// update per frame, so a test can count how many frames a slide or a closing takes. Drawing sends
// packets that the bound gatherer appends to these shared words, which are cleared before a draw
// whose sprites are counted alone. HudPanels covers the panels that slide or close, HudLists the
// two lists of command input over a small party. Slots, rows, target and pad are global, so the
// fixtures reset them around each test.
std::vector<u32> &g_words = zt::hud_words();

struct HudPanels : testing::Test {
  BattleEntry e[4] = {};
  BattleUnit u[4] = {};
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ov01ResetAll();
    menuPanelRowsReset();
    tgtSelectInit();
    for (s32 i = 0; i < 4; ++i) {
      e[i].key = (s16)(20 + i);
      // Above the largest HP the target status test sets, 123,456.
      e[i].record.maxHp = 200000;
      u[i].entry = &e[i];
    }
    zt::hud_capture_bind();
  }
  // The entries and units belong to the fixture, so the target and the objects that point at them
  // are dropped before it goes.
  void TearDown() override {
    grPacketBind({});
    tgtSelectInit();
    ov01ResetAll();
    menuPanelRowsReset();
  }
  // Goes through the update pointer in the head, so it works for any object that begins with an
  // Ov01SlotHead, whatever its type, and keeps to whichever update the object has at that moment.
  static void step(void *obj) { ((Ov01SlotHead *)obj)->update(obj); }
};

bool in_use(const void *obj) { return ((const Ov01SlotHead *)obj)->flags & OV01_SLOT_USED; }

TEST_F(HudPanels, ASecondUnitsComboGetsAnExtraPanelOnItsOwnRowThatGoes20FramesAfterResting) {
  menuComboPanelNew();
  ASSERT_NE(menuTimedSeqPanel, nullptr);
  // In the masks used here the title is the number of the lowest set bit: 0x4 gives 2 and 0x18,
  // with bits 3 and 4 set, gives 3.
  e[0].comboCount = 2, e[0].comboStatus = 0x4;
  e[1].comboCount = 3, e[1].comboStatus = 0x18;
  menuComboPanelStart(&u[0]);
  menuComboPanelStart(&u[1]);
  EXPECT_EQ(menuTimedSeqPanel->unit, &u[0]);
  EXPECT_EQ(menuTimedSeqPanel->title, 2);
  EXPECT_EQ(obj_y(menuTimedSeqPanel->motion), 100);
  // The test has no pointer to the extra panel, so it is looked up among the used slots by its
  // update function.
  ComboPanel *extra = nullptr;
  for (ObjSlot &s : objSlotTable)
    if (in_use(&s) && s.head.update == menuComboPanelExtraStep) extra = (ComboPanel *)&s;
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->unit, &u[1]);
  EXPECT_EQ(extra->count, 3);
  EXPECT_EQ(extra->title, 3);
  EXPECT_EQ(obj_y(extra->motion), 120) << "the next row";
  EXPECT_EQ(obj_x(extra->motion), -152);
  // The slide covers 168 pixels, from -152 to 16. The limit on frames turns a panel that never
  // arrives into a failed check rather than an endless loop.
  s32 frames = 0;
  while (extra->state == 1 && frames < 10) step(extra), ++frames;
  EXPECT_EQ(obj_x(extra->motion), 16);
  s32 rest = 0;
  while (in_use(extra) && rest < 40) step(extra), ++rest;
  EXPECT_EQ(rest, 20);
  // Row 100 still belongs to the first unit's panel, so 120 is the lowest row that can come back.
  EXPECT_EQ(menuPanelRowAlloc(), 120) << "its row is free again";
  menuComboPanelStart(&u[0]);
  EXPECT_EQ(menuTimedSeqPanel->count, 2) << "the same unit only updates its count";
}

// Armed by the tick the panel closes 16 frames later; a count of one arms
// it with the counter already at 16, so it closes on the next frame.
TEST_F(HudPanels, AComboPanelClosesSixteenFramesAfterItsTickOrAtOnceOnACountOfOne) {
  menuComboPanelNew();
  ComboPanel *p = menuTimedSeqPanel;
  // Both ways of closing run on the same panel object, so the second pass also shows that a closed
  // panel can be started again.
  for (const bool tick : {true, false}) {
    SCOPED_TRACE(tick ? "tick" : "count of one");
    e[0].comboCount = 2, e[0].comboStatus = 1;
    menuComboPanelStart(&u[0]);
    // Four frames bring the panel to rest, so the count below holds the closing alone.
    for (s32 i = 0; i < 4; ++i) step(p);
    ASSERT_EQ(p->state, 0);
    if (tick) {
      menuComboPanelArmTick();
    } else {
      e[0].comboCount = 1;
      menuComboPanelStart(&u[0]);
    }
    // The panel lets go of its unit when it has closed, which ends the loop.
    s32 frames = 0;
    while (p->unit && frames < 40) step(p), ++frames;
    EXPECT_EQ(frames, tick ? 16 : 1);
    EXPECT_EQ(menuPanelRowAlloc(), 100) << "the row went with it";
    // Gives back the row that the check above has just taken, or the second pass would get row
    // 120.
    menuPanelRowFree(100);
  }
}

TEST_F(HudPanels, AComboMaskWithoutTitleBitsShowsNoTitleAndSaysSoOnce) {
  EXPECT_EQ(menuComboTitle(0x1), 0);
  EXPECT_EQ(menuComboTitle(0x30), 4);
  // Capturing starts after the two masks that have a title; the three that follow have none.
  zt::StderrCapture cap;
  EXPECT_EQ(menuComboTitle(0x40), 5);
  EXPECT_EQ(menuComboTitle(0x80), 5);
  EXPECT_EQ(menuComboTitle(0), 5);
  const std::string said = cap.take();
  EXPECT_NE(said.find("has no title"), std::string::npos);
  // The first and the last place of the text are the same, so three masks without a title gave one
  // message.
  EXPECT_EQ(said.find("has no title"), said.rfind("has no title"));
}

// The drawn sprites' top-left corners.
std::vector<std::pair<s32, s32>> tops() {
  std::vector<std::pair<s32, s32>> out;
  // Takes the first vertex of each pair, brings sixteenths back to pixels and removes the screen
  // offset of 1,792 and 1,824.
  for (const zt::GifPrim &p : zt::gif_told(g_words).prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2)
      out.push_back({(s32)p.v[i].x / 16 - 1792, (s32)p.v[i].y / 16 - 1824});
  return out;
}

TEST_F(HudPanels, WithAllTenRowsTakenANewPanelSitsAtYZero) {
  // Uses up the rows before the panel asks for one, so its own request gets the overflow's zero.
  for (s32 i = 0; i < MENU_PANEL_ROWS; ++i) menuPanelRowAlloc();
  menuPanelCreate();
  menuPanelShow();
  // Lets the slide finish, since the x expected below is the panel's resting place, 16.
  for (s32 i = 0; i < 4; ++i) step(menuPanelCurrent);
  menuPanelCurrent->head.draw(menuPanelCurrent);
  const auto t = tops();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], std::make_pair(0, 10)) << "the band under it";
  EXPECT_EQ(t[1], std::make_pair(16, 0));
}

// The sprites of texel (u, v).
size_t count_uv(const zt::GifTold &t, u32 u, u32 v) {
  size_t n = 0;
  // Each comparison adds one or nothing; texels are compared in sixteenths, as the packet holds
  // them.
  for (const zt::GifPrim &p : t.prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2) n += p.v[i].u == 16 * u && p.v[i].v == 16 * v;
  return n;
}

TEST_F(HudPanels, TheTargetsHpShowsDigitsBelow100000AndFiveDashesFromThere) {
  menuTgtStatusNew();
  menuTgtStatusShow();
  // The status panel shows the current target, so one has to be set before drawing.
  tgtUnitSet(&u[0]);
  struct Case {
    s32 hp;
    size_t dashes;
  } cases[] = {{123456, 5}, {100000, 5}, {99999, 0}, {0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hp);
    e[0].hp = c.hp;
    // The gatherer appends, so the sprites of the case before would be counted again.
    g_words.clear();
    menuTgtStatusPanel->draw(menuTgtStatusPanel);
    const zt::GifTold t = zt::gif_told(g_words);
    EXPECT_EQ(count_uv(t, 130, 50), c.dashes);
    // Style 2's nines start at texel 75 of row 50; zeros at 0.
    const size_t digits = count_uv(t, c.hp ? 75 : 0, 50);
    // 99,999 must give five nines and 0 five zeros, so leading zeros are drawn; with dashes no
    // nine may appear.
    EXPECT_EQ(digits, c.dashes ? 0u : 5u);
  }
  u[0].flags |= UNIT_OUT;
  g_words.clear();
  menuTgtStatusPanel->draw(menuTgtStatusPanel);
  EXPECT_TRUE(g_words.empty()) << "a target that is out shows nothing";
}

TEST_F(HudPanels, HitKindsAppendIntoTheirSlotsAndGrowToTheirSize) {
  menuIconListNew();
  IconListPanel *p = menuIconListPanel;
  tgtUnitSet(&u[0]);
  for (s32 n = 0; n < 6; ++n) {
    // Kinds alternate 1, 2, 1, 2, and only the second hit is a break. The count is raised before
    // the append, so the newest hit is the one at count - 1.
    e[0].receivedKind[n] = (u8)(n % 2 ? 2 : 1);
    e[0].breakMark[n] = n == 1;
    e[0].receivedCount = n + 1;
    menuIconListAppend(&u[0]);
  }
  EXPECT_EQ(p->count, 6);
  EXPECT_EQ(p->unit, &u[0]);
  // The break sets the top bit over the kind: 0x80 | 2.
  EXPECT_EQ(p->kind[1], 0x82) << "a break marked";
  EXPECT_EQ(p->kind[4], 1) << "the fifth in slot 4";
  EXPECT_EQ(p->kind[5], 2);
  // Eight frames are more than the growth needs, so the checks also show that it stops at 4.
  for (s32 i = 0; i < 8; ++i) step(p);
  for (s32 i = 0; i < 6; ++i) EXPECT_EQ(p->growth[i], 4) << i;
  // The append that follows adds no hit; with the unit down it starts the closing.
  e[0].downState = 2;
  menuIconListAppend(&u[0]);
  s32 frames = 0;
  while (p->unit && frames < 40) step(p), ++frames;
  EXPECT_EQ(frames, 16) << "a knocked-down unit's list closes";
  EXPECT_EQ(p->count, 0);
}

}  // namespace

namespace {

using Sprite = zt::HudSprite;
// The tests tell a panel's parts by their size alone, so each size asked for must belong to one
// kind of part.
std::vector<Sprite> sized(const std::vector<Sprite> &all, s32 w, s32 h) {
  std::vector<Sprite> out;
  for (const Sprite &s : all)
    if (s.w == w && s.h == h) out.push_back(s);
  return out;
}

// The lists of command input.
struct HudLists : zt::HudParty {
  u8 status[16] = {};
  void SetUp() override {
    // The base fixture resets the object slots, so the two lists can be made only after it has
    // run.
    zt::HudParty::SetUp();
    menuWepSpPanelReset();
    menuTargetListCursorReset();
    dataVPadModeSet(0);
    // Clears buttons left from an earlier test, which would move the cursors.
    PadData[0] = PadPort{};
    menuWepSpPanelNew();
    menuTargetListNew();
    ASSERT_NE(menuWepSpPanel, nullptr);
    ASSERT_NE(menuTargetListPanel, nullptr);
  }
  void TearDown() override {
    // The block points into this fixture's status array and must not outlive it.
    battlePartyStatusBlock = nullptr;
    PadData[0] = PadPort{};
    zt::HudParty::TearDown();
  }
  std::vector<Sprite> draw(ListPanel *p) {
    // Starting from empty words, the result holds this panel's sprites only; a hidden panel gives
    // none.
    zt::hud_words().clear();
    p->head.draw(p);
    return zt::hud_sprites(zt::hud_words());
  }
};

// Each row's label from the code's texels, lit only when the code can be
// chosen; rows 21 apart; the row cursor on the cursor's row; a mech's
// percent gauge below.
TEST_F(HudLists, TheWeaponListShowsItsPanelsRowsAndTheCursorsRow) {
  struct Label {
    s32 y, u, v;
    bool lit;
  };
  struct Case {
    const char *what;
    s32 unit, downs;
    std::vector<Label> labels;
    s32 cursorY;
    bool percent;
  } cases[] = {
      {"a character's first panel", 0, 0,
       {{312, 256, 130, true}, {333, 256, 147, false}, {354, 256, 164, false}, {375, 256, 181, false},
        {396, 338, 181, false}},
       312, false},
      {"its second row", 0, 1,
       {{312, 256, 130, true}, {333, 256, 147, false}, {354, 256, 164, false}, {375, 256, 181, false},
        {396, 338, 181, false}},
       333, false},
      {"a mech's", 1, 3,
       {{312, 256, 130, true}, {333, 256, 147, false}, {354, 338, 147, false}, {375, 338, 181, false}},
       375, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The cursor is kept between cases, so it is put back on the first row before the presses are
    // counted.
    menuWepSpPanelReset();
    tgtSelectState.choosing = &u[c.unit];
    // Each pass is one press and moves the cursor one row: three presses take it from 312 to 312 +
    // 3 x 21 = 375.
    for (s32 i = 0; i < c.downs; ++i) {
      PadData[0].repeatA = ZGL_PAD_DOWN;
      menuWepSpPanelUpdate(&u[c.unit]);
    }
    PadData[0] = PadPort{};
    menuWepSpPanelHide();
    EXPECT_TRUE(draw(menuWepSpPanel).empty()) << "hidden";
    menuWepSpPanelShow();
    const std::vector<Sprite> all = draw(menuWepSpPanel);
    std::vector<Label> labels;
    for (const Sprite &s : sized(all, 82, 17)) {
      EXPECT_EQ(s.x, 8);
      labels.push_back({s.y, s.u, s.v, s.r == 128});
      // A label is either fully lit at 128 or dimmed to 32; another brightness fails here,
      // although it would count as unlit above.
      EXPECT_EQ(s.r, s.r == 128 ? 128u : 32u);
    }
    ASSERT_EQ(labels.size(), c.labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].y, c.labels[i].y) << i;
      EXPECT_EQ(labels[i].u, c.labels[i].u) << i;
      EXPECT_EQ(labels[i].v, c.labels[i].v) << i;
      EXPECT_EQ(labels[i].lit, c.labels[i].lit) << i;
    }
    EXPECT_EQ(sized(all, 100, 8).size(), c.labels.size()) << "a bar under each row";
    const std::vector<Sprite> cursor = sized(all, 123, 15);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].y, c.cursorY);
    EXPECT_EQ(cursor[0].u, 256);
    const std::vector<Sprite> percent = sized(all, 18, 12);
    EXPECT_EQ(percent.size(), c.percent ? 1u : 0u);
    if (c.percent) {
      EXPECT_EQ(percent[0].x, 376);
      EXPECT_EQ(percent[0].y, 340);
    }
  }
}

// The members the acting unit may be exchanged for (present, not in the
// fight), 30 apart with their faces, HP (five digits for a mech, four for
// a character) and EP; the cursor frame on the list cursor's row.
TEST_F(HudLists, TheMemberListShowsTheMembersToCallInAndItsCursor) {
  // Present: members 2, 3 and the mech 12 (in the fight already).
  const u16 present = 1u << 1 | 1u << 2 | 1u << 8;
  // The mask is read through this table, bit n standing for the key in entry n. The asserts tie
  // bits 1, 2 and 8 to keys 2, 3 and 12, which the expected rows rest on.
  ASSERT_EQ(battleMaskWordTable[1], 2);
  ASSERT_EQ(battleMaskWordTable[2], 3);
  ASSERT_EQ(battleMaskWordTable[8], 12);
  // The presence mask is a halfword at byte 6 of the status block; here it is 0x106.
  memcpy(status + 6, &present, 2);
  battlePartyStatusBlock = status;
  const MenuNumStyle &digits = menuStyleTable[2];
  struct Case {
    const char *what;
    s32 unit, downs, hpDigits, cursorY;
  } cases[] = {{"for a mech", 1, 0, 5, 310}, {"for a character, cursor down", 0, 1, 4, 340}};
  // The frame sits two pixels above its row's text, at 310 and, one row further, at 340.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tgtSelectState.choosing = &u[c.unit];
    menuTargetListCursorReset();
    for (s32 i = 0; i < c.downs; ++i) {
      PadData[0].repeatA = ZGL_PAD_DOWN;
      menuTargetListUpdate(&u[c.unit]);
    }
    PadData[0] = PadPort{};
    menuTargetListShow();
    const std::vector<Sprite> all = draw(menuTargetListPanel);
    const std::vector<Sprite> hp = sized(all, 18, 16);
    ASSERT_EQ(hp.size(), 4u) << "an HP and an EP label on each of two rows";
    EXPECT_EQ(hp[0].x, 8 + 32);
    EXPECT_EQ(hp[0].y, 312);
    EXPECT_EQ(hp[2].y, 342);
    s32 row0 = 0, row1 = 0;
    // Digits are known by their texel row and height, and those not at 312 count for the second
    // row. A mech's row has 5 + 2, a character's 4 + 2, the last two being EP.
    for (const Sprite &s : all)
      if (s.v == digits.top && s.h == digits.height) ++(s.y == 312 ? row0 : row1);
    EXPECT_EQ(row0, c.hpDigits + 2);
    EXPECT_EQ(row1, c.hpDigits + 2);
    const std::vector<Sprite> frame = sized(all, 160, 32);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].x, 6);
    EXPECT_EQ(frame[0].y, c.cursorY);
  }
  menuTargetListHide();
  EXPECT_TRUE(draw(menuTargetListPanel).empty());
}

}  // namespace

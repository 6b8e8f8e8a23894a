/*
 * Runs the battle windows inside one buffer and checks what the open, main and close calls leave
 * in them. eBattleWinInit2() places all windows in the buffer and has to come before any open
 * call. A window is opened from a struct the caller fills, stepped by one main call a frame with
 * endPrintInit() in between, and closed again; for the second and third windows main answers 2
 * when shown and 0 when idle. Input goes straight into PadData. The window pointers are globals
 * into the fixture's buffer, so they are dropped when a test ends.
 */
#include "game1/menu/battle_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/menu/print_fixture.h"

namespace {

class BattleWin : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(PadData, 0, sizeof PadData);
    // The 16 extra bytes are a guard for tail_untouched(). The fill also means that the windows do
    // not start on zeroed memory, so their idle state has to come from eBattleWinInit2().
    area.assign(BATTLE_WIN_BYTES + 16, 0xEE);
    // The call returns the first address past what it took, which must agree with the size the
    // caller reserves.
    ASSERT_EQ(eBattleWinInit2(area.data()), area.data() + BATTLE_WIN_BYTES);
  }
  void TearDown() override {
    memset(PadData, 0, sizeof PadData);
    // The buffer dies with the fixture; without this the globals would point into freed memory.
    BW = nullptr, BW_item = nullptr, BW2 = nullptr, BW3 = nullptr, BW4 = nullptr;
    BW3BattleOrDataBase = 0;
    PrintListTest::TearDown();
  }
  // Nothing past the area was written.
  bool tail_untouched() const {
    for (size_t i = BATTLE_WIN_BYTES; i < area.size(); ++i)
      if (area[i] != 0xEE) return false;
    return true;
  }
  std::vector<u8> area;
};

const u8 *T(const char *s) { return (const u8 *)s; }

TEST_F(BattleWin, TheAreaHoldsTheFourWindowsAtTheirPlaces) {
  EXPECT_EQ((u8 *)BW, area.data() + BW_AT);
  EXPECT_EQ((u8 *)BW_item, area.data() + BW_ITEM_AT);
  EXPECT_EQ((u8 *)BW2, area.data() + BW2_AT);
  EXPECT_EQ((u8 *)BW3, area.data() + BW3_AT);
  EXPECT_EQ((u8 *)BW4, area.data() + BW4_AT);
  EXPECT_EQ(eBattleWinMain2(), 0) << "never opened";
  EXPECT_EQ(eBattleWinMain3(), 0);
  EXPECT_EQ(eBattleWinMain4(), 0);
  EXPECT_EQ(eBattleWinPageCheck4(), 0);
}

TEST_F(BattleWin, ACentredBoxPlacesItsTextInTheMiddleAndShowsAtOnce) {
  // The fourth value holds the width in its low bits, 0xB4 = 180, and the request for centring in
  // bit 31, hence the cast to a signed word.
  const sBattleWinText centred{100, 50, 300, (s32)0x800000B4u, T("Hello"), nullptr};
  eBattleWinOpen2(&centred);
  EXPECT_EQ(BW2->frame.w, 180);
  EXPECT_EQ(BW2->frame.h, 24 + 6) << "one line";
  // In whole numbers: (180 - 6) / 2 = 87, less 45 / 2 = 22, gives 65. The text then starts at 100
  // + 65 + 3 = 168.
  EXPECT_EQ(BW2->offset, (180 - 6) / 2 - 9 * 5 / 2);
  EXPECT_EQ(BW2->text.x, 100 + BW2->offset + 3);
  EXPECT_EQ(BW2->text.z, 302);
  EXPECT_EQ(eBattleWinMain2(), 2) << "the box opens without an animation";
  // The widest line sets the offset of a centred text of two lines.
  const sBattleWinText two{0, 0, 10, (s32)0x800000B4u, T("ab\ncdefgh"), nullptr};
  // Opened over the box that is still showing: an open call needs no close before it and sets all
  // sizes anew. The six letters of the longer line give 87 - 27 = 60.
  eBattleWinOpen2(&two);
  EXPECT_EQ(BW2->offset, 87 - 9 * 6 / 2);
  EXPECT_EQ(BW2->frame.h, 2 * 24 + 6);
  // Without the centre bit the text starts at the frame.
  const sBattleWinText left{100, 50, 300, 0xB4, T("Hello"), nullptr};
  eBattleWinOpen2(&left);
  EXPECT_EQ(BW2->offset, 0);
  EXPECT_EQ(BW2->frame.w, 180);
  EXPECT_EQ(eBattleWinMain2(), 2);
  eBattleWinClose2();
  EXPECT_EQ(eBattleWinMain2(), 0);
  EXPECT_EQ(BW2->active, 0);
  EXPECT_TRUE(tail_untouched());
}

TEST_F(BattleWin, TheWeaknessLineShowsTheFirstTwoWeaknessesWhole) {
  struct Case {
    u16 weak;
    const char *want;
  };
  // Bits are taken from the lowest up and the list stops after two. 0x0221 has bits 0, 5 and 9, so
  // it shows B and Pr and leaves out the Cu of bit 9.
  const Case cases[] = {
      {0x0003, "BSp"},  // a one-letter weakness no longer hides the second
      {0x0001, "B"},   {0x0004, "L"},   {0x0006, "SpL"}, {0x0221, "BPr"},
      {0x0300, "ArCu"}, {0x0000, ""},   {0xFC00, ""},    // bits past 9 are no weakness
  };
  for (const Case &c : cases) {
    sBattleWinAnalysis a{};
    a.x = 20, a.y = 30, a.z = 40;
    a.name = T("Slime");
    a.weak = c.weak;
    // The window is opened again without closing, so the empty results after "ArCu" also show that
    // the old text is cleared.
    eBattleWinOpen3(&a);
    EXPECT_STREQ((const char *)BW3->weak_text, c.want) << std::hex << c.weak;
    EXPECT_EQ(BW3->weak.text, BW3->weak_text);
  }
  EXPECT_TRUE(tail_untouched());
}

TEST_F(BattleWin, TheAnalysisSheetValuesItsNumbersAndNamesFromTheDatabase) {
  // Chooses where the names come from and has to be set before the window is opened: 1 takes the
  // strings of the struct, 0 looks up its ids.
  BW3BattleOrDataBase = 1;
  sBattleWinAnalysis a{};
  a.x = 20, a.y = 30, a.z = 40;
  a.name = T("Slime");
  a.hp = 12, a.hp_max = 340;
  a.value[ANALYSIS_TPTS] = 5, a.value[ANALYSIS_MONEY] = 123456;
  a.item_name = T("Herb"), a.rare_name = T("Gem");
  eBattleWinOpen3(&a);
  // Both numbers share one word, the maximum in the upper 16 bits and the current value in the
  // lower: 340 * 65536 + 12 = 22282252.
  EXPECT_EQ(BW3->hp.value, (340 << 16) + 12);
  EXPECT_EQ(BW3->hp.type, NUMBER_OF);
  EXPECT_EQ(BW3->value[ANALYSIS_TPTS].value, 5);
  EXPECT_EQ(BW3->value[ANALYSIS_TPTS].digits, 4);
  EXPECT_EQ(BW3->value[ANALYSIS_MONEY].value, 123456);
  EXPECT_EQ(BW3->value[ANALYSIS_MONEY].digits, 10);
  EXPECT_EQ(BW3->value[ANALYSIS_MONEY].x, 20 + 58 + 120) << "the second column";
  EXPECT_EQ(BW3->item.text, a.item_name);
  EXPECT_EQ(BW3->rare.text, a.rare_name);
  EXPECT_EQ(BW3->upper.no_panel, 0) << "the database's sheet has its panel";
  // In battle the ids give the names; id 0 shows none.
  BW3BattleOrDataBase = 0;
  eBattleWinOpen3(&a);
  // The struct still carries "Herb" and "Gem", but its ids are 0 from the initialisation, and in
  // battle only the ids count.
  EXPECT_EQ(BW3->item.text, nullptr);
  EXPECT_EQ(BW3->rare.text, nullptr);
  EXPECT_EQ(BW3->upper.no_panel, 1);
  // It opens with an animation, then shows, then closes to idle.
  s32 s = 0;
  // The bound of 30 frames turns an animation that never ends into a failed check instead of a
  // hang.
  for (int i = 0; i < 30 && (s = eBattleWinMain3()) != 2; ++i) endPrintInit();
  EXPECT_EQ(s, 2);
  eBattleWinClose3();
  for (int i = 0; i < 30 && (s = eBattleWinMain3()) != 0; ++i) endPrintInit();
  EXPECT_EQ(s, 0);
  EXPECT_EQ(BW3->active, 0);
}

TEST_F(BattleWin, ThePagedBoxSetsItsEndWordOnlyAfterTheLastPage) {
  const sBattleWinText t{40, 200, 50, 0, T("First page\x1F" "Second page"), T("Tutorial")};
  eBattleWinOpen4(&t);
  // The number of the last page, not a count: one \x1F makes two pages, 0 and 1.
  EXPECT_EQ(BW4->text.pages, 1);
  EXPECT_EQ(BW4->frame.w, 468);
  EXPECT_EQ(BW4->frame.h, 112);
  s32 frames = 0;
  bool second_page_seen = false;
  // The press is held back to frames 3, 7, 11 and so on and cleared in between, because one press
  // may only finish the printing of a page and another is needed to turn it.
  for (; frames < 400 && !eBattleWinPageCheck4(); ++frames) {
    endPrintInit();
    // Confirm every fourth frame: finishing, turning and ending a page.
    PadData[0].word1.pressed = frames % 4 == 3 ? ZGL_PAD_CIRCLE : 0;
    eBattleWinMain4();
    if (BW4->text.page == 1) second_page_seen = true;
    if (!second_page_seen) {
      EXPECT_EQ(eBattleWinPageCheck4(), 0) << "ended on the first page";
    }
  }
  EXPECT_TRUE(second_page_seen);
  EXPECT_EQ(eBattleWinPageCheck4(), 1);
  eBattleWinClose4();
  // Starts at 1 so that the 0 checked below must come from eBattleWinMain4().
  s32 s = 1;
  for (int i = 0; i < 30 && (s = eBattleWinMain4()) != 0; ++i) endPrintInit();
  EXPECT_EQ(s, 0);
  // A new text starts again from its first page.
  eBattleWinOpen4(&t);
  // Opening again clears the end word; a stale 1 would let a caller skip the new text at once.
  EXPECT_EQ(eBattleWinPageCheck4(), 0);
  EXPECT_EQ(BW4->text.page, 0);
}

TEST_F(BattleWin, TheCommandListCutsLongRunsAndShowsTheHelpOfTheSelection) {
  // 300 commands: 254 are kept, then the empty entry and the end.
  std::vector<sBattleWinSource> source(301);
  // Created at full length before any pointer is taken: a vector that grew would move its strings
  // and leave the help pointers dangling.
  std::vector<std::string> helps(300);
  for (size_t i = 0; i < 300; ++i) {
    helps[i] = "help " + std::to_string(i);
    // The value is a signed byte and wraps from 128 on, so the last kept entry, number 253, holds
    // -3. Only entry 2 is dimmed.
    source[i] = {T("Cmd"), (const u8 *)helps[i].c_str(), (u8)(i == 2), (s8)i, {}};
  }
  // An entry without text ends the list for eBattleWinOpen().
  source[300] = {};
  sBattleWinList r{};
  r.x = 10, r.y = 20, r.z = 30, r.info_x = 5, r.info_y = 120;
  r.items = source.data();
  r.title = T("Skills");
  eBattleWinOpen(&r);
  EXPECT_EQ(BW_item[BATTLE_WIN_SOURCES - 1].value, (s8)(BATTLE_WIN_SOURCES - 1));
  EXPECT_STREQ((const char *)BW_item[BATTLE_WIN_SOURCES].text, "");
  EXPECT_EQ(BW_item[BATTLE_WIN_SOURCES + 1].text, nullptr);
  EXPECT_EQ(BW_item[2].dim, 1);
  // The info position is relative to the window: 10 + 5 = 15 and 20 + 120 = 140.
  EXPECT_EQ(BW->info.x, 15);
  EXPECT_EQ(BW->info.y, 140);
  EXPECT_TRUE(tail_untouched());
  for (int i = 0; i < 30 && BW->list.state != WINDOW_SHOWN; ++i) {
    endPrintInit();
    eBattleWinMain(&r);
  }
  ASSERT_EQ(BW->list.state, WINDOW_SHOWN);
  EXPECT_EQ(BW->list.count, (s16)BATTLE_WIN_SOURCES);
  // Right moves to the second column; the help follows, the press goes back.
  PadData[0].word2.repeat = ZGL_PAD_RIGHT;
  PadData[0].word2.pressed = ZGL_PAD_RIGHT;
  // The list moves by word2, while the presses of word1 are only handed back in r.pad. Different
  // buttons in the two show that they are not mixed up.
  PadData[0].word1.pressed = ZGL_PAD_CROSS;
  endPrintInit();
  eBattleWinMain(&r);
  // The entries run across the two columns, so right from entry 0 gives 1.
  EXPECT_EQ(r.select, 1);
  EXPECT_EQ(r.pad, ZGL_PAD_CROSS);
  EXPECT_EQ(BW->help.text, source[1].help);
  // Locked, the list takes no input.
  BW->lock = 2;
  endPrintInit();
  eBattleWinMain(&r);
  // RIGHT is still set in PadData, so only the lock keeps the list on entry 1. The caller is told
  // -1 meanwhile and cannot act on the old selection.
  EXPECT_EQ(r.select, -1);
  EXPECT_EQ(BW->list.select, 1);
  BW->lock = 0;
  eBattleWinClose(&r);
  EXPECT_EQ(BW->help.mode, 0);
}

}  // namespace

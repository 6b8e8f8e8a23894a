// The party debug pages: cursor moves over the two-column grids, toggles
// through the party functions, the battle members' ids and positions.
#include "game1/devtools/party_debug.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/world/party.h"

namespace {

// Plays the party debug page one frame at a time with a faked first pad, then checks the cursor,
// TopMode and what the page wrote into the shared party record. The helper frame presses, runs the
// page and releases; go_to presses Square until TopMode is the wanted page. The party record is
// zeroed around each test, so a checked word holds just what that test toggled.
enum { FRIEND = 0, ATTACKER = 1, OUT_FRIEND = 2, LOCK = 3, VAVE = 4 };

class PartyDebug : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  }
  void TearDown() override {
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(PartyDataGet(), 0, sizeof(sPartyData));
  }
  static void frame(u16 press) {
    sPadButtons &b = PadData[0].word1;
    b.pressed = b.repeat = b.held = press;
    PauseMenuPagePartyDebug();
    memset(&b, 0, sizeof b);
  }
  // Ends because Square goes round the pages, from the last one back to friends. Those frames
  // press nothing else, so they toggle nothing.
  static void go_to(int page) {
    while (TopMode != page) frame(ZGL_PAD_SQUARE);
  }
};

TEST_F(PartyDebug, UpWithCircleTogglesWithoutMoving) {
  frame(ZGL_PAD_UP | ZGL_PAD_CIRCLE);
  EXPECT_EQ(party_debug_cursor(FRIEND), 0);
  EXPECT_EQ(PartyDataGet()->member, 0x0001) << "character 1 joined";
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(PartyDataGet()->member, 0);
}

TEST_F(PartyDebug, UpFromTheFirstCellWrapsByTheGrid) {
  // Up and Down move by two cells, Left and Right by one, modulo the page's cells: Up from 0 of 7
  // gives 0 - 2 + 7 = 5, Down from 11 of 12 gives 13 - 12 = 1. Up together with Left leaves the
  // cursor at 3.
  static const struct {
    int page, cells, from;
    u16 press;
    int to;
  } cases[] = {
      {FRIEND, 7, 0, ZGL_PAD_UP, 5},        {OUT_FRIEND, 12, 0, ZGL_PAD_UP, 10},
      {LOCK, 12, 11, ZGL_PAD_DOWN, 1},      {VAVE, 12, 0, ZGL_PAD_LEFT, 11},
      {FRIEND, 7, 6, ZGL_PAD_RIGHT, 0},     {OUT_FRIEND, 12, 3, ZGL_PAD_UP | ZGL_PAD_LEFT, 3},
  };
  for (const auto &c : cases) {
    party_debug_reset_for_tests();
    go_to(c.page);
    // Walk to the starting cell with single steps to the right.
    while (party_debug_cursor(c.page) != c.from) frame(ZGL_PAD_RIGHT);
    frame(c.press);
    EXPECT_EQ(party_debug_cursor(c.page), c.to) << "page " << c.page << " from " << c.from;
  }
}

TEST_F(PartyDebug, TogglesWriteThePartyWordsAsThePartyFunctionsDo) {
  // The bit is 1 shifted by the cell, while the id is the cell plus 1, or plus 17 on the last
  // page: cell 5 there is id 22 and bit 0x0020.
  static const struct {
    int page, cell;
    s32 (*check)(s32);
    s32 id;
    u16 sPartyData::*word;
    u16 bit;
  } cases[] = {
      {FRIEND, 6, PartyFriendCheck, 7, &sPartyData::member, 0x0040},
      {OUT_FRIEND, 11, PartyOutFriendCheck, 12, &sPartyData::out, 0x0800},
      {LOCK, 2, PartyLockPartyCheck, 3, &sPartyData::lock, 0x0004},
      {VAVE, 5, PartyTakeVaveCheck, 22, &sPartyData::vave, 0x0020},
  };
  for (const auto &c : cases) {
    go_to(c.page);
    while (party_debug_cursor(c.page) != c.cell) frame(ZGL_PAD_RIGHT);
    frame(ZGL_PAD_CIRCLE);
    EXPECT_EQ(c.check(c.id), 1) << c.page;
    EXPECT_EQ(PartyDataGet()->*c.word, c.bit) << c.page;
    frame(ZGL_PAD_CIRCLE);
    EXPECT_EQ(c.check(c.id), 0) << c.page;
    EXPECT_EQ(PartyDataGet()->*c.word, 0) << c.page;
  }
}

TEST_F(PartyDebug, SquareOnTheLastPageComesBackToFriendsInTheSameFrame) {
  go_to(VAVE);
  frame(ZGL_PAD_SQUARE | ZGL_PAD_CIRCLE);
  EXPECT_EQ(TopMode, FRIEND);
  EXPECT_EQ(PartyDataGet()->member, 0x0001) << "the friends page ran in that frame";
  EXPECT_EQ(PartyDataGet()->vave, 0);
}

TEST_F(PartyDebug, BattleMembersStepTheirIdsAndPositionsWithWrap) {
  go_to(ATTACKER);
  sPartyData *p = PartyDataGet();
  frame(ZGL_PAD_LEFT);  // row 0: member 1's id from 0
  EXPECT_EQ(p->slot[0].id, 29);
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(p->slot[0].id, 0);
  frame(ZGL_PAD_UP);  // from row 0 to row 5: member 3's position
  EXPECT_EQ(party_debug_cursor(ATTACKER), 5);
  // Ids wrap over 0 to 29 and positions over 0 to 9; writing 9 directly saves nine presses before
  // the wrap.
  p->slot[2].position = 9;
  frame(ZGL_PAD_RIGHT);
  EXPECT_EQ(p->slot[2].position, 0);
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(p->slot[2].position, 9);
  frame(ZGL_PAD_DOWN);
  EXPECT_EQ(party_debug_cursor(ATTACKER), 0);
  frame(ZGL_PAD_UP | ZGL_PAD_DOWN);  // up, then down, in one frame
  EXPECT_EQ(party_debug_cursor(ATTACKER), 0);
  EXPECT_EQ(p->slot[1].id, 0);
  EXPECT_EQ(p->slot[0].position, 0);
}

}  // namespace

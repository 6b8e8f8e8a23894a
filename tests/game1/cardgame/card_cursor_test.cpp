// The board cursor: its walk over the grid, the hands and the JUNK piles,
// the cell it picks, the marks, the detail view and the playability checks.
#include "game1/cardgame/card_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_pile.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Drawn;
using card_rig::Lay;
using card_rig::Recorder;

// Every test works on the one game state that card_rig::rules() hands out, so the cursor, boards
// and pads carry over from one move to the next within a test. Phase 1 is the default; a test that
// needs another phase must set it before it moves.
class CardCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    st->phase = 1;
  }
  void TearDown() override { card_rig::stop(); }

  // One movement frame of player 1 pressing `buttons` (held too).
  s32 move(u16 buttons, u16 held = 0) {
    // The press goes into four words of pad 0, so the move sees it whichever of them it reads.
    // `held` is added to the held word alone, which lets a test hold a button down without a fresh
    // press.
    for (s32 w = 0; w < 4; ++w) st->pad[0][w] = buttons;
    st->pad[0][CARD_PAD_HELD] |= held;
    const s32 r = CGPCursorMove2(0, st);
    // The words go back to 0 after the frame, so a press lasts for one call and a later move(0) is
    // a frame without buttons.
    for (u16 &w : st->pad[0]) w = 0;
    return r;
  }
  // Writes the cell straight into the cursor: no step is walked, and a JUNK state or position left
  // from before stays as it was.
  void at(s16 column, s16 line) {
    st->cursor.cursorColumn = column;
    st->cursor.cursorLine = line;
  }

  CardGameState *st = nullptr;
};

TEST_F(CardCursorTest, WalksTheGridHandsAndJunkPiles) {
  struct Case {
    const char *what;
    Lay board1;
    u16 phase;
    u8 viewSide;
    s16 column, line;
    std::vector<u16> presses;
    s16 want_column, want_line;
    u8 want_junk;
  };
  const std::vector<s16> three = {1, 2, 3}, four = {1, 2, 3, 4};
  const Case cases[] = {
      {"up from the front battlefield cell skips column 4", {.hand = three}, 1, 0, 5, 1, {CARD_PAD_UP}, 3, 1, 0},
      {"down from the back battlefield cell reaches the hand", {.hand = three}, 1, 0, 7, 2, {CARD_PAD_DOWN}, 9, 0, 0},
      {"down from column 1's battlefield skips column 2", {.hand = three}, 1, 0, 1, 1, {CARD_PAD_DOWN}, 3, 1, 0},
      {"into the hand from the situation line selects the JUNK pile", {.hand = three, .junk = {5, 6}}, 1, 0, 8, 3,
       {CARD_PAD_DOWN}, 9, 3, CARD_JUNK_SELECTED},
      {"up leaves the JUNK pile to column 8", {.hand = three, .junk = {5, 6}}, 1, 0, 8, 3,
       {CARD_PAD_DOWN, CARD_PAD_UP}, 8, 3, 0},
      {"no hand and no JUNK: column 9 becomes column 1", {}, 1, 0, 8, 3, {CARD_PAD_DOWN}, 1, 3, 0},
      {"mat turned in phase 2: right in player 1's hand is the previous card", {.hand = four}, 2, 1, 9, 2,
       {CARD_PAD_RIGHT}, 9, 1, 0},
      {"mat not turned: right is the next card", {.hand = four}, 2, 0, 9, 2, {CARD_PAD_RIGHT}, 9, 3, 0},
      {"right past the last hand card wraps to the first", {.hand = three}, 1, 0, 9, 2, {CARD_PAD_RIGHT}, 9, 0, 0},
      {"left before the first hand card wraps to the last", {.hand = three}, 1, 0, 9, 0, {CARD_PAD_LEFT}, 9, 2, 0},
      {"a board line wraps over 0..3", {.hand = three}, 1, 0, 5, 0, {CARD_PAD_LEFT}, 5, 3, 0},
      {"up from player 2's hand wraps to player 1's", {.hand = three}, 1, 0, 0, 0, {CARD_PAD_UP}, 9, 0, 0},
  };
  for (const Case &c : cases) {
    card_rig::lay(st->board[0], c.board1);
    card_rig::lay(st->board[1], {.hand = {7, 8}});
    // A JUNK pile selected by one case would still be selected in the next, and its junkBrowse
    // check would fail, so each case starts from an empty cursor.
    st->cursor = CardCursor{};
    st->phase = c.phase;
    st->view.viewSide = c.viewSide;
    at(c.column, c.line);
    for (u16 p : c.presses) move(p);
    EXPECT_EQ(st->cursor.cursorColumn, c.want_column) << c.what;
    EXPECT_EQ(st->cursor.cursorLine, c.want_line) << c.what;
    EXPECT_EQ(st->cursor.junkBrowse[0], c.want_junk) << c.what;
  }
}

TEST_F(CardCursorTest, HandPointsSpreadBetweenTheRowEndsAndOneCardLiesOnTheFirst) {
  card_rig::lay(st->board[0], {.hand = {1}});
  at(8, 1);
  st->cursor.cursorColumn = 7;
  move(CARD_PAD_DOWN);
  ASSERT_EQ(st->cursor.cursorColumn, 9);
  // Three cards have two gaps between them, one card has none, so a lone card cannot be placed by
  // dividing the row and has to take the first end.
  EXPECT_FLOAT_EQ(st->cursor.position[0], HandPos1P[0][0]);
  EXPECT_FLOAT_EQ(st->cursor.scale[0], CARD_CURSOR_SMALL);
  card_rig::lay(st->board[0], {.hand = {1, 2, 3}});
  move(CARD_PAD_RIGHT);
  move(CARD_PAD_RIGHT);
  EXPECT_EQ(st->cursor.cursorLine, 2);
  EXPECT_FLOAT_EQ(st->cursor.position[0], HandPos1P[1][0]);
  // Player 2's row runs the other way: line 0 at its last point.
  card_rig::lay(st->board[1], {.hand = {7, 8, 9}});
  at(1, 1);
  move(CARD_PAD_UP);
  ASSERT_EQ(st->cursor.cursorColumn, 0);
  EXPECT_EQ(st->cursor.cursorLine, 1);
  EXPECT_FLOAT_EQ(st->cursor.position[0], (HandPos2P[0][0] + HandPos2P[1][0]) / 2);
}

TEST_F(CardCursorTest, BrowsingTheJunkPileStaysInsideThePile) {
  // The hole at index 1 has to close before the pile is browsed: once 6 and 7 move down, each
  // index from 0 to 2 meets a card.
  card_rig::lay(st->board[0], {.hand = {1}, .junk = {5, -1, 6, 7}});
  st->cursor.junkBrowse[0] = CARD_JUNK_SELECTED;
  st->cursor.cursorColumn = 9;
  move(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->cursor.junkBrowse[0], CARD_JUNK_BROWSING);
  EXPECT_EQ(card_rig::pile(st->board[0].junk), (std::vector<s16>{5, 6, 7})) << "packed when browsing starts";
  for (int i = 0; i < 5; ++i) move(CARD_PAD_RIGHT);
  EXPECT_EQ(st->cursor.junkIndex[0], 2);
  // The pile shrinks under the index.
  st->board[0].junk[2] = st->board[0].junk[1] = CARD_NONE;
  // Index 2 now points at an emptied entry. Even a frame without buttons has to pull it back to 0,
  // the one card left, before anything uses it.
  move(0);
  EXPECT_EQ(st->cursor.junkIndex[0], 0);
  move(CARD_PAD_LEFT);
  EXPECT_EQ(st->cursor.junkIndex[0], 0);
  // Cross goes back a single step, from browsing to the pile being selected; the cursor stays on
  // the pile and does not return to the hand.
  move(CARD_PAD_CROSS);
  EXPECT_EQ(st->cursor.junkBrowse[0], CARD_JUNK_SELECTED);
  EXPECT_FLOAT_EQ(st->cursor.position[0], JunkPos1P[0]);
  card_rig::sounds();
}

TEST_F(CardCursorTest, SetCursorAndPickName) {
  card_rig::lay(st->board[0], {.battle = {{}, {}, {}, {20, card_rig::LIGHT_WEAPON}}, .standby = {{}, {}, {21}}});
  card_rig::lay(st->board[1], {.situation = {-1, 130}, .battle = {{22}}});
  struct Case {
    s32 area, index;
    s16 column, line, card, card2;
  };
  // Standby and situation cells count away from the player's left: the index is column - 5 for
  // player 1 and 4 - column for player 2, so situation index 1 is column 6 on one side and 3 on
  // the other. Battle slots are mirrored too: slot 0 is (5, 1) against (3, 2). An empty cell gives
  // card -1.
  const Case cases[] = {
      {CARD_AREA_BATTLE_1P, 3, 7, 2, 20, card_rig::LIGHT_WEAPON},
      {CARD_AREA_BATTLE_1P, 0, 5, 1, -1, -1},
      {CARD_AREA_STANDBY_1P, 2, 7, 0, 21, -1},
      {CARD_AREA_SITUATION_1P, 1, 6, 3, -1, -1},
      {CARD_AREA_BATTLE_2P, 0, 3, 2, 22, -1},
      {CARD_AREA_BATTLE_2P, 3, 1, 1, -1, -1},
      {CARD_AREA_SITUATION_2P, 1, 3, 0, 130, -1},
      {CARD_AREA_STANDBY_2P, 0, 4, 3, -1, -1},
  };
  for (const Case &c : cases) {
    // Set again before each call, because CGPSetCursor has to drop a selected JUNK pile; otherwise
    // the pick would come from the pile and not from the cell.
    st->cursor.junkBrowse[0] = CARD_JUNK_SELECTED;
    EXPECT_EQ(CGPSetCursor(st, c.area, c.index), c.card) << c.area << "/" << c.index;
    EXPECT_EQ(st->cursor.junkBrowse[0], 0);
    EXPECT_EQ(st->cursor.cursorColumn, c.column) << c.area << "/" << c.index;
    EXPECT_EQ(st->cursor.cursorLine, c.line) << c.area << "/" << c.index;
    // The way back: the column and line just set must lead to the same area, index and cards, so
    // the two mappings have to be changed together.
    CursorPick pick;
    EXPECT_EQ(CGPCursor2Pos(&pick, st), c.area);
    EXPECT_EQ(pick.area, c.area);
    EXPECT_EQ(pick.index, c.index);
    EXPECT_EQ(pick.card, c.card);
    EXPECT_EQ(pick.card2, c.card2);
  }
  // The loop ended on a standby cell, which takes the small cursor; battle cells take the large
  // one.
  EXPECT_FLOAT_EQ(st->cursor.scale[0], CARD_CURSOR_SMALL);
  CGPSetCursor(st, CARD_AREA_BATTLE_1P, 3);
  EXPECT_FLOAT_EQ(st->cursor.scale[0], CARD_CURSOR_LARGE);
  // A frame without buttons leaves the cell alone, so the position must be the point of battle
  // slot 3.
  move(0);
  EXPECT_FLOAT_EQ(st->cursor.position[0], BattlePos1P[3][0]);
  EXPECT_FLOAT_EQ(st->cursor.position[1], BattlePos1P[3][1]);
}

TEST_F(CardCursorTest, MarksLandOnBoardCellsOnly) {
  CardCursor &c = st->cursor;
  const CursorPick battle = {CARD_AREA_BATTLE_1P, 2, 20, -1}, hand = {CARD_AREA_HAND_1P, 0, 1, -1},
                   junk = {CARD_AREA_JUNK_2P, 0, 1, -1}, far = {CARD_AREA_SITUATION_2P, 3, 1, -1};
  CardCursorActive(&c, &battle, 2);
  CardCursorActive(&c, &far, 4);
  CardCursorActive(&c, &hand, 1);
  CardCursorActive(&c, &junk, 1);
  // Both players' marks share one array of 24. Player 1's battle slots start at 4, so slot 2 is
  // mark 6; player 2's situation cells start at 20, so cell 3 is mark 23, the last. Comparing the
  // whole array shows that the hand and JUNK picks wrote nowhere.
  std::vector<u8> want(24, 0);
  want[6] = 2;
  want[23] = 4;
  EXPECT_EQ(std::vector<u8>(c.marks, c.marks + 24), want);
  CardCursorActive(&c, &battle, 7);
  EXPECT_EQ(c.marks[6], 0) << "an unknown mark clears the cell";
  CardCursorActive(&c, &far, 1);
  CardCursorPassive(&c);
  EXPECT_EQ(std::vector<u8>(c.marks, c.marks + 24), std::vector<u8>(24, 0));
}

TEST_F(CardCursorTest, DetailViewShowsTheCardItsWeaponAndThePlayedCard) {
  card_rig::lay(st->board[0], {.battle = {{20, card_rig::LIGHT_WEAPON}}});
  st->board[0].playing = 90;
  card_detail_plates_for_tests({0x1d14000, 0x1d60000});
  CGPSetCursor(st, CARD_AREA_BATTLE_1P, 0);
  // Counts the draws whose matrix has its translation, row 3, within 1e-4 of the point. The checks
  // ask for more than 0, since one card may take several draws.
  auto drawn_at = [](const Drawn &d, f32 x, f32 y, f32 z) {
    int n = 0;
    for (const CardDrawn &e : d.entries)
      n += std::fabs(e.place.m[3][0] - x) < 1e-4f && std::fabs(e.place.m[3][1] - y) < 1e-4f &&
           std::fabs(e.place.m[3][2] - z) < 1e-4f;
    return n;
  };
  {
    Drawn d;
    Recorder r(d);
    EXPECT_EQ(move(0), 0) << "nothing without the details button";
    EXPECT_TRUE(d.entries.empty());
  }
  {
    Drawn d;
    Recorder r(d);
    EXPECT_EQ(move(0, CARD_PAD_TRIANGLE), 1);
    EXPECT_GT(drawn_at(d, 0.0f, 0.369f, 0.5f), 0) << "the card large";
    EXPECT_GT(drawn_at(d, 1.904f, 0.096f, 0.48f), 0) << "its weapon small";
    EXPECT_EQ(d.of(0x1d14000).size(), 2u) << "two label plates";
    EXPECT_GT(drawn_at(d, -1.904f, 0.096f, 0.48f), 0) << "the played card small";
  }
  {
    Drawn d;
    Recorder r(d);
    // R1 swaps the two: the weapon becomes the large one, at x 0.9, and the card moves to the
    // small place.
    EXPECT_EQ(move(0, CARD_PAD_TRIANGLE | CARD_PAD_R1), 1);
    EXPECT_GT(drawn_at(d, 0.0f, 0.096f, 0.48f), 0) << "the card small beside its weapon";
    EXPECT_GT(drawn_at(d, 0.9f, 0.369f, 0.5f), 0) << "the weapon large";
  }
  // Player 2's hand is not shown in player 1's phases.
  card_rig::lay(st->board[1], {.hand = {7}});
  // The cursor does stand on card 7 here, so the 0 comes from whose hand it is and not from an
  // empty cell.
  CGPSetCursor(st, CARD_AREA_HAND_2P, 0);
  EXPECT_EQ(move(0, CARD_PAD_TRIANGLE), 0);
  card_detail_plates_for_tests({0, 0});
  card_rig::sounds();
}

TEST_F(CardCursorTest, PlayabilityChecksAndCost) {
  // The three costs differ and none is 0, so a result of 0 can only mean that the cost was waived.
  card_rig::card(4).cost = 3;
  card_rig::card(37).cost = 2;
  card_rig::card(9).cost = 4;
  PlayerBoard &b = st->board[0];
  struct Cost {
    s16 card;
    std::vector<std::vector<s16>> battle;
    s32 want;
  };
  // What waives a cost is a pair of cards: card 4 is free beside 7 or 1, in whichever slot it
  // lies, but costs 3 beside 5. Card 37 is free beside 12 and pays its 2 beside 7.
  const Cost costs[] = {
      {4, {}, 3}, {4, {{7}}, 0}, {4, {{}, {}, {1}}, 0}, {4, {{5}}, 3}, {39, {{0}}, 0},
      {37, {{12}}, 0}, {37, {{7}}, 2}, {9, {{7}}, 4},
  };
  for (const Cost &c : costs) {
    card_rig::lay(b, {.battle = c.battle});
    EXPECT_EQ(CGPChkCardPlayCost(st, &b, c.card), c.want) << c.card;
  }
  for (s16 id : {63, 64, 65, 131, 133, 139, 141, 142, 143}) EXPECT_EQ(CGPChkPlayable(id), 1) << id;
  // 62 and 144 lie just outside the playable ids, 132 and 140 are gaps between them, and -1 is an
  // empty entry.
  for (s16 id : {0, 62, 132, 140, 144, -1}) EXPECT_EQ(CGPChkPlayable(id), 0) << id;
  card_rig::lay(st->board[0], {});
  card_rig::lay(st->board[1], {});
  // With both boards empty, 141, 139 and 143 are refused although CGPChkPlayable accepts them; 63
  // asks nothing of the boards, and 62 fails the id check itself.
  EXPECT_EQ(CGPChkOpePlayable(0, st, 141), 0);
  EXPECT_EQ(CGPChkOpePlayable(0, st, 139), 0);
  EXPECT_EQ(CGPChkOpePlayable(0, st, 143), 0);
  EXPECT_EQ(CGPChkOpePlayable(0, st, 63), 1);
  EXPECT_EQ(CGPChkOpePlayable(0, st, 62), 0);
  card_rig::lay(st->board[0], {.situation = {130}, .standby = {{21}}});
  EXPECT_EQ(CGPChkOpePlayable(0, st, 141), 0) << "player 1's situation area does not count";
  EXPECT_EQ(CGPChkOpePlayable(0, st, 143), 1);
  EXPECT_EQ(CGPChkOpePlayable(0, st, 139), 0);
  // Board 0 keeps the situation and standby cards laid above, so both sides have cards for the
  // next two calls.
  card_rig::lay(st->board[1], {.situation = {-1, -1, 130}, .battle = {{22}}});
  EXPECT_EQ(CGPChkOpePlayable(1, st, 141), 1);
  EXPECT_EQ(CGPChkOpePlayable(1, st, 139), 1);

  b.standby[1].state = CARD_SLOT_E_MARK | CARD_SLOT_DOWN;
  // Only bit 0 goes: 3 becomes 2, just as the standby slot keeps CARD_SLOT_DOWN when its end mark
  // is cleared.
  b.situationFlags[3] = 3;
  b.situationFlags[4] = 1;
  CardPlayClearEndflg(&b);
  EXPECT_EQ(b.standby[1].state, CARD_SLOT_DOWN);
  EXPECT_EQ(b.situationFlags[3], 2);
  EXPECT_EQ(b.situationFlags[4], 1) << "past the situation area";
}

}  // namespace

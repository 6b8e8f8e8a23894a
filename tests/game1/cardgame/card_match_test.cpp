// Whole two-player matches from fixed decks, a seed and the players' pad
// scripts: how they end and the order of what happened on the way.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/cardgame/card_event.h"
#include "tests/game1/cardgame/card_match_rig.h"

namespace {

using namespace card_match;

// The cards the matches play, on the rules' table: 5 a plain Ballistic
// card, 49 a Ballistic Zovuru card taking one sacrifice, 0 a plain card, 23
// a card whose text queues a draw for its owner's Adjust phase, 44 a light
// weapon, 93 an event drawing two, 82 a block card.
zt::CardDat match_cards() {
  zt::CardDat d = card_rig::rules_cards();
  for (int id : {0, 5, 23, 44, 49, 82, 93}) {
    zt::CardFileCard &c = d.cards[(size_t)id];
    for (auto &n : c.need) n = 0;
    for (auto &n : c.offer) n = 0;
    c.cost = 0;
    c.setPoints = 0;
    c.hp = 5;
    c.atk = 2;
    c.identity = (uint8_t)(id < 100 ? id : 99);  // each its own group
  }
  d.cards[93].cost = 1;
  d.cards[49].offer[0] = 1;
  d.cards[49].atk = 60;
  d.cards[49].hp = 9;
  d.cards[49].interval = 1;
  d.cards[5].atk = 9;
  d.cards[5].interval = 1;  // it fires in each Battle phase
  d.cards[44].hp = 50;
  return d;
}

std::vector<s16> copies(std::initializer_list<std::pair<s16, int>> cards) {
  std::vector<s16> out;
  for (const auto &[card, n] : cards)
    for (int k = 0; k < n; ++k) out.push_back(card);
  return out;
}

class CardMatch : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(match_cards()); }
  void TearDown() override { card_rig::stop(); }
  CardGameState *st = nullptr;
};

// Both players only end their phases: no card leaves a hand, so player 1's
// deck of 10 after the deal of 16 runs out with its draw in turn 9, one
// draw ahead of player 2's.
TEST_F(CardMatch, OnlyEndingPhasesRunsTheDecksOutInTheTurnsTheyAllow) {
  Match m;
  for (s16 k = 0; k < 16; ++k) m.deck1.push_back(k), m.deck2.push_back((s16)(k + 40));
  m.list = false;  // no list window: the hands are never cut back
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  EXPECT_EQ(r.winner, 2);
  EXPECT_EQ(r.gameState, CARD_GAME_1P_DECK_OUT);
  EXPECT_EQ(r.turn, 9);
  EXPECT_EQ(r.phase, 0);
  EXPECT_EQ(r.piles[0].deck, 0);
  EXPECT_EQ(r.piles[0].hand, 16);
  EXPECT_EQ(r.piles[1].deck, 1);
  EXPECT_EQ(r.piles[1].hand, 15);
  EXPECT_TRUE(lines_with(r.log, "plays").empty());
  EXPECT_TRUE(lines_with(r.log, "deck ").empty()) << "no deck changed outside a Draw phase";
}

TEST_F(CardMatch, BothDecksEmptyInOneFrameGiveTheMatchToPlayerOne) {
  Match m;
  m.deck1 = copies({{0, 6}});
  m.deck2 = copies({{5, 6}});
  const Result r = play(st, m);
  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.gameState, CARD_GAME_2P_DECK_OUT);
  EXPECT_EQ(r.turn, 0);
  EXPECT_EQ(r.phase, 0);
  EXPECT_EQ(r.frames, CARD_BANNER_FRAMES) << "the first frame after the set-up's banner";
  EXPECT_EQ(r.piles[0].hand, 6);
  EXPECT_EQ(r.piles[1].hand, 6);
}

TEST_F(CardMatch, TheOpeningHandExchangedThreeTimesKeepsTheMatchsLength) {
  Match m;
  for (s16 k = 0; k < 16; ++k) m.deck1.push_back(k), m.deck2.push_back((s16)(k + 40));
  m.list = false;
  for (int k = 0; k < 4; ++k) m.p1.acts.push_back(press(at(0, 2, 0), CARD_PAD_CROSS));
  const Result r = play(st, m);
  EXPECT_EQ(r.acts_done[0], 3u) << "the fourth offer never comes";
  EXPECT_EQ(lines_with(r.log, "exchanges the opening hand").size(), 3u);
  for (const std::string &l : lines_with(r.log, "exchanges")) EXPECT_EQ(l.rfind("t0 p0: player 1 ", 0), 0u) << l;
  EXPECT_EQ(r.winner, 2);
  EXPECT_EQ(r.turn, 9);
  EXPECT_EQ(r.piles[0].hand + r.piles[0].deck, 16);
}

// Player 1 sets a Ballistic card in its first turn and moves it forward in
// the next; its first shot into player 2's empty column takes the last
// card of that deck.
TEST_F(CardMatch, ABallisticShotIntoAnEmptyColumnWinsByDeckOut) {
  Match m;
  m.deck1 = copies({{5, 40}});
  m.deck2 = copies({{0, 8}});
  m.p1.acts = {
      choose(at(3, 1, 0), 5, CARD_AREA_HAND_1P),
      confirm(at(1, 2, 1), CARD_AREA_STANDBY_1P, 0),
      confirm(at(1, 3, 1), CARD_AREA_BATTLE_1P, 0),
  };
  // Player 2's hand of seven after its draw: the first card thrown away.
  m.p2.acts = {after(confirm(at(13, 3, 0)), 30), confirm(at(13, 4, 0))};
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  EXPECT_EQ(r.acts_done[0], 3u);
  EXPECT_EQ(r.acts_done[1], 2u);
  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.gameState, CARD_GAME_2P_DECK_OUT);
  EXPECT_EQ(r.turn, 1);
  EXPECT_EQ(r.phase, 5);
  EXPECT_EQ(r.piles[1].deck, 0);
  EXPECT_EQ(r.piles[1].lost, 1) << "the shot's card";
  EXPECT_EQ(r.piles[0].field, 1);
  const std::vector<std::string> want = {
      "t0 p3: player 1 field 1 standby, 0 battlefield",
      "t0 p13: player 2 junk 0",
      "t1 p1: player 1 field 0 standby, 1 battlefield",
      "t1 p5: player 2 deck 1 to 0",
      "t1 p5: winner 1",
  };
  std::vector<std::string> key;
  for (const std::string &l : r.log)
    if (l.find("field") != std::string::npos || l.find("deck") != std::string::npos ||
        l.find("junk") != std::string::npos || l.find("winner") != std::string::npos)
      key.push_back(l);
  EXPECT_EQ(key, want);
}

// Player 1 sets card 23 (its draw queued for the Adjust phase) and card 5
// with weapon 44, then plays card 93 in its Block phase; player 2 blocks
// it. Player 2 gives card 0 up for the Zovuru card 49, which goes straight
// to the battlefield and shoots player 1's deck empty.
Match zovuru_match(u32 seed) {
  Match m;
  m.seed = seed;
  m.deck1 = copies({{23, 10}, {5, 10}, {44, 10}, {93, 10}});
  m.deck2 = copies({{0, 13}, {49, 13}, {82, 14}});
  m.p1.acts = {
      choose(at(3, 1, 0), 23, CARD_AREA_HAND_1P),
      choose(at(3, 1, 0), 5, CARD_AREA_HAND_1P),
      choose(at(3, 1, 0), 44, CARD_AREA_HAND_1P),
      confirm(at(3, 3, 0), CARD_AREA_STANDBY_1P, 1),
      choose(at(11, 2, 0), 93, CARD_AREA_HAND_1P),
      confirm(at(11, 11, 0)),
      cancel(at(11, 22, 0)),
  };
  m.p2.acts = {
      choose(at(10, 1, 0), 0, CARD_AREA_HAND_2P),
      confirm(at(11, 12, 0)),
      choose(at(11, 21, 0), CARD_BLOCK),
      choose(at(10, 1, 1), 49, CARD_AREA_HAND_2P),
      confirm(at(10, 11, 1), CARD_AREA_STANDBY_2P, 0),
      confirm(at(10, 13, 1), CARD_AREA_BATTLE_2P, 0),
  };
  return m;
}

TEST_F(CardMatch, AZovuruCardAWeaponABlockedEventAndAQueuedDrawPlayerTwoWins) {
  const Match m = zovuru_match(3);
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  EXPECT_EQ(r.acts_done[0], m.p1.acts.size());
  EXPECT_EQ(r.acts_done[1], m.p2.acts.size());
  EXPECT_EQ(r.winner, 2);
  EXPECT_EQ(r.gameState, CARD_GAME_1P_DECK_OUT);
  EXPECT_EQ(r.turn, 1);
  EXPECT_EQ(r.phase, 12);
  EXPECT_EQ(r.piles[0].deck, 0);
  EXPECT_EQ(r.piles[0].field, 2) << "cards 23 and 5";
  EXPECT_EQ(r.piles[1].field, 1) << "the Zovuru card";
  EXPECT_EQ(st->board[0].standby[1].entry[0].card, 5);
  EXPECT_EQ(st->board[0].standby[1].entry[1].card, 44) << "the weapon it carries";
  const std::vector<std::string> want = {
      "t0 p1: message 6",  // nothing to move
      "t0 p3: player 1 queues a command",
      "t0 p3: player 1 field 1 standby, 0 battlefield",
      "t0 p3: player 1 field 2 standby, 0 battlefield",
      "t0 p5: message 6",
      "t0 p6: message 36",  // card 23's draw
      "t0 p6: player 1 runs a queued command",
      "t0 p6: player 1 deck 33 to 32",
      "t0 p8: message 6",
      "t0 p10: player 2 field 1 standby, 0 battlefield",
      "t0 p11: player 1 plays 93",
      "t0 p11: player 2 blocks",
      "t0 p11: message 29",  // blocked: discarded, its cost paid
      "t0 p11: player 1 junk 93",
      "t0 p11: player 1 deck 32 to 31",
      "t0 p11: player 2 junk 82",
      "t0 p12: message 6",
      "t1 p5: message 6",
      "t1 p10: player 2 junk 0",  // the sacrifice
      "t1 p10: player 2 field 0 standby, 0 battlefield",
      "t1 p10: player 2 field 0 standby, 1 battlefield",
      "t1 p12: player 1 deck 30 to 0",
      "t1 p12: winner 2",
  };
  EXPECT_EQ(r.log, want);
  // The same decks, seed and scripts play the same match again.
  card_rig::stop();
  st = &card_rig::rules(match_cards());
  const Result again = play(st, m);
  EXPECT_EQ(again.log, r.log);
  EXPECT_EQ(again.frames, r.frames);
}

// A command that never reports finished keeps its phase in step 14: the
// driver stops the match there and fails it.
TEST_F(CardMatch, ACommandThatNeverFinishesIsCaught) {
  static CardCommandRow rows[CARD_COMMAND_NUMBERS];
  for (s32 k = 0; k < CARD_COMMAND_NUMBERS; ++k) rows[k] = CardCommandRows[k];
  rows[30] = CardCommandRow{};
  rows[30].shape = CardShape::steps;
  rows[30].steps = [](s32, CardGameState *, s32, s32) { return 0; };  // card 93's draw, never done
  card_command_rows_for_tests(rows);
  Match m = zovuru_match(3);
  m.p1.acts.resize(6);  // up to the event played
  m.p2.acts = {choose(at(10, 1, 0), 0, CARD_AREA_HAND_2P), cancel(at(11, 12, 0))};
  m.stuck = 300;
  Result r;
  EXPECT_NONFATAL_FAILURE(r = play(st, m), "phase 11 stays in step 14");
  card_command_rows_for_tests(nullptr);
  EXPECT_TRUE(r.stuck);
  EXPECT_EQ(r.winner, 0);
  EXPECT_EQ(st->board[0].playing, 93);
}

}  // namespace

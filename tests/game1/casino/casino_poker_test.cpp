// Poker on the fixture casino files: hands ranked one table, the stake
// against the balance at every level, a seeded deal and exchange, the
// double-up's comparisons and its automatic collect, and the fixed deal
// after thirty-two full exchanges.
#include "game1/casino/casino_poker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/engine/scalar.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, R = ZGL_PAD_RIGHT, O = ZGL_PAD_CIRCLE, X = ZGL_PAD_CROSS;
enum : u32 { STAKE = 0, NO_COINS = 1, POT = 2, CHOOSE = 5, DOUBLE_ASK = 9, LOST = 16, GUESS = 17, COLLECT = 18 };

using casino_rig::frame;

class Poker : public testing::Test {
 protected:
  void SetUp() override { casino_rig::start(); }
  void TearDown() override { casino_rig::stop(); }
  // Start-up, then poker entered at `level` with `coins`.
  void enter(s32 coins, s32 level = 0) {
    ASSERT_EQ(MiniG_Init(), 1);
    casino_save_area()->coins = coins;
    GameModeChange(CASINO_MODE_POKER);
    Gwork.level = level;
    casino_rig::sounds_on();
  }
  // Idle frames until poker is in `state` (at most `most`); whether it is.
  static bool until(u32 state, s32 most = 600) {
    for (s32 i = 0; i < most && Gwork.pokerState != state; ++i) frame();
    return Gwork.pokerState == state;
  }
  // One hand from the stake prompt: the cards of `mask` (bit i: card i)
  // exchanged, then no double-up and the pot collected at once; the rank.
  static s32 play_hand(u8 mask) {
    EXPECT_EQ(Gwork.pokerState, STAKE);
    frame(O);
    EXPECT_TRUE(until(CHOOSE));
    for (s32 i = 0; i < POKER_CARDS; ++i) {
      if (!(mask >> i & 1)) frame(O);  // every card starts marked
      frame(R);
    }
    frame(D);
    frame(O);
    for (s32 i = 0; i < 600 && Gwork.pokerState != STAKE && Gwork.pokerState != DOUBLE_ASK; ++i) frame();
    const s32 rank = Gwork.handRank;
    if (Gwork.pokerState == DOUBLE_ASK) {
      frame(X);
      frame(O);
    }
    EXPECT_EQ(Gwork.pokerState, STAKE);
    frame();  // the prompt again, the balance shown
    return Gwork.pokerState == STAKE && Gwork.potShown == 0 ? rank : -1;
  }
  static std::vector<s16> hand() { return std::vector<s16>(Gwork.hand, Gwork.hand + POKER_CARDS); }
};

TEST_F(Poker, HandsOneTable) {
  struct Case {
    const char *what;
    s16 cards[5];
    s32 rank, multi;
  };
  // Codes: suit x 13 + rank, spade, clover, heart, diamond; the ace is rank 0.
  const Case cases[] = {
      {"A, 10, J, Q, K of hearts: royal straight flush", {35, 26, 37, 36, 38}, 9, 0},
      {"A, 10, J, Q, K of mixed suits: no straight", {0, 22, 36, 11, 51}, 0, 0},
      {"A, 2, 3, 4, 5 mixed: a straight", {42, 0, 14, 28, 4}, 4, 0},
      {"9 to K mixed: a straight", {8, 22, 23, 37, 51}, 4, 0},
      {"two pairs and a card", {0, 13, 1, 14, 5}, 2, 2},
      {"three of a kind and a pair: full house", {0, 13, 26, 1, 14}, 6, 4},
      {"four of a kind", {0, 13, 26, 39, 5}, 7, 5},
      {"three of a kind", {0, 13, 26, 2, 5}, 3, 3},
      {"one pair", {0, 13, 2, 4, 6}, 1, 1},
      {"a flush", {0, 2, 4, 6, 8}, 5, 0},
      {"a straight flush", {1, 2, 3, 4, 5}, 8, 0},
      {"nothing", {0, 15, 30, 45, 11}, 0, 0},
  };
  for (const Case &c : cases) {
    std::copy(c.cards, c.cards + 5, Gwork.hand);
    EXPECT_EQ(poker_hand_rank(), c.rank) << c.what;
    EXPECT_TRUE(std::is_sorted(Gwork.sorted, Gwork.sorted + 5)) << c.what;
    EXPECT_EQ(PoMultiChk(), c.multi) << c.what;
  }
  EXPECT_EQ(PokerRate[9], 100);
  const s32 marks[][2] = {{0, 0}, {12, 0}, {13, 1}, {38, 2}, {39, 3}, {51, 3}, {52, 0}, {-1, 0}};
  for (const auto &m : marks) EXPECT_EQ(PoGetMark(m[0]), m[1]) << m[0];
  EXPECT_EQ(PoGetBase(2), 26);
  EXPECT_EQ(PoGetBase(4), 0);
}

// Every level at a balance of its stake less one and of its stake.
TEST_F(Poker, AHandStartsOnlyWithTheWholeStakeOneTable) {
  for (s32 level = 0; level < 4; ++level) {
    const s32 stake = PokerCoinRate[level];
    for (s32 coins : {stake - 1, stake}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", " << coins << " coins");
      casino_rig::stop();
      casino_rig::start();
      enter(coins, level);
      frame(O);
      if (coins < stake) {
        EXPECT_EQ(Gwork.pokerState, NO_COINS);
        EXPECT_EQ(casino_rig::coins(), (u32)coins);
        casino_rig::sounds();
        frame(O);
        EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU) << "any button leaves";
        EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({53}));
        continue;
      }
      EXPECT_EQ(Gwork.pokerState, POT);
      EXPECT_EQ(casino_rig::coins(), 0u);
      s32 frames = 0;
      while (Gwork.pokerState == POT && frames < 200) {
        frame();
        ++frames;
        EXPECT_LE(Gwork.pot, stake);
      }
      const s32 steps[4] = {1, 1, 5, 10};
      EXPECT_EQ(frames, stake / steps[level]) << "the pot fills step by step";
      EXPECT_EQ(Gwork.pot, stake);
      EXPECT_EQ(Gwork.potShown, 1);
    }
  }
}

TEST_F(Poker, NoOrCrossAtTheStakeLeavesForTheMenu) {
  for (u16 key : {X, D}) {
    casino_rig::stop();
    casino_rig::start();
    enter(50);
    if (key == D) frame(D);  // "No"
    frame(key == D ? O : X);
    EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU) << key;
    EXPECT_EQ(casino_rig::coins(), 50u);
  }
}

TEST_F(Poker, ASeededDealIsTheSameEachTimeAndKeptCardsAreEvaluated) {
  std::vector<s16> dealt[2];
  for (int run = 0; run < 2; ++run) {
    casino_rig::stop();
    casino_rig::start();
    enter(100);
    iRandSeed[0] = 12345;
    iRandSeed[1] = 0;
    casino_rig::sounds();
    frame(O);
    ASSERT_TRUE(until(CHOOSE));
    dealt[run] = hand();
    std::vector<s16> sorted = dealt[run];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "five different cards";
    EXPECT_GE(sorted.front(), 0);
    EXPECT_LE(sorted.back(), 51);
    const std::vector<s32> heard = casino_rig::sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), casino_rig::effects_of({65})[0]), 5) << "a sound each card";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), casino_rig::effects_of({54})[0]), 5) << "each card's drop";
    for (s16 m : Gwork.exchangeMark) EXPECT_EQ(m, 1);
  }
  EXPECT_EQ(dealt[0], dealt[1]);
  // Keep all five: the hand is evaluated as dealt.
  for (s32 i = 0; i < POKER_CARDS; ++i) {
    frame(O);
    frame(R);
  }
  for (s16 m : Gwork.exchangeMark) EXPECT_EQ(m, 0);
  frame(D);
  frame(O);
  for (s32 i = 0; i < 20 && Gwork.pokerState != STAKE && Gwork.pokerState != DOUBLE_ASK; ++i) frame();
  EXPECT_EQ(hand(), dealt[0]);
  std::copy(dealt[0].begin(), dealt[0].end(), Gwork.hand);
  const s32 rank = poker_hand_rank();
  EXPECT_EQ(Gwork.handRank, rank);
  EXPECT_EQ(Gwork.pokerState, rank ? DOUBLE_ASK : STAKE);
  EXPECT_EQ(Gwork.pot, rank ? 5 * PokerRate[rank] : Gwork.pot);
  EXPECT_EQ(casino_rig::coins(), 95u);
}

TEST_F(Poker, DoubleUpComparisonsOneTable) {
  struct Case {
    const char *what;
    s16 before, now;
    s32 guess_low;
    bool wins;
  };
  const Case cases[] = {
      {"equal ranks, guessed higher", 5, 31, 0, true}, {"equal ranks, guessed lower", 5, 31, 1, true},
      {"higher, guessed higher", 2, 17, 0, true},      {"lower, guessed lower", 12, 13, 1, true},
      {"lower, guessed higher", 12, 13, 0, false},     {"the ace is the lowest", 40, 9, 0, true},
  };
  for (const Case &c : cases) {
    casino_rig::stop();
    casino_rig::start();
    enter(0);
    Gwork.pokerState = 15;
    Gwork.doubleCount = 1;
    Gwork.pot = 40;
    Gwork.potShown = 1;
    Gwork.hand[0] = c.before;
    Gwork.hand[1] = c.now;
    Gwork.guessLow = c.guess_low;
    frame();
    EXPECT_EQ(Gwork.pokerState, c.wins ? GUESS : LOST) << c.what;
    EXPECT_EQ(Gwork.pot, c.wins ? 80 : 0) << c.what;
    EXPECT_EQ(Gwork.doubleCount, c.wins ? 2 : 0) << c.what;
    if (!c.wins) {
      frame(O);
      EXPECT_EQ(Gwork.pokerState, STAKE) << c.what;
      EXPECT_EQ(casino_rig::coins(), 0u);
    }
  }
}

// With the deal fixed the double-up's cards come ace, ten, jack, queen,
// king: four right guesses of "higher" and the game collects at once.
TEST_F(Poker, AfterFourDoublingsTheGameCollectsSixteenTimesTheWin) {
  enter(1000);
  Gwork.dealFixed = 1;
  Gwork.pokerState = DOUBLE_ASK;
  Gwork.handRank = 1;
  Gwork.pot = 25;
  Gwork.potShown = 1;
  frame(O);  // double or nothing: yes
  s32 guesses = 0;
  for (s32 i = 0; i < 2000 && Gwork.pokerState != COLLECT; ++i) {
    if (Gwork.pokerState == GUESS) {
      frame(O);  // higher
      ++guesses;
    } else {
      frame();
    }
  }
  ASSERT_EQ(Gwork.pokerState, COLLECT);
  EXPECT_EQ(guesses, 4);
  EXPECT_EQ(Gwork.doubleCount, 5);
  EXPECT_EQ(Gwork.pot, 25 * 16);
  EXPECT_EQ(hand(), (std::vector<s16>{0, 9, 10, 11, 12}));
  frame(O);  // the whole pot at once
  EXPECT_EQ(casino_rig::coins(), 1000u + 400u);
  EXPECT_EQ(Gwork.pokerState, STAKE);
  EXPECT_EQ(Gwork.potShown, 0);
}

TEST_F(Poker, ACollectPaysAStepAFrameThroughTheCap) {
  enter(CASINO_COIN_CAP - 3, 3);
  moneyBox[0] = 0;
  Gwork.pokerState = COLLECT;
  Gwork.pot = 25;
  Gwork.potShown = 1;
  std::vector<s32> pots;
  for (s32 i = 0; i < 5 && Gwork.pokerState == COLLECT; ++i) {
    frame();
    pots.push_back(Gwork.pot);
  }
  EXPECT_EQ(pots, (std::vector<s32>{15, 5, 0}));
  EXPECT_EQ(casino_rig::coins(), (u32)CASINO_COIN_CAP);
  EXPECT_EQ(moneyBox[0], (u32)(22 * CASINO_MONEY_PER_COIN));
}

TEST_F(Poker, ThirtyTwoFullExchangesFixTheDealUntilAPartialOne) {
  enter(100000);
  iRandSeed[0] = 99;
  for (s32 k = 1; k <= 31; ++k) {
    SCOPED_TRACE(k);
    ASSERT_GE(play_hand(0x1F), 0);
    EXPECT_EQ(Gwork.dealFixed, 0);
    EXPECT_EQ(poker_full_exchanges(), k);
  }
  EXPECT_EQ(play_hand(0x1F), 9) << "the thirty-second: the spade royal straight flush";
  EXPECT_EQ(hand(), (std::vector<s16>{0, 9, 10, 11, 12}));
  EXPECT_EQ(Gwork.dealFixed, 1);
  // The next hand's deal is the same, and so is a later full exchange.
  frame(O);
  ASSERT_TRUE(until(CHOOSE));
  EXPECT_EQ(hand(), (std::vector<s16>{0, 9, 10, 11, 12}));
  frame(D);
  frame(O);
  ASSERT_TRUE(until(DOUBLE_ASK));
  EXPECT_EQ(Gwork.handRank, 9);
  // The double-up's first card is the fixed deal's too: the spade ace.
  frame(O);
  ASSERT_TRUE(until(GUESS));
  EXPECT_EQ(Gwork.hand[0], 0);
  frame(D);
  frame(D);
  frame(O);  // collect
  ASSERT_EQ(Gwork.pokerState, COLLECT);
  frame(O);
  frame();
  // A partial exchange clears it.
  EXPECT_NE(play_hand(0x01), 9) << "four royal cards kept, the ace not dealt again";
  EXPECT_EQ(Gwork.dealFixed, 0);
  EXPECT_EQ(poker_full_exchanges(), 0);
  play_hand(0x1F);
  EXPECT_EQ(Gwork.dealFixed, 0);
  EXPECT_NE(hand(), (std::vector<s16>{0, 9, 10, 11, 12}));
}

}  // namespace

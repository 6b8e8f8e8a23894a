// The CPU's answers: blocking, the choices inside commands, the deck
// search, its discards, and whole matches where it blocks and where two
// CPU sides play each other.
#include "game1/cardgame/card_cpu_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_cpu_rig.h"
#include "tests/game1/cardgame/card_match_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;
using card_rig::pile;

using card_cpu_rig::CPU;

class CardCpuAnswer : public testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { card_rig::stop(); }
  void fresh() {
    // Deck 0: cards 8, 9, 10, 11, 12, 5 of move types 4, 2, 3, 2, 4, 0.
    st = &card_cpu_rig::start({{8, 4}, {9, 2}, {10, 3}, {11, 2}, {12, 4}, {5, 0}}, 0);
    card_cpu_rig::free_cards({82, 88});
  }
  CardGameState *st = nullptr;
};

TEST_F(CardCpuAnswer, ItBlocksOnlyWithADeckOfTwoOrMore) {
  for (s32 deck : {1, 2}) {
    SCOPED_TRACE(deck);
    card_rig::lay(st->board[CPU], Lay{.hand = {60, 82}, .deck = std::vector<s16>((size_t)deck, 60)});
    EXPECT_EQ(CardEnemy1stAnswer(CPU, st), 1) << "it holds a block card";
    EXPECT_EQ(CardEnemyAnswer(CPU, st), deck >= 2 ? 1 : 0);
    EXPECT_EQ(pile(st->board[CPU].hand), deck >= 2 ? std::vector<s16>{60} : std::vector<s16>({60, 82}));
    EXPECT_EQ(st->board[CPU].blockPile[0], deck >= 2 ? 82 : CARD_NONE);
  }
  card_rig::lay(st->board[CPU], Lay{.hand = {60, 93}, .deck = std::vector<s16>(5, 60)});
  EXPECT_EQ(CardEnemy1stAnswer(CPU, st), 0);
  EXPECT_EQ(CardEnemyAnswer(CPU, st), 0);
}

TEST_F(CardCpuAnswer, ChoicesInsideCommandsOneTable) {
  struct Case {
    const char *what;
    s32 card;
    Lay own, opp;
    std::function<void()> change;
    bool asks;  // the first call shows the CPU's message and waits
    std::function<void()> check;
  };
  PlayerBoard &o = st->board[CPU];
  PlayerBoard &e = st->board[0];
  const auto none = [] {};
  // Card 14 alone and boosted with two retreat cards: card 62 aims at the
  // card facing it.
  const auto boosted = [] { proc_0.board[CPU].battle[0].entry[0].atkBonus2 = 3; };
  const Case cases[] = {
      {"38: the first own standby card is destroyed", 38, Lay{.standby = {{}, {40}, {41}}}, Lay{}, none, true,
       [&] {
         EXPECT_EQ(o.standby[1].entry[0].hp, 0);
         EXPECT_NE(o.standby[2].entry[0].hp, 0);
       }},
      {"38 with no standby card", 38, Lay{}, Lay{}, none, false, [] {}},
      {"55: the first opposing situation card", 55, Lay{}, Lay{.situation = {-1, 131, 132}}, none, true,
       [&] { EXPECT_EQ(pile(e.situation), std::vector<s16>({-1, -1, 132})); }},
      {"58: the opposing battle card of most worth goes down", 58, Lay{}, Lay{.battle = {{1}, {0}, {7}}}, none, true,
       [&] {
         EXPECT_TRUE(e.battle[2].state & CARD_SLOT_DOWN) << "card 7 is worth 100";
         EXPECT_FALSE(e.battle[1].state & CARD_SLOT_DOWN);
       }},
      {"61: the opposing standby card of most worth not down", 61, Lay{}, Lay{.standby = {{7}, {1}}},
       [] { proc_0.board[0].standby[0].state = CARD_SLOT_DOWN; }, true,
       [&] { EXPECT_TRUE(e.standby[1].state & CARD_SLOT_DOWN); }},
      {"62 back to standby, the card facing card 14", 62, Lay{.hand = {88, 88}, .deck = std::vector<s16>(10, 60), .battle = {{14}}},
       Lay{.deck = std::vector<s16>(10, 60), .battle = {{1}, {1}, {1}}}, boosted, true,
       [&] {
         EXPECT_EQ(e.battle[1].entry[0].card, CARD_NONE);
         EXPECT_EQ(e.standby[0].entry[0].card, 1);
       }},
      {"62 skipped against a full standby area", 62,
       Lay{.hand = {88, 88}, .deck = std::vector<s16>(10, 60), .battle = {{14}}},
       Lay{.deck = std::vector<s16>(10, 60), .battle = {{1}, {1}, {1}}, .standby = {{40}, {41}, {42}, {43}}}, boosted,
       false, [&] { EXPECT_EQ(e.battle[1].entry[0].card, 1); }},
      {"a card it has no choice for: done, nothing", 70, Lay{.standby = {{40}}}, Lay{}, none, false,
       [&] { EXPECT_NE(o.standby[0].entry[0].hp, 0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    st->phase = 9;
    card_rig::lay(o, c.own);
    card_rig::lay(e, c.opp);
    c.change();
    st->subStep = 0;
    st->infoMode = 0;
    if (c.asks) {
      EXPECT_EQ(CardEnemyAnswerCardxx(CPU, st, c.card), 0);
      EXPECT_EQ(st->subStep, 1);
      EXPECT_EQ(st->infoNo, 36);
    }
    EXPECT_EQ(CardEnemyAnswerCardxx(CPU, st, c.card), 1);
    c.check();
  }
}

TEST_F(CardCpuAnswer, TheDeckSearchAndTheDiscards) {
  PlayerBoard &o = st->board[CPU];
  card_rig::lay(o, Lay{.deck = {7, 20, 7}});
  EXPECT_EQ(CardEnemyAnswerTelmaSearch(CPU, st), 1);
  EXPECT_EQ(pile(o.hand), std::vector<s16>({7}));
  EXPECT_EQ(CardPlayYamaCnt(&o), 2);
  card_rig::lay(o, Lay{.hand = {60}, .deck = {20, 20}});
  CardEnemyAnswerTelmaSearch(CPU, st);
  EXPECT_EQ(pile(o.hand), std::vector<s16>({60})) << "no card 7: nothing";

  struct Case {
    std::vector<s16> hand;
    s16 discarded;
  } const cases[] = {
      {{9, 10, 11, 12, 8, 9, 10}, 9},   // all of move type 2 or more: the first
      {{9, 10, 5, 12, 8, 9, 10}, 5},    // the first of type 0 or 1
      {{9, 10, 11, 40, 5, 9, 10}, 40},  // a card not in the deck list: type 0
  };
  for (const Case &c : cases) {
    card_rig::lay(o, Lay{.hand = c.hand});
    CC_Dovek_EndFase(CPU, st);
    EXPECT_EQ(pile(o.junk), std::vector<s16>({c.discarded}));
    EXPECT_EQ(CardPlayHandCnt(&o), 6);
  }
}

// Player 1 plays event card 93 in its first Event phase; the CPU blocks
// it with card 82, player 1 does not block back: the event is discarded
// with its cost paid.
TEST_F(CardCpuAnswer, AHumansEventBlockedByTheCpu) {
  using namespace card_match;
  const auto cards = [] {
    for (s16 id : {0, 82, 93}) {
      CardRecord &c = card_rig::card(id);
      for (u8 &n : c.need) n = 0;
      for (u8 &n : c.offer) n = 0;
      c.cost = 0;
      c.setPoints = 0;
      c.identity = (u8)id;
    }
    card_rig::card(93).cost = 1;
  };
  Match m;
  m.deck1 = std::vector<s16>(20, 93);
  m.deck1.resize(40, 0);
  m.deck2 = std::vector<s16>(8, 82);
  m.deck2.resize(16, 0);
  m.flags = CARD_FLAG_2P_CPU;
  m.list = false;
  m.p1.acts = {choose(at(3, 1, 0), 0, CARD_AREA_HAND_1P), choose(at(2, 2, 1), 93, CARD_AREA_HAND_1P),
               confirm(at(2, 11, 1)), cancel(at(2, 22, 1))};
  cards();
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  EXPECT_EQ(r.acts_done[0], 4u);
  const std::vector<std::string> blocks = {"t1 p2: player 2 blocks"};
  EXPECT_EQ(lines_with(r.log, "blocks"), blocks);
  EXPECT_EQ(lines_with(r.log, "t1 p2: player 1 junk 93").size(), 1u);
  EXPECT_EQ(lines_with(r.log, "message 29").size(), 1u) << "the event is blocked";
  EXPECT_NE(r.winner, 0);
}

// Two CPU sides play a whole match with no pad input, the same way twice.
TEST_F(CardCpuAnswer, TwoCpuSidesPlayAWholeMatch) {
  using namespace card_match;
  Match m;
  for (s16 k = 0; k < 16; ++k) m.deck1.push_back((s16)(k + 40)), m.deck2.push_back((s16)(k + 40));
  m.flags = CARD_FLAG_1P_CPU | CARD_FLAG_2P_CPU;
  m.list = false;
  m.p1.end_others = m.p2.end_others = false;
  const auto free = [] {
    for (s16 k = 40; k < 56; ++k)
      for (u8 &n : card_rig::card(k).need) n = 0;
  };
  m.each_frame = [&](const CardGameState *s) {
    EXPECT_EQ(cards_of(s->board[0]), 16);
    EXPECT_EQ(cards_of(s->board[1]), 16);
  };
  free();
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  EXPECT_NE(r.winner, 0);
  EXPECT_EQ(r.acts_done[0] + r.acts_done[1], 0u);
  fresh();
  free();
  const Result again = play(st, m);
  EXPECT_EQ(again.log, r.log);
  EXPECT_EQ(again.winner, r.winner);
}

// The CPU's card 61 set fresh into standby queues its command, which asks
// the CPU inside its own turn to put one of player 1's standby cards down.
TEST_F(CardCpuAnswer, ACommandAsksTheCpuForAChoiceInItsTurn) {
  using namespace card_match;
  Match m;
  m.deck1 = std::vector<s16>(40, 5);
  m.deck2 = std::vector<s16>(6, 61);
  m.deck2.resize(16, 0);
  m.flags = CARD_FLAG_2P_CPU;
  m.list = false;
  m.p1.decline_blocks = true;
  m.p1.acts = {choose(at(3, 1, 0), 5, CARD_AREA_HAND_1P)};
  std::vector<std::string> downs;
  bool was = false;
  m.each_frame = [&](const CardGameState *s) {
    const bool now = s->board[0].standby[0].entry[0].card >= 0 && (s->board[0].standby[0].state & CARD_SLOT_DOWN);
    if (now && !was) downs.push_back(phase_tag(s) + "down");
    was = now;
    EXPECT_EQ(cards_of(s->board[1]), 16);
  };
  card_cpu_rig::free_cards({0, 5, 61});
  for (s16 id : {0, 5, 61}) card_rig::card(id).setPoints = 0, card_rig::card(id).identity = (u8)id;
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  // Its message, then player 1's only standby card down, in the same
  // Battle phase that runs the queued command.
  const std::vector<std::string> queued = {"t0 p12: player 2 queues a command", "t0 p12: message 36",
                                           "t0 p12: player 2 runs a queued command"};
  std::vector<std::string> t0p12;
  for (const std::string &l : lines_with(r.log, "t0 p12: ")) t0p12.push_back(l);
  EXPECT_EQ(t0p12, queued);
  EXPECT_EQ(downs, std::vector<std::string>{"t0 p12: down"});
  EXPECT_EQ(r.winner, 2);
}

}  // namespace

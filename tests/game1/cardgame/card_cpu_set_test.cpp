// The CPU's Set phase on the rules' card table: the deck margin for costs,
// a full standby area, the Zovuru card's slot, weapon 44 on card 31, the
// advanced forms and the pacing of the attempts.
#include "game1/cardgame/card_cpu_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;
using card_rig::pile;

// Index of the CPU's board: it has to agree with CARD_FLAG_2P_CPU, which makes player 2 the CPU.
constexpr s32 CPU = 1;

// Puts the rules' state into phase 10, the Set phase, with player 2 as the CPU. Tests then lay
// both boards themselves.
class CardCpuSet : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    st->flags = CARD_FLAG_2P_CPU;
    st->phase = 10;
  }
  void TearDown() override { card_rig::stop(); }
  // The ids run from 60 to 69 and start over, so 12 cards end in 60, 61. None of them appears in a
  // hand or on the field here, and the cases depend on the count alone.
  std::vector<s16> deck(int n) {
    std::vector<s16> d;
    for (int k = 0; k < n; ++k) d.push_back((s16)(60 + k % 10));
    return d;
  }
  CardGameState *st = nullptr;
};

TEST_F(CardCpuSet, OneAttemptOneTable) {
  struct Case {
    const char *what;
    std::function<void()> change;  // records changed after the lay
    Lay own, opp;
    s32 result;
    // The hand is compared as a pile, so an empty hand is an empty list, while the slot lists have
    // four ids each.
    std::vector<s16> hand, standby0to3, battle0to3;  // card ids after, -1 empty
    s32 deck;                                        // deck count after
    bool down = false;                               // own battle slot 0 down before
    s32 weaponAt = -1;                               // the slot reference weapon 44 ends on
    s32 junk = 0;                                    // JUNK count after
  };
  const Lay opp = Lay{.deck = deck(10), .battle = {{1}}};
  const std::vector<s16> none = {-1, -1, -1, -1};
  // Card 24 (a Zovuru card, hand attack) strikes 200 where every front
  // card has 2 HP; the own back row is taken and not ready.
  const std::function<void()> overkill = [] {
    // The blow goes 198 points past what a front card can take, and that overkill pulls the score
    // of both free front slots below 0.
    card_rig::card(24).atk = 200;
    proc_0.board[CPU].battle[2].wait = proc_0.board[CPU].battle[3].wait = 5;
  };
  // Card 31 a battle card of attribute 2 (an event card in the table).
  const std::function<void()> carrier31 = [] {
    card_rig::card(31).kind = CARD_KIND_BATTLE;
    card_rig::card(31).typeFlags = 2;
  };
  // The deck cases fix what a cost must leave behind. Cost 1 needs 4 cards left: a deck of 5 pays,
  // a deck of 4 would keep 3 and does not. Cost 2 needs 6: a deck of 8 pays, 7 would keep 5. A
  // free card is set even at 4. Result 1 means that the attempt used a card, not that the card
  // reached the field: the Zovuru card without a slot ends in JUNK and still gives 1.
  const Case cases[] = {
      {"a card of no cost with a deck of 4", [] {}, Lay{.hand = {20}, .deck = deck(4)}, opp, 1, {}, {20, -1, -1, -1},
       none, 4},
      {"deck 4: cost 1 is not set", [] { card_rig::card(20).cost = 1; }, Lay{.hand = {20}, .deck = deck(4)}, opp, 0,
       {20}, none, none, 4},
      {"deck 4: cost 2 is not set", [] { card_rig::card(20).cost = 2; }, Lay{.hand = {20}, .deck = deck(4)}, opp, 0,
       {20}, none, none, 4},
      {"deck 5: cost 1 is set", [] { card_rig::card(20).cost = 1; }, Lay{.hand = {20}, .deck = deck(5)}, opp, 1, {},
       {20, -1, -1, -1}, none, 4},
      {"deck 7: cost 2 would leave 5", [] { card_rig::card(20).cost = 2; }, Lay{.hand = {20}, .deck = deck(7)}, opp,
       0, {20}, none, none, 7},
      {"deck 8: cost 2 leaves 6", [] { card_rig::card(20).cost = 2; }, Lay{.hand = {20}, .deck = deck(8)}, opp, 1, {},
       {20, -1, -1, -1}, none, 6},
      {"the costly card stays, the free one is set", [] { card_rig::card(20).cost = 2; },
       Lay{.hand = {20, 28}, .deck = deck(6)}, opp, 1, {20}, {28, -1, -1, -1}, none, 6},
      {"the higher worth first", [] {}, Lay{.hand = {20, 56, 48}, .deck = deck(10)}, opp, 1, {20, 48},
       {56, -1, -1, -1}, none, 10},
      {"standby full, a hand of characters", [] {},
       Lay{.hand = {20, 25}, .deck = deck(10), .standby = {{40}, {41}, {45}, {46}}}, opp, 0, {20, 25},
       {40, 41, 45, 46}, none, 10},
      {"standby full: a weapon still goes to the carrier of most HP", [] {},
       Lay{.hand = {20, 44}, .deck = deck(10), .standby = {{40}, {41}, {45}, {46}}}, opp, 1, {20},
       {40, 41, 45, 46}, none, 10, false, 3},
      {"a Zovuru card whose every free battle slot scores below 0 goes to standby", overkill,
       Lay{.hand = {24}, .deck = deck(10), .battle = {{}, {}, {40}, {41}}},
       Lay{.deck = deck(10), .battle = {{1}, {1}}}, 1, {}, {24, -1, -1, -1}, {-1, -1, 40, 41}, 10},
      {"the same with a free battle slot that gains: battle slot by score", [] {},
       Lay{.hand = {24}, .deck = deck(10)}, Lay{.deck = deck(10), .battle = {{1}}}, 1, {}, none, {-1, 24, -1, -1}, 10},
      {"no standby slot free: it leaves the hand for the JUNK pile, its cost paid",
       [&] {
         overkill();
         card_rig::card(24).cost = 2;
       },
       Lay{.hand = {24}, .deck = deck(10), .battle = {{}, {}, {40}, {41}}, .standby = {{40}, {41}, {45}, {46}}},
       Lay{.deck = deck(10), .battle = {{1}, {1}}}, 1, {}, {40, 41, 45, 46}, {-1, -1, 40, 41}, 8, false, -1, 1},
      {"weapon 44 goes to card 31 though it stands down", carrier31, Lay{.hand = {44}, .deck = deck(10), .battle = {{31}}},
       opp, 1, {}, none, {31, -1, -1, -1}, 10, true, CPU_BATTLE_SLOT},
      {"any other card down gets no weapon", [] {}, Lay{.hand = {44}, .deck = deck(10), .battle = {{40}}}, opp, 0,
       {44}, none, {40, -1, -1, -1}, 10, true},
      {"an advanced form over its base on the battlefield", [] {},
       Lay{.hand = {7}, .deck = deck(10), .battle = {{0}}}, opp, 1, {}, none, {7, -1, -1, -1}, 10, false, -1, 1},
      {"an advanced form whose base stands in standby is not placed", [] {},
       Lay{.hand = {7}, .deck = deck(10), .standby = {{0}}}, opp, 0, {7}, {0, -1, -1, -1}, none, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Cases alter costs, attack and kinds in the shared card table, so it is set up anew each
    // time, and flags and phase are written again after it. The pointer st is not renewed, which
    // relies on rules() handing back the same state.
    card_rig::rules();
    st->flags = CARD_FLAG_2P_CPU;
    st->phase = 10;
    card_rig::lay(st->board[CPU], c.own);
    card_rig::lay(st->board[0], c.opp);
    // Free cards without needs unless a case says otherwise.
    for (s16 id : {7, 20, 24, 28, 44, 48, 56}) {
      card_rig::card(id).cost = 0;
      for (u8 &m : card_rig::card(id).need) m = 0;
    }
    // Runs after the loop above, which would otherwise put a case's cost back to 0.
    c.change();
    PlayerBoard &b = st->board[CPU];
    // One battle set and one situation set are allowed, enough for the single attempt made below.
    b.battleSets = b.situationSets = 1;
    if (c.down) b.battle[0].state = CARD_SLOT_DOWN;
    EXPECT_EQ(CC_Dovek_SetFase_1(CPU, st), c.result);
    EXPECT_EQ(pile(b.hand), c.hand);
    std::vector<s16> standby, battle;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      standby.push_back(b.standby[i].entry[0].card);
      battle.push_back(b.battle[i].entry[0].card);
    }
    EXPECT_EQ(standby, c.standby0to3);
    EXPECT_EQ(battle, c.battle0to3);
    EXPECT_EQ(CardPlayYamaCnt(&b), c.deck);
    EXPECT_EQ(CardPlayJunkCnt(&b), c.junk);
    // A weapon lies in entry[1] of its carrier and so is missing from the standby and battle
    // lists; its place is searched for separately and given as a slot reference.
    s32 weaponAt = -1;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (b.standby[i].entry[1].card == 44) weaponAt = i;
      if (b.battle[i].entry[1].card == 44) weaponAt = CPU_BATTLE_SLOT + i;
    }
    EXPECT_EQ(weaponAt, c.weaponAt);
  }
}

TEST_F(CardCpuSet, ThePhaseEndsAfter39AttemptsOneEvery16Frames) {
  // The test puts the card back after every set, so each attempt sets one.
  card_rig::card(20).cost = 0;
  PlayerBoard &b = st->board[CPU];
  card_rig::lay(b, Lay{.hand = {20}, .deck = deck(20)});
  card_rig::lay(st->board[0], Lay{.deck = deck(10), .battle = {{1}}});
  st->cpuCount = 0;
  std::vector<s32> sets;
  s32 calls = 0, ended = 0;
  for (; calls < 2000 && !ended; ++calls) {
    // A set uses up the allowance, so it is refilled before every call; otherwise the later
    // attempts would find nothing they may set.
    b.battleSets = 1;
    // A return of 0 ends the phase. The call number is stored from 1, so 0 in ended still means
    // that the phase is running; the bound of 2000 stops a phase that never ends.
    if (!CC_Dovek_SetFase(CPU, st)) ended = calls + 1;
    if (b.standby[0].entry[0].card == 20) {
      sets.push_back(calls + 1);
      // Laying the board again empties standby slot 0 as well as refilling the hand, so the next
      // set is seen as a new one.
      card_rig::lay(b, Lay{.hand = {20}, .deck = deck(20)});
    }
  }
  ASSERT_EQ(sets.size(), (size_t)CPU_SET_ATTEMPTS);
  // With 16 frames an attempt the sets fall on calls 16, 32 and so on up to 624 for the 39th, and
  // the phase ends one interval later, on call 640.
  for (size_t k = 0; k < sets.size(); ++k) EXPECT_EQ(sets[k], (s32)(CPU_SET_FRAMES * (k + 1))) << k;
  EXPECT_EQ(ended, CPU_SET_FRAMES * (CPU_SET_ATTEMPTS + 1));
}

}  // namespace

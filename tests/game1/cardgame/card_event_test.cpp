// The Event and Block phases: what may be played or used, the exchange of
// block cards, the texts of field cards and the end-of-phase triggers.
#include "game1/cardgame/card_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;
using card_rig::pile;
// A second name for the same function, needed where a lambda parameter called `pile` hides the
// first.
const auto pile_of = card_rig::pile;

constexpr u16 O = CARD_PAD_CIRCLE, X = CARD_PAD_CROSS, R = CARD_PAD_RIGHT;
constexpr s16 DRAW_TWO = 93;  // command 30: draws two
constexpr s32 STEP_CHOOSE = 2, STEP_END = 30;

class CardEvent : public testing::Test {
 protected:
  // Brings the match to the start of player 1's Event phase with an empty command queue. The three
  // cards the tests play get no needs and a cost of 1, so a refusal comes from the rule under test
  // and the cards paid can be counted by hand.
  void SetUp() override {
    st = &card_rig::rules();
    // The text of a played event card is carried out through this pointer.
    st->commandTable = CardCommandPlay;
    for (s16 id : {DRAW_TWO, CARD_BLOCK, CARD_BLOCK_2}) {
      CardRecord &c = card_rig::card(id);
      for (u8 &n : c.need) n = 0;
      c.cost = 1;
    }
    // A record whose phase is CARD_NONE is free; the trigger tests count the others as pending.
    for (auto &list : st->commandWork)
      for (CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    card_command_new_match();
    st->phase = 2;  // player 1's Event phase
    st->step = st->subStep = 0;
    // A fixed seed makes whatever the match draws at random the same on every run.
    card_rig::seed(3);
  }
  void TearDown() override { card_rig::stop(); }

  // One frame of player 1's phase with the two pads' new presses; an
  // information message it posts is noted and answered.
  void frame(u16 p1 = 0, u16 p2 = 0) {
    // The presses are set for this one call and cleared right after it, so a button never counts
    // as newly pressed in two frames. A posted message is answered before the next frame, and the
    // frame counts in the tests therefore contain no waiting for messages.
    st->pad[0][CARD_PAD_PRESSED] = p1;
    st->pad[1][CARD_PAD_PRESSED] = p2;
    CGPCommFaseSub(0, st, 0, 0);
    st->pad[0][CARD_PAD_PRESSED] = st->pad[1][CARD_PAD_PRESSED] = 0;
    if (st->infoMode) {
      infos.push_back(st->infoNo);
      st->infoMode = 0;
    }
  }
  // Idle frames until the phase reaches `step` (or leaves); false if not.
  bool until(u16 step, s32 most = 200) {
    // Step numbers only mean something within one phase, so the phase is remembered and leaving it
    // counts as a failure even if the new phase happens to have the same step number.
    const u16 phase = st->phase;
    for (s32 i = 0; i < most && st->step != step && st->phase == phase; ++i) frame();
    return st->step == step && st->phase == phase;
  }
  // The cursor on a cell, then a confirm there.
  void confirm_on(s32 area, s32 index) {
    CGPSetCursor(st, area, index);
    // A hand also keeps its chosen entry in cursorLine, so setting the cell alone would not be
    // enough there.
    if (area == CARD_AREA_HAND_1P || area == CARD_AREA_HAND_2P) st->cursor.cursorLine = (s16)index;
    frame(O);
  }

  CardGameState *st = nullptr;
  std::vector<s32> infos;
};

TEST_F(CardEvent, APlayerWithNothingToPlayEndsThePhaseWithMessage30) {
  struct Case {
    const char *what;
    Lay own;
  };
  // The first case holds a card that costs 1 and has no needs, with a deck to pay from, and still
  // cannot be played: without a battle card on the field there is nothing to use it with.
  const Case cases[] = {
      {"an empty field, holding event cards", Lay{.hand = {DRAW_TWO, 30}, .deck = {1}}},
      {"block cards are no events", Lay{.hand = {CARD_BLOCK, CARD_BLOCK_2}, .deck = {1}, .battle = {{5}}}},
      {"field cards without a text", Lay{.hand = {5}, .deck = {1}, .situation = {120}, .battle = {{5}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    card_rig::lay(st->board[0], c.own);
    // The case before has moved on to phase 3, so both phase and step go back.
    st->phase = 2;
    st->step = 0;
    infos.clear();
    // Two frames lead from step 0 to the end step, and two more leave the phase.
    frame();
    frame();
    EXPECT_EQ(st->step, STEP_END);
    EXPECT_EQ(infos, std::vector<s32>{30});
    frame();
    frame();
    EXPECT_EQ(st->phase, 3) << "the phase ended";
  }
  // With the auto option set no message is shown.
  card_rig::lay(st->board[0], Lay{.hand = {DRAW_TWO}, .deck = {1}});
  // The board is like the first case, so only the flag accounts for the missing message; the phase
  // still goes to its end step.
  st->saveArea->cardFlags |= CARD_FLAG_1P_AUTO;
  st->phase = 2;
  st->step = 0;
  infos.clear();
  frame();
  frame();
  EXPECT_EQ(st->step, STEP_END);
  EXPECT_TRUE(infos.empty());
}

TEST_F(CardEvent, WhatAConfirmOnTheBoardIsRefusedWithOneTable) {
  struct Case {
    const char *what;
    s32 area, index;
    s32 message;  // 0: sound 5 only
  };
  // The hand indices are those after sorting. The hand is laid as block card, 5, 93 and becomes
  // block card, 93, 5, so index 2 is the battle card and index 1, the one playable card, is left
  // for the end of the test.
  const Case cases[] = {
      {"a battle card of the hand", CARD_AREA_HAND_1P, 2, 18},
      {"a block card of the hand", CARD_AREA_HAND_1P, 0, 13},
      {"a situation card with the E mark", CARD_AREA_SITUATION_1P, 0, 19},
      {"a situation card without a text", CARD_AREA_SITUATION_1P, 1, 17},
      {"card 141 with no opposing situation card", CARD_AREA_SITUATION_1P, 2, 13},
      {"a down battle card with a text", CARD_AREA_BATTLE_1P, 0, 38},
      {"a battle card without a text", CARD_AREA_BATTLE_1P, 1, 17},
      {"an opposing card", CARD_AREA_BATTLE_2P, 0, 19},
      {"an empty cell", CARD_AREA_STANDBY_1P, 3, 0},
  };
  card_rig::lay(
      st->board[0],
      Lay{.hand = {CARD_BLOCK, 5, DRAW_TWO}, .deck = {1}, .situation = {131, 120, 141}, .battle = {{63}, {5}}});
  card_rig::lay(st->board[1], Lay{.battle = {{6}}});
  // Card 131 has a text, and the mark alone makes it refused with message 19.
  st->board[0].situationFlags[0] = 1;
  // Card 63 has a text too; being down is what gets it refused with message 38.
  st->board[0].battle[0].state = CARD_SLOT_DOWN;
  ASSERT_TRUE(until(STEP_CHOOSE));
  ASSERT_EQ(pile(st->board[0].hand), (std::vector<s16>{CARD_BLOCK, DRAW_TWO, 5})) << "events first";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    infos.clear();
    // Reading the noted sounds also empties them, so the check below sees only those of this
    // confirm.
    card_rig::sounds();
    confirm_on(c.area, c.index);
    frame();  // the condition of a chosen event card
    // After any refusal the phase must still be waiting for a choice, which also lets the next
    // case start without laying the board again.
    EXPECT_EQ(st->step, STEP_CHOOSE);
    EXPECT_EQ(infos, c.message ? std::vector<s32>{c.message} : std::vector<s32>{});
    EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  }
  // Card 82 (hand entry 0) above; the event card takes the confirmation.
  confirm_on(CARD_AREA_HAND_1P, 1);
  frame();
  // The playable card goes on to a confirmation step instead of back to the choice.
  EXPECT_EQ(st->step, 11);
}

// Player 1 plays card 93 (cost 1) and the opponent is offered the block.
class CardBlock : public CardEvent {
 protected:
  // Leaves the match at the point where player 1's card is out of the hand and in `playing`, and
  // player 2 is asked whether to block. The next frame's pad for player 2 is the answer: O to
  // block, X to decline.
  void play(const Lay &own, const Lay &opp) {
    card_rig::lay(st->board[0], own);
    card_rig::lay(st->board[1], opp);
    ASSERT_TRUE(until(STEP_CHOOSE));
    // The index is looked up only now, because the hand is sorted on the way to the choosing step.
    confirm_on(CARD_AREA_HAND_1P, index_of(st->board[0], DRAW_TWO));
    frame();   // its condition holds
    frame(O);  // "Using this card's effect."
    ASSERT_EQ(st->board[0].playing, DRAW_TWO);
  }
  // Gives the first entry holding the card, or -1 when it is not in the hand.
  static s32 index_of(const PlayerBoard &b, s16 card) {
    for (s32 i = 0; i < CARD_PILE; ++i)
      if (b.hand[i] == card) return i;
    return -1;
  }
  // The blocker's cursor onto its card `card` and a confirm.
  void block_with(s32 player, s16 card) {
    // Looked up at each block, since a card played earlier has left the hand. The count of right
    // presses assumes the cursor starts on entry 0.
    const s32 at = index_of(st->board[player], card);
    ASSERT_GE(at, 0);
    for (s32 k = 0; k < at; ++k) player ? frame(0, R) : frame(R);
    player ? frame(0, O) : frame(O);
  }
};

TEST_F(CardBlock, TheOpponentMayDeclineAndTheEventRuns) {
  play(Lay{.hand = {DRAW_TWO}, .deck = {1, 2, 3, 4}, .battle = {{5}}}, Lay{.hand = {CARD_BLOCK}});
  card_rig::sounds();
  frame(0, X);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{2});
  ASSERT_TRUE(until(STEP_CHOOSE));
  const PlayerBoard &b = st->board[0];
  // Cards leave the deck from its end: of 1 2 3 4 the event draws 4 and 3, then the cost takes 2
  // and 1 remains. Paying first would have put 4 in the lost pile.
  EXPECT_EQ(pile(b.hand), (std::vector<s16>{4, 3})) << "two drawn";
  EXPECT_EQ(pile(b.deck), (std::vector<s16>{1}));
  EXPECT_EQ(pile(b.lost), (std::vector<s16>{2})) << "its cost, after the draws";
  EXPECT_EQ(pile(b.junk), (std::vector<s16>{DRAW_TWO}));
  EXPECT_EQ(b.playing, CARD_NONE);
  EXPECT_EQ(pile(st->board[1].hand), (std::vector<s16>{CARD_BLOCK}));
}

TEST_F(CardBlock, BlockCounterBlockAndBlockAgainOneTable) {
  struct Case {
    const char *what;
    std::vector<s16> actor_hand, opp_hand;
    std::vector<std::pair<s32, s16>> blocks;  // (player, card) in turn
    s32 decliner;
    // Each block undoes the one before it, so the event stands after two blocks and falls after
    // one or three.
    bool stands;
    std::vector<s16> actor_junk, opp_junk;
    // For the actor this includes the cards drawn: in the first case 1 for the event, 1 for the
    // block card and 2 drawn make 4. A blocked event still costs its 1.
    s32 actor_paid, opp_paid;  // cards gone from the decks
  };
  const Case cases[] = {
      {"blocked, blocked back, the opponent declines: the event stands",
       {DRAW_TWO, CARD_BLOCK_2},
       {CARD_BLOCK},
       {{1, CARD_BLOCK}, {0, CARD_BLOCK_2}},
       1,
       true,
       {CARD_BLOCK_2, DRAW_TWO},
       {CARD_BLOCK},
       1 + 1 + 2,
       1},
      {"blocked again, the actor declines: discarded, its cost paid",
       {DRAW_TWO, CARD_BLOCK_2},
       {CARD_BLOCK, CARD_BLOCK_2},
       {{1, CARD_BLOCK}, {0, CARD_BLOCK_2}, {1, CARD_BLOCK_2}},
       0,
       false,
       {CARD_BLOCK_2, DRAW_TWO},
       {CARD_BLOCK, CARD_BLOCK_2},
       1 + 1,
       2},
      {"blocked at once, the actor declines",
       {DRAW_TWO},
       {CARD_BLOCK},
       {{1, CARD_BLOCK}},
       0,
       false,
       {DRAW_TWO},
       {CARD_BLOCK},
       1,
       1},
  };
  // Eight cards are enough for the largest loss, 4, so no deck runs out during an exchange.
  const std::vector<s16> deck = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    st->phase = 2;
    st->step = 0;
    infos.clear();
    play(Lay{.hand = c.actor_hand, .deck = deck, .battle = {{5}}}, Lay{.hand = c.opp_hand, .deck = deck});
    frame(0, O);  // the opponent will block
    ASSERT_EQ(st->step, 20);
    for (const auto &[player, card] : c.blocks) {
      block_with(player, card);
      // The step names who answers next: 22 after player 2's block waits for player 1, 21 after
      // player 1's waits for player 2.
      EXPECT_EQ(st->step, player ? 22 : 21) << "player " << player + 1 << " blocked with " << card;
    }
    c.decliner ? frame(0, X) : frame(X);
    // An event that stands shows its own confirmation in step 24, while one that falls posts
    // message 29 and clears `playing`.
    if (c.stands) {
      frame();  // the block piles cleared
      EXPECT_EQ(st->step, 24);
      frame(O);  // "Event successful."
    } else {
      frame();
      EXPECT_EQ(infos, std::vector<s32>{29});
      EXPECT_EQ(st->board[0].playing, CARD_NONE);
    }
    ASSERT_TRUE(until(STEP_CHOOSE));
    for (const PlayerBoard &b : st->board) EXPECT_TRUE(pile(b.blockPile).empty());
    // The order matters: the actor's block card reaches the pile before the event card, whether
    // the event stood or fell.
    EXPECT_EQ(pile(st->board[0].junk), c.actor_junk);
    EXPECT_EQ(pile(st->board[1].junk), c.opp_junk);
    EXPECT_EQ((s32)(deck.size() - pile(st->board[0].deck).size()), c.actor_paid);
    EXPECT_EQ((s32)(deck.size() - pile(st->board[1].deck).size()), c.opp_paid);
    // The actor has played every card held, so the hand has just the two drawn cards, or none if
    // the event fell.
    EXPECT_EQ(card_rig::pile(st->board[0].hand).size(), c.stands ? 2u : 0u) << "the draws of the event";
  }
}

TEST_F(CardBlock, OnlyABlockCardWhoseConditionHoldsIsPlayedAndCancelLetsTheEventStand) {
  // SetUp cleared the needs of this card, so it is this one entry that makes it unplayable here.
  card_rig::card(CARD_BLOCK_2).need[0] = 4;  // a need the field does not meet
  play(Lay{.hand = {DRAW_TWO}, .deck = {1, 2, 3}, .battle = {{5}}}, Lay{.hand = {5, CARD_BLOCK_2}});
  frame(0, O);
  card_rig::sounds();
  frame(0, O);  // card 5
  frame(0, R);
  frame(0, O);  // card 116: its need is not met
  EXPECT_EQ(st->step, 21);
  EXPECT_EQ(infos, std::vector<s32>{CARD_COND_NEED});
  // One sound for each press: 5 refuses card 5, 3 moves the cursor, 5 refuses the block card.
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{5, 3, 5}));
  // Cancelling after having agreed to block is still allowed, and the hand keeps both cards.
  frame(0, X);
  EXPECT_EQ(st->step, 23);
  EXPECT_EQ(pile(st->board[1].hand), (std::vector<s16>{5, CARD_BLOCK_2}));
}

// ---- Texts of field cards ----

TEST_F(CardEvent, Card131DiscardsTwoHandCardsAndDrawsOneFromTheLostPile) {
  struct Case {
    std::vector<s16> hand, lost;
    std::vector<s16> hand_after, junk_after;
  };
  // The second card of the hand is picked first, hence 2 before 1 in the junk pile. The card
  // gained is the last of the lost pile, 8 out of 7 8; with an empty lost pile the two discards
  // still happen and nothing is gained.
  const Case cases[] = {
      {{1, 2}, {7}, {7}, {2, 1}},
      {{1, 2}, {}, {}, {2, 1}},
      {{1, 2, 3}, {7, 8}, {1, 8}, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.hand.size() << " cards, " << c.lost.size() << " lost");
    st->phase = 2;
    st->step = 0;
    card_rig::lay(st->board[0], Lay{.hand = c.hand, .deck = {9}, .lost = c.lost, .situation = {131}});
    ASSERT_TRUE(until(STEP_CHOOSE));
    confirm_on(CARD_AREA_SITUATION_1P, 0);
    ASSERT_EQ(st->step, 3);
    frame(O);  // use its text
    frame();   // the two picks begin
    card_rig::Drawn d;
    {
      card_rig::Recorder r(d);
      frame(R);
    }
    EXPECT_EQ(d.at(143, 213), std::vector<std::string>{"Cards to be discarded: \xA3\xB2"});
    frame(O);  // the second card
    frame(O);  // the same again: refused
    // The refused second press on the same card must leave the picking where it was.
    EXPECT_EQ(st->subStep, 2);
    // The cursor is on the second entry. With three cards it goes right to the third, with two it
    // has to go back to the first.
    frame(c.hand.size() > 2 ? R : (u16)CARD_PAD_LEFT);
    frame(O);
    frame(O);  // "Is this card okay?"
    EXPECT_EQ(st->step, 5);
    EXPECT_EQ(pile(st->board[0].hand), c.hand_after);
    EXPECT_EQ(pile(st->board[0].junk), c.junk_after);
    EXPECT_EQ(st->board[0].situation[0], 131) << "the card stays";
  }
  // One hand card: message 13 and the card stays.
  st->phase = 2;
  st->step = 0;
  infos.clear();
  card_rig::lay(st->board[0], Lay{.hand = {1}, .deck = {9}, .situation = {131}});
  ASSERT_TRUE(until(STEP_CHOOSE));
  confirm_on(CARD_AREA_SITUATION_1P, 0);
  frame(O);
  frame();
  EXPECT_EQ(st->step, 5);
  EXPECT_EQ(infos, std::vector<s32>{13});
  EXPECT_EQ(pile(st->board[0].hand), std::vector<s16>{1});
}

TEST_F(CardEvent, AUsedUpBattleCardTextLeavesItsCardToTheNextHpCheck) {
  card_rig::lay(st->board[0], Lay{.deck = {9}, .battle = {{63}, {5}}});
  ASSERT_TRUE(until(STEP_CHOOSE));
  confirm_on(CARD_AREA_BATTLE_1P, 0);
  frame(O);
  frame();
  EXPECT_EQ(st->step, 5);
  const PlayerBoard &b = st->board[0];
  // Using up the text only sets the hp to 0; the card still lies in its slot until
  // CGPRefreshFieldHP, called frame after frame, takes it to the junk pile.
  EXPECT_EQ(b.battle[0].entry[0].hp, 0);
  EXPECT_EQ(b.battle[1].entry[0].atkBonus, 1) << "card 63's text: bit-0 cards gain 1";
  // The check may need several calls to remove the card; 40 is a limit, not the expected number.
  for (s32 k = 0; k < 40 && b.battle[0].entry[0].card >= 0; ++k) CGPRefreshFieldHP(st);
  EXPECT_EQ(b.battle[0].entry[0].card, CARD_NONE);
  EXPECT_EQ(pile(b.junk), std::vector<s16>{63});
  // A used-up situation text goes to the JUNK pile at once.
  st->step = 0;
  card_rig::lay(st->board[0], Lay{.deck = {9}, .situation = {143}, .battle = {{5}}});
  card_rig::lay(st->board[1], Lay{.battle = {{6}}});
  ASSERT_TRUE(until(STEP_CHOOSE));
  confirm_on(CARD_AREA_SITUATION_1P, 0);
  frame(O);
  s32 frames = 0;
  // Step 4 is the text being carried out. The limit of 60 lies well above the expected 25 and only
  // stops a text that never ends.
  while (st->step == 4 && frames < 60) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 25) << "10 frames before the sweep, 15 after";
  EXPECT_EQ(pile(st->board[0].junk), std::vector<s16>{143});
  // Card 143 takes 2 from the battle cards of both sides, its owner's included. The starting hp
  // comes from the catalogue, so the check holds whatever that value is.
  EXPECT_EQ(st->board[0].battle[0].entry[0].hp, card_rig::card(5).hp - 2);
  EXPECT_EQ(st->board[1].battle[0].entry[0].hp, card_rig::card(6).hp - 2);
}

TEST_F(CardEvent, TheTextsOfSituationCardsOneTable) {
  struct Press {
    u16 buttons;
    // CARD_NONE leaves the cursor where the presses before have brought it.
    s32 area = CARD_NONE, index = 0;
  };
  struct Case {
    const char *what;
    Lay own, opp;
    std::vector<Press> script;  // after the text was chosen and confirmed
    std::string own_after, opp_after;
    bool used_up;
    std::vector<s32> effects;  // kinds started on player 2's side
  };
  // The piles (the deck sorted: card 133 shuffles it) and the battlefield.
  auto board = [](const PlayerBoard &b) {
    // Builds one string for a side, its parts divided by a bar and empty piles left out. "deck
    // 9|junk 139|B0 5:6" is a deck of card 9, a junk pile of card 139 and card 5 with 6 hp in
    // battle slot 0; a side with nothing on it gives an empty string.
    std::string out;
    auto add = [&](const char *name, const s16 *pile) {
      std::vector<s16> cards = pile_of(pile);
      // Only the deck is sorted, picked out by its address; in the other piles the order of the
      // cards is part of what is tested.
      if (pile == b.deck) std::sort(cards.begin(), cards.end());
      if (cards.empty()) return;
      out += std::string(out.empty() ? "" : "|") + name;
      for (s16 c : cards) out += " " + std::to_string(c);
    };
    add("hand", b.hand);
    add("deck", b.deck);
    add("lost", b.lost);
    add("junk", b.junk);
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (b.battle[i].entry[0].card >= 0)
        out += std::string(out.empty() ? "" : "|") + "B" + std::to_string(i) + " " +
               std::to_string(b.battle[i].entry[0].card) + ":" + std::to_string(b.battle[i].entry[0].hp);
    return out;
  };
  // In the 139 case the first press is on an empty standby cell and is refused, X takes back the
  // first choice of a target, and only the last two presses carry the text out. Card 142's payment
  // shows the order too: from 1 2 3 4 5 6 the lost pile gets 6 5 4 3.
  const Case cases[] = {
      {"139 takes 3 from a battle card of either side",
       Lay{.deck = {9}, .situation = {139}, .battle = {{5}}},
       Lay{.battle = {{6}}},
       {{O, CARD_AREA_STANDBY_1P, 0}, {O, CARD_AREA_BATTLE_2P, 0}, {X}, {O, CARD_AREA_BATTLE_2P, 0}, {O}},
       "deck 9|junk 139|B0 5:6",
       "B0 6:4",
       true,
       {CARD_EFFECT_IMPACT, CARD_EFFECT_LOSS}},
      {"141 discards an opposing situation card",
       Lay{.deck = {9}, .situation = {141}, .battle = {{5}}},
       Lay{.situation = {120}},
       {{O, CARD_AREA_SITUATION_1P, 0}, {O, CARD_AREA_SITUATION_2P, 0}, {O}},
       "deck 9|junk 141|B0 5:6",
       "junk 120",
       true,
       {}},
      {"142 makes the opponent pay four, one a frame",
       Lay{.deck = {9}, .situation = {142}, .battle = {{5}}},
       Lay{.deck = {1, 2, 3, 4, 5, 6}},
       {},
       "deck 9|junk 142|B0 5:6",
       "deck 1 2|lost 6 5 4 3",
       true,
       {CARD_EFFECT_IMPACT, CARD_EFFECT_LOSS}},
      {"133 gives a Zovuru card of the hand up for one of the deck",
       Lay{.hand = {5, 4}, .deck = {1, 3, 14}, .situation = {133}, .battle = {{5}}},
       Lay{},
       // Card 4 (first once sorted), thrown away; in the deck card 1 is
       // refused, 14 taken.
       {{0}, {O}, {O}, {O}, {R}, {R}, {O}},
       "hand 5 14|deck 1 3|junk 4|B0 5:6",
       "",
       false,
       {}},
      {"133 without a Zovuru card in the hand does nothing",
       Lay{.hand = {5}, .deck = {9}, .situation = {133}},
       Lay{},
       {},
       "hand 5|deck 9",
       "",
       false,
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    st->phase = 2;
    st->step = 0;
    card_rig::lay(st->board[0], c.own);
    card_rig::lay(st->board[1], c.opp);
    // Animations of the case before may still be running and would be counted among this one's.
    for (CardEffect &e : st->effects) e.kind = 0;
    ASSERT_TRUE(until(STEP_CHOOSE));
    confirm_on(CARD_AREA_SITUATION_1P, 0);
    ASSERT_EQ(st->step, 3);
    frame(O);
    for (const Press &p : c.script) {
      if (p.area != CARD_NONE) CGPSetCursor(st, p.area, p.index);
      frame(p.buttons);
    }
    // Texts such as card 142's work over several frames, so the test waits for step 4 to end, ten
    // frames at most.
    for (s32 k = 0; k < 10 && st->step == 4; ++k) frame();
    EXPECT_EQ(st->step, 5);
    const s16 text = c.own.situation[0];
    EXPECT_EQ(st->board[0].situation[0], c.used_up ? CARD_NONE : text);
    EXPECT_EQ(board(st->board[0]), c.own_after);
    EXPECT_EQ(board(st->board[1]), c.opp_after);
    std::vector<s32> kinds;
    for (const CardEffect &e : st->effects)
      if (e.kind && e.player == 1) kinds.push_back(e.kind == 12 && e.stage == 1 ? 13 : e.kind);
    EXPECT_EQ(kinds, c.effects);
  }
}

// ---- End-of-phase triggers ----

TEST_F(CardEvent, FreshStandbyCardsQueueTheirCommandsInTheirCardsOrder) {
  struct Case {
    std::vector<std::vector<s16>> standby;
    std::vector<bool> fresh;
    std::vector<s16> queued;  // the pending records' commands, in order
  };
  // The queue does not follow the slots. Card 57 is the fresh card the first two cases share and
  // 65 the command they share: it comes third although the card lies in the second slot, and last
  // in the other case. Card 29 without the mark in the second case adds nothing, nor do the two
  // unmarked cards of the third.
  const Case cases[] = {
      {{{55}, {57}, {61}, {29}}, {true, true, true, true}, {63, 61, 65, 12}},
      {{{62}, {58}, {29}, {57}}, {true, true, false, true}, {14, 16, 65}},
      {{{55}, {58}}, {false, false}, {}},
  };
  for (const Case &c : cases) {
    // Queued records stay until they are used, so both lists are emptied before each case.
    for (auto &list : st->commandWork)
      for (CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    card_rig::lay(st->board[0], Lay{.standby = c.standby});
    // The E mark is what makes a standby card count as fresh.
    for (size_t i = 0; i < c.fresh.size(); ++i)
      if (c.fresh[i]) st->board[0].standby[i].state |= CARD_SLOT_E_MARK;
    st->phase = 4;
    // Called directly with phase 4, the phase before player 1's Battle phase; the records are
    // stored for phase 5 and only in player 1's list.
    CGPCommFaseEndSub(0, &st->board[0], st);
    std::vector<s16> queued;
    for (const CardCommand &r : st->commandWork[0])
      if (r.phase != CARD_NONE) {
        queued.push_back(r.command);
        EXPECT_EQ(r.phase, 5) << "the own Battle phase";
      }
    EXPECT_EQ(queued, c.queued);
    for (const CardCommand &r : st->commandWork[1]) EXPECT_EQ(r.phase, CARD_NONE);
  }
  // The Block phase of player 2 ends with player 1's triggers.
  for (auto &list : st->commandWork)
    for (CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
  // The same trigger is now reached through the whole phase, run for player 2, while the marked
  // card is player 1's.
  card_rig::lay(st->board[0], Lay{.standby = {{58}}});
  st->board[0].standby[0].state |= CARD_SLOT_E_MARK;
  card_rig::lay(st->board[1], Lay{.deck = {1}});
  st->phase = 4;
  st->step = 0;
  // frame() always runs player 1's phase, so player 2's is called here by hand and its messages
  // are answered in the loop. Six frames are the most it may take.
  for (s32 k = 0; k < 6 && st->phase == 4; ++k) {
    CGPCommFaseSub(1, st, 0, 0);
    st->infoMode = 0;
  }
  EXPECT_EQ(st->phase, 5);
  // The queued command must be found when asked for in phase 5, the phase just entered.
  EXPECT_EQ(CardPlayCommandCheck(5, st->commandWork[0]), 1);
}

}  // namespace

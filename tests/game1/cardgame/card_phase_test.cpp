// The Draw, Move and Adjust phases, driven frame by frame with scripted pads.
#include "game1/cardgame/card_phase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

class CardPhase : public testing::Test {
 protected:
  // The sounds of the setup are read and dropped at the end, so a test's first reading starts
  // empty.
  void SetUp() override {
    st = &card_rig::rules();
    CardGameInit(st);
    card_rig::sounds();
  }
  void TearDown() override { card_rig::stop(); }

  // The player's pad pressing `buttons` for one call of `proc`.
  void press(s32 player, u16 buttons, const std::function<void()> &proc) {
    // The same buttons go into all four words of the pad, so `proc` sees the press whichever word
    // it reads. They are zeroed afterwards so the next bare call sees no button.
    for (s32 w = 0; w < 4; ++w) st->pad[player][w] = buttons;
    proc();
    for (s32 w = 0; w < 4; ++w) st->pad[player][w] = 0;
  }
  // The cursor put on a cell, then `buttons` pressed there.
  void tap(s32 player, s32 area, s32 index, u16 buttons, const std::function<void()> &proc) {
    // Places the cursor directly, so a test does not depend on the path the cursor takes between
    // cells.
    CGPSetCursor(st, area, index);
    press(player, buttons, proc);
  }
  // Returns a closure, so calls read draw()(): the first pair picks the player, the second runs
  // one frame. The opponent is player ^ 1, which turns 0 into 1 and 1 into 0.
  std::function<void()> draw(s32 player = 0) {
    return [this, player] { CGPDrawFaseProc(player, st, &st->board[player], &st->board[player ^ 1]); };
  }
  std::function<void()> move(s32 player = 0) {
    return [this, player] { CGPMoveFaseProc(player, st, &st->board[player]); };
  }
  std::function<void()> adjust(s32 player = 0) {
    return [this, player] { CGPEndFaseProc(player, st, &list); };
  }
  // Frames of `proc` until the phase moves on (at most `frames`), with
  // `answer(step)` pressed each frame; the steps seen, one per frame.
  std::vector<u16> run(s32 player, const std::function<void()> &proc, const std::function<u16(u16)> &answer,
                       int frames = 400) {
    // Each entry is the step as it stood before that frame's call. A phase that hangs stops after
    // `frames` calls and fails the check below, but the steps are still returned.
    std::vector<u16> steps;
    const u16 phase = st->phase;
    for (int f = 0; f < frames && st->phase == phase; ++f) {
      steps.push_back(st->step);
      press(player, answer(st->step), proc);
    }
    EXPECT_NE(st->phase, phase) << "the phase did not end";
    return steps;
  }

  CardGameState *st = nullptr;
  CardList list{};
};

// Times a step was entered.
int entered(const std::vector<u16> &steps, u16 step) {
  // Counts arrivals, not frames: a step that lasts several frames in a row counts once. For {1, 2,
  // 2, 3, 2}, step 2 was entered twice.
  int n = 0;
  for (size_t i = 0; i < steps.size(); ++i) n += steps[i] == step && (i == 0 || steps[i - 1] != step);
  return n;
}

struct DrawCase {
  const char *what;
  u16 turn;
  bool cpu;
  u16 answer;  // pressed at each exchange offer
  Lay lay;
  int offers;
  size_t hand, deck, lost;  // at the end
};

TEST_F(CardPhase, DrawPhaseOffersExchangesThenDraws) {
  // Six in hand and eight in the deck, so the turn's one draw ends at 7 and 7. An exchange puts
  // back as many cards as it takes and leaves those counts alone.
  const std::vector<s16> six = {1, 2, 3, 5, 6, 7}, deck = {10, 11, 12, 13, 15, 16, 17, 18};
  const DrawCase cases[] = {
      {"three exchanges and no fourth offer", 0, false, CARD_PAD_CROSS, {.hand = six, .deck = deck}, 3, 7, 7, 0},
      {"kept at the first offer", 0, false, CARD_PAD_CIRCLE, {.hand = six, .deck = deck}, 1, 7, 7, 0},
      {"no offer after turn 0", 1, false, CARD_PAD_CROSS, {.hand = six, .deck = deck}, 0, 7, 7, 0},
      {"no offer to the CPU", 0, true, CARD_PAD_CROSS, {.hand = six, .deck = deck}, 0, 7, 7, 0},
      {"card 137 with an empty LOST pile draws nothing", 1, false, 0,
       {.hand = six, .deck = deck, .situation = {137}}, 0, 6, 8, 0},
      {"card 137 draws from the LOST pile", 1, false, 0,
       {.hand = six, .deck = deck, .lost = {20}, .situation = {137}}, 0, 7, 8, 0},
      {"card 56 twice on the battlefield pays 2, not 4", 1, false, 0,
       {.hand = six, .deck = deck, .battle = {{56}, {56}}}, 0, 7, 5, 2},
      {"card 56 in standby and on both battlefields pays 5", 1, false, 0,
       {.hand = six, .deck = deck, .battle = {{56}}, .standby = {{56}}}, 0, 7, 2, 5},
  };
  for (const DrawCase &c : cases) {
    // run() ends when the phase changes, so both phase and step have to be put back for the next
    // case.
    st->phase = st->step = 0;
    card_rig::lay(st->board[0], c.lay);
    // The case with card 56 in standby gets two more of them on the opposing battlefield. It ends
    // with 8 - 1 - 5 = 2 cards in the deck and 5 in LOST.
    card_rig::lay(st->board[1], {.battle = c.lay.standby.empty() ? std::vector<std::vector<s16>>{}
                                                                  : std::vector<std::vector<s16>>{{56}, {56}}});
    PlayerBoard &b = st->board[0];
    // Starting values that differ from those checked at the end: the phase has to raise these
    // three from 0 to 1 and take the shield from 3 to 0.
    b.battleSets = b.situationSets = b.bonusUses = 0;
    b.shield = 3;
    st->turn = c.turn;
    st->flags = c.cpu ? CARD_FLAG_1P_CPU : 0;
    card_rig::Drawn drawn;
    std::vector<std::string> offers;
    const std::vector<u16> steps = run(0, draw(), [&](u16 step) {
      if (step == 2) {
        card_rig::Recorder r(drawn);
        // An extra frame with no button pressed, run just to record the text of the offer. The
        // answer returned below is pressed in the frame that follows.
        draw()();
        for (const auto &p : drawn.prints)
          if (p.text.find("more chance") != std::string::npos) offers.push_back(p.text);
        // `drawn` outlives the callback, so its prints are cleared or the next offer would be
        // collected together with this one.
        drawn.prints.clear();
        return c.answer;
      }
      // The lambda's return type is deduced, so both returns must have the same type; a plain 0
      // would be an int and not compile.
      return (u16)0;
    });
    EXPECT_EQ(entered(steps, 2), c.offers) << c.what;
    EXPECT_EQ(b.battleSets, 1) << c.what;
    EXPECT_EQ(b.situationSets, 1) << c.what;
    EXPECT_EQ(b.bonusUses, 1) << c.what;
    EXPECT_EQ(b.shield, 0) << c.what;
    EXPECT_EQ((size_t)CardPlayHandCnt(&b), c.hand) << c.what;
    EXPECT_EQ((size_t)CardPlayYamaCnt(&b), c.deck) << c.what;
    EXPECT_EQ((size_t)CardPlaySuteCnt(&b), c.lost) << c.what;
    // Three refusals use up the three chances, counted down in the text, with the singular for the
    // last. The list has three entries, so each offer was up for one recorded frame.
    if (c.offers == 3) {
      EXPECT_EQ(offers, (std::vector<std::string>{"You have 3 more chances to", "You have 2 more chances to",
                                                  "You have 1 more chance to"}))
          << c.what;
    }
  }
}

TEST_F(CardPhase, MoveRefusalsOfCard138AndTheSwapFlights) {
  st->phase = 1;
  PlayerBoard &b = st->board[0];
  // A battlefield card to an empty standby slot while card 138 is in play.
  card_rig::lay(b, {.battle = {{40}}});
  card_rig::lay(st->board[1], {.situation = {138}});
  move()();
  // Two calls without input bring the phase from step 0 to step 2, where it waits for a card to be
  // picked.
  move()();
  ASSERT_EQ(st->step, 2);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_BATTLE_1P, 0)], 4) << "movable";
  // A move takes two taps: the first picks the card in step 2, the second names its destination in
  // step 3.
  tap(0, CARD_AREA_BATTLE_1P, 0, CARD_PAD_CIRCLE, move());
  ASSERT_EQ(st->step, 3);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_STANDBY_1P, 0)], 1) << "a destination";
  // Emptied here so that the single sound 5 checked below is the refusal's and not the pick's.
  card_rig::sounds();
  tap(0, CARD_AREA_STANDBY_1P, 0, CARD_PAD_CIRCLE, move());
  // The refusal keeps step 3, so another destination can still be chosen. Nothing has moved, and
  // the info fields name card 138 as the reason.
  EXPECT_EQ(st->step, 3);
  EXPECT_EQ(st->infoNo, 15);
  EXPECT_EQ(st->infoCard, 138);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  EXPECT_EQ(b.battle[0].entry[0].card, 40);
  EXPECT_EQ(b.standby[0].entry[0].card, CARD_NONE);

  // A standby card to an empty battlefield slot is not refused.
  st->step = 0;
  // Cleared so that a 0 at the end shows no new refusal was raised.
  st->infoNo = 0;
  // The opposing board is not laid again, so card 138 is still in play: it holds back moves off
  // the battlefield and not moves onto it.
  card_rig::lay(b, {.standby = {{41}}});
  move()();
  move()();
  tap(0, CARD_AREA_STANDBY_1P, 0, CARD_PAD_CIRCLE, move());
  ASSERT_EQ(st->step, 3);
  tap(0, CARD_AREA_BATTLE_1P, 1, CARD_PAD_CIRCLE, move());
  EXPECT_EQ(st->step, 4);
  EXPECT_EQ(st->infoNo, 0);
  EXPECT_EQ(b.battle[1].entry[0].card, 41);
  EXPECT_EQ(b.standby[0].entry[0].card, CARD_NONE);

  // Two battlefield cards swap places, each in a 10-frame flight from the
  // other's place.
  st->step = 0;
  card_rig::lay(b, {.battle = {{40}, {42}}});
  // An empty board takes card 138 out of play, as it would refuse moves from the battlefield.
  card_rig::lay(st->board[1], {});
  for (int i = 0; i < 2; ++i) memcpy(b.battle[i].pos, BattlePos1P[i], sizeof b.battle[i].pos);  // settled
  move()();
  move()();
  tap(0, CARD_AREA_BATTLE_1P, 0, CARD_PAD_CIRCLE, move());
  tap(0, CARD_AREA_BATTLE_1P, 1, CARD_PAD_CIRCLE, move());
  ASSERT_EQ(st->step, 4);
  EXPECT_EQ(b.battle[0].entry[0].card, 42);
  EXPECT_EQ(b.battle[1].entry[0].card, 40);
  const auto flights = card_rig::flights(b);
  ASSERT_EQ(flights.size(), 2u);
  for (const auto &f : flights) {
    EXPECT_EQ(f.frames, CARD_FLIGHT_FRAMES);
    // Slots 0 and 1 are each other's ^ 1. The flight of slot 0 starts at slot 1's place and
    // reaches its own after 10 steps, and the other way round.
    EXPECT_FLOAT_EQ(f.pos[0], BattlePos1P[f.entry ^ 1][0]);
    EXPECT_FLOAT_EQ(f.pos[0] + 10 * f.step[0], BattlePos1P[f.entry][0]);
  }
  // The frame after the swap goes back to step 1, so the player may move again in the same phase.
  move()();
  EXPECT_EQ(st->step, 1);
}

TEST_F(CardPhase, MoveOfAZovuruCardHeldByCard120) {
  st->phase = 1;
  // Card 44 is a weapon; 49 (49 mod 5 = 4) carries the Zovuru bit.
  card_rig::lay(st->board[0], {.battle = {{49}}, .standby = {{40}}});
  card_rig::lay(st->board[1], {.situation = {120}});
  move()();
  move()();
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_BATTLE_1P, 0)], 3) << "not movable";
  card_rig::sounds();
  tap(0, CARD_AREA_BATTLE_1P, 0, CARD_PAD_CIRCLE, move());
  // The pick itself is refused here, so the step stays at 2, unlike the refusal of a destination,
  // which stays at 3.
  EXPECT_EQ(st->step, 2);
  EXPECT_EQ(st->infoCard, 120);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  // Nor may a standby card push it off.
  tap(0, CARD_AREA_STANDBY_1P, 0, CARD_PAD_CIRCLE, move());
  ASSERT_EQ(st->step, 3);
  // The standby card is free to be picked, but putting it on this slot would be an exchange and
  // take card 49 off the battlefield, so it is refused too.
  tap(0, CARD_AREA_BATTLE_1P, 0, CARD_PAD_CIRCLE, move());
  EXPECT_EQ(st->step, 3);
  EXPECT_EQ(st->board[0].battle[0].entry[0].card, 49);
}

TEST_F(CardPhase, SituationCardsAgeUnlessPermanent) {
  PlayerBoard &own = st->board[0], &opp = st->board[1];
  card_rig::lay(own, {.situation = {120, 121}});
  card_rig::lay(opp, {.situation = {122}});
  // A life of 64 does not run down. The other two do: 2 becomes 1 in the first call and the card
  // goes in the second, while a life of 1 ends at once.
  own.situationLife[0] = 64;
  own.situationLife[1] = 2;
  opp.situationLife[0] = 1;
  st->battleSkip = 2;
  CGPEndFaseSub(0, &own, &opp, st);
  EXPECT_EQ(own.situation[1], 121);
  EXPECT_EQ(own.situationLife[1], 1);
  EXPECT_EQ(opp.situation[0], CARD_NONE) << "the opposing area ages too";
  EXPECT_EQ(card_rig::pile(opp.junk), std::vector<s16>{122});
  // battleSkip counts down once per call, from 2 to 1 to 0, and the last check shows it stops at
  // 0.
  EXPECT_EQ(st->battleSkip, 1);
  CGPEndFaseSub(0, &own, &opp, st);
  EXPECT_EQ(own.situation[1], CARD_NONE) << "gone after two Adjust phases";
  EXPECT_EQ(card_rig::pile(own.junk), std::vector<s16>{121});
  // 100 calls are more than the 64 of the life, so a card that aged at all would be gone by the
  // end.
  for (int k = 0; k < 100; ++k) CGPEndFaseSub(0, &own, &opp, st);
  EXPECT_EQ(own.situation[0], 120);
  EXPECT_EQ(own.situationLife[0], 64);
  EXPECT_EQ(st->battleSkip, 0);
}

TEST_F(CardPhase, UpkeepClearsDownAndBonusesAndHeals) {
  PlayerBoard &own = st->board[0], &opp = st->board[1];
  // 6 heals 2 in standby, 13 heals 3 on the battlefield, up to full HP.
  card_rig::card(6).hp = 9;
  // The table's HP is the ceiling for healing, so both cards get a known one: 7 + 3 stops at 9 on
  // the battlefield, and 3 + 2 gives 5 in standby.
  card_rig::card(13).hp = 9;
  card_rig::lay(own, {.battle = {{13}, {40}}, .standby = {{6}}});
  card_rig::lay(opp, {.battle = {{54}}});
  own.battle[0].entry[0].hp = 7;
  own.standby[0].entry[0].hp = 3;
  // Two bits are set to show that the upkeep takes off CARD_SLOT_DOWN alone and leaves the E mark.
  own.battle[1].state = CARD_SLOT_DOWN | CARD_SLOT_E_MARK;
  own.battle[1].entry[0].atkBonus = own.battle[1].entry[0].atkBonus2 = own.battle[1].entry[0].doubling = 2;
  // The upkeep is called directly, so the phase is set by hand; the strike is looked up under
  // phase 6 below.
  st->phase = 6;
  CGPEndFaseSub(0, &own, &opp, st);
  EXPECT_EQ(own.battle[0].entry[0].hp, 9);
  EXPECT_EQ(own.standby[0].entry[0].hp, 5);
  EXPECT_EQ(own.battle[1].state, CARD_SLOT_E_MARK);
  EXPECT_EQ(own.battle[1].entry[0].atkBonus + own.battle[1].entry[0].atkBonus2 + own.battle[1].entry[0].doubling, 0);
  // Card 54 across the mat queues its strike for its owner in this phase.
  EXPECT_EQ(CardPlayCommandCheck(6, st->commandWork[1]), 1);
  EXPECT_EQ(st->commandWork[1][0].command, 77);
  EXPECT_EQ(st->commandWork[1][0].arg, 0);
}

TEST_F(CardPhase, AdjustPhaseDiscardsDownToSixOneConfirmedCardAtATime) {
  st->phase = 6;
  card_rig::lay(st->board[0], {.hand = {1, 2, 3, 5, 6, 7, 8, 10}, .deck = {11}});
  card_rig::lay(st->board[1], {.deck = {12}});
  int asked = 0;
  std::vector<s16> thrown;
  // The return type is spelled out because the returns mix a pad constant with a plain 0.
  run(0, adjust(), [&](u16 step) -> u16 {
    if (step == 4) {
      card_rig::Drawn drawn;
      {
        card_rig::Recorder r(drawn);
        // One more frame with the pad empty, to record the question. `drawn` is new for each
        // question, so each is counted once.
        adjust()();
      }
      for (const auto &p : drawn.prints) asked += p.text == "Throw away this card?";
      // Noted before the confirmation, while the card is still in the hand. Entry 0 is the one
      // offered: first card 1, then card 2, once the hand has closed up.
      thrown.push_back(st->board[0].hand[0]);
      return CARD_PAD_CIRCLE;
    }
    return step == 3 ? CARD_PAD_CIRCLE : 0;
  });
  // Eight cards less the limit of six makes two questions, each for a single card.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(CardPlayHandCnt(&st->board[0]), 6);
  EXPECT_EQ(card_rig::pile(st->board[0].junk), thrown);
  EXPECT_EQ(thrown, (std::vector<s16>{1, 2}));
  EXPECT_EQ(st->phase, 7);
}

TEST_F(CardPhase, AnOverFullHandFillsTheListWindow) {
  card_rig::lay(st->board[0], {.hand = {1, 2, 3, 5, 6, 7}});
  EXPECT_EQ(CGPCheckTeMax(&list, &st->board[0]), 0);
  card_rig::lay(st->board[0], {.hand = {1, 2, 3, 5, 6, 7, 9}});
  // Six cards are within the limit and return 0. The seventh returns -1 and fills the list with
  // the whole hand, closed by CARD_NONE after the last entry.
  ASSERT_EQ(CGPCheckTeMax(&list, &st->board[0]), -1);
  EXPECT_EQ(list.length, 7);
  EXPECT_EQ(list.x, 336);
  EXPECT_EQ(list.y, 48);
  EXPECT_EQ(list.width, 14);
  EXPECT_EQ(list.rows, 10);
  EXPECT_EQ(list.entries[6].card, 9);
  EXPECT_EQ(list.entries[7].card, CARD_NONE);
}

}  // namespace

// Whether a card may be put on the field or played, and the area counts.
#include "game1/cardgame/card_cond.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game1/cardgame/card_pile.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// Each test gets st from card_rig::rules() before its body runs, and card_rig::stop() follows the
// body, so nothing may hold on to st beyond the test.
class CardCond : public testing::Test {
 protected:
  void SetUp() override { st = &card_rig::rules(); }
  void TearDown() override { card_rig::stop(); }
  CardGameState *st = nullptr;
};

// Battle cards 40-43 of attribute 1, 2, 8, 16 (40 + k mod 5); 45 and 50
// are of attribute 1 too, 41 and 46 of 2.
constexpr s16 ATTR1 = 40, ATTR2 = 41, ATTR2B = 46, ATTR8 = 42, TESTED = 60;

// One row of the table below. The boards are seen from player: own is laid on board[player], opp
// on board[player ^ 1]. The setup gets the whole game, names its board itself and may be null.
struct CondCase {
  const char *what;
  Lay own, opp;
  std::function<void(CardGameState &)> setup;  // records, phase, marks
  s32 player;
  s16 card;
  bool command;  // CardPlayCommandCondition, else CardPlayChkCondition
  s32 answer;
};

// Both mark arrays are zeroed before the lists are copied in, so a short list ends in zeros and a
// list left out clears its marks: needs(c, {}, {2, 2}) leaves no need marks and two offer marks. A
// list must not be longer than its array, for std::copy checks no bound.
void needs(CardRecord &c, std::initializer_list<u8> need, std::initializer_list<u8> offer = {}) {
  memset(c.need, 0, sizeof c.need);
  memset(c.offer, 0, sizeof c.offer);
  std::copy(need.begin(), need.end(), c.need);
  std::copy(offer.begin(), offer.end(), c.offer);
}

TEST_F(CardCond, TheChecksAnswerTheMessageOfWhatStandsInTheWay) {
  auto two_twos = [](CardGameState &) { needs(card_rig::card(TESTED), {2, 2}); };
  auto offers_two_twos = [](CardGameState &) { needs(card_rig::card(TESTED), {}, {2, 2}); };
  auto e_mark = [](CardGameState &s) { s.board[0].standby[0].state = CARD_SLOT_E_MARK; };
  const CondCase cases[] = {
      {"two marks of 2, one attribute-2 card", {.battle = {{ATTR2}}}, {}, two_twos, 0, TESTED, false, 2},
      {"the second set this turn does not count for requirements",
       {.battle = {{ATTR2}}, .standby = {{ATTR2B}}},
       {},
       [&](CardGameState &s) {
         two_twos(s);
         e_mark(s);
       },
       0, TESTED, false, 2},
      {"the same two, both settled", {.battle = {{ATTR2}}, .standby = {{ATTR2B}}}, {}, two_twos, 0, TESTED, false, 0},
      {"but it counts for sacrifices",
       {.battle = {{ATTR2}}, .standby = {{ATTR2B}}},
       {},
       [&](CardGameState &s) {
         // The board and the mark are those of the requirement row above; with the two 2s as
         // offers instead of needs, the answer goes from 2 to 0.
         offers_two_twos(s);
         e_mark(s);
       },
       0, TESTED, false, 0},
      {"one sacrifice short", {.battle = {{ATTR2}}}, {}, offers_two_twos, 0, TESTED, false, 4},
      {"a card sharing bits with two offer marks counts once",
       {.battle = {{ATTR1}}},
       {},
       [](CardGameState &) { needs(card_rig::card(TESTED), {}, {1, 3}); },
       0, TESTED, false, 4},
      {"a leading zero need mark never matches",
       {.battle = {{ATTR1}, {ATTR2}}},
       {},
       [](CardGameState &) { needs(card_rig::card(TESTED), {0, 1}); },
       0, TESTED, false, 2},
      {"identity 200 is never refused",
       {.battle = {{ATTR8}}},
       {},
       [](CardGameState &) {
         // The marks are cleared so that the identity alone decides: TESTED and the card on the
         // field share 200 and the answer is 0, where the shared 5 of the next row answers 5.
         needs(card_rig::card(TESTED), {});
         card_rig::card(TESTED).identity = card_rig::card(ATTR8).identity = 200;
       },
       0, TESTED, false, 0},
      {"identity 5 under a slot as a weapon",
       {.battle = {{ATTR8, card_rig::LIGHT_WEAPON}}},
       {},
       [](CardGameState &) {
         needs(card_rig::card(TESTED), {});
         card_rig::card(TESTED).identity = card_rig::card(card_rig::LIGHT_WEAPON).identity = 5;
       },
       0, TESTED, false, 5},
      {"identity 5 on the other board", {}, {.battle = {{5}}},
       [](CardGameState &) {
         needs(card_rig::card(TESTED), {});
         card_rig::card(TESTED).identity = 5;
       },
       0, TESTED, false, 0},
      {"card 92 in player 1's Set phase", {.battle = {{ATTR1}}}, {},
       [](CardGameState &s) {
         // Three rows vary phase and attack type one at a time: phase 3 with a hand attacker
         // answers 11, phase 2 with it 0, and phase 2 with a spread attacker 13.
         s.phase = 3;
         card_rig::card(ATTR1).attackType = CARD_ATTACK_HAND;
       },
       0, 92, true, 11},
      {"card 92 in player 1's Event phase", {.battle = {{ATTR1}}}, {},
       [](CardGameState &s) {
         s.phase = 2;
         card_rig::card(ATTR1).attackType = CARD_ATTACK_HAND;
       },
       0, 92, true, 0},
      {"card 92 without a hand attacker", {.battle = {{ATTR1}}}, {},
       [](CardGameState &s) {
         s.phase = 2;
         card_rig::card(ATTR1).attackType = CARD_ATTACK_SPREAD;
       },
       0, 92, true, 13},
      {"card 88 against four standby cards and a battlefield card", {},
       {.battle = {{ATTR1}}, .standby = {{ATTR1}, {ATTR2}, {ATTR8}, {ATTR2B}}}, nullptr, 0, 88, true, 1},
      {"card 88 with room", {}, {.battle = {{ATTR1}}, .standby = {{ATTR1}}}, nullptr, 0, 88, true, 0},
      {"card 88 without a battlefield card", {}, {.standby = {{ATTR1}}}, nullptr, 0, 88, true, 13},
      {"card 116", {.battle = {{ATTR1}}}, {.battle = {{ATTR1}}}, nullptr, 0, 116, true, 13},
      {"card 86", {}, {}, nullptr, 1, 86, true, 0},
      {"card 103: an opposing weapon", {}, {.standby = {{ATTR8, card_rig::LIGHT_WEAPON}}}, nullptr, 0, 103, true, 0},
      {"card 103: only an own weapon", {.standby = {{ATTR8, card_rig::LIGHT_WEAPON}}}, {}, nullptr, 0, 103, true, 13},
      {"card 106: two attribute-1 cards in the JUNK pile", {.junk = {ATTR1, ATTR8, 45}}, {}, nullptr, 1, 106, true, 0},
      {"card 106: one", {.junk = {ATTR1, ATTR8}}, {}, nullptr, 1, 106, true, 13},
      {"card 108: a situation card on top of the JUNK pile", {.junk = {ATTR1, 125}}, {}, nullptr, 0, 108, true, 0},
      {"a card that is no event card", {}, {}, nullptr, 0, 20, true, 0},
  };
  // The setups edit card records in place, so the table is copied while untouched and put back
  // before each row. Without that, identity 200 or changed marks would carry over into later rows.
  const std::vector<CardRecord> table(st->cards, st->cards + st->cardCount);
  for (const CondCase &c : cases) {
    std::copy(table.begin(), table.end(), st->cards);
    st->phase = 0;
    card_rig::lay(st->board[c.player], c.own);
    card_rig::lay(st->board[c.player ^ 1], c.opp);
    // Must come before the setup, which writes the marks a row is about; a row without a setup
    // leaves TESTED with none.
    needs(card_rig::card(TESTED), {});
    if (c.setup) c.setup(*st);
    const s32 got = c.command ? CardPlayCommandCondition(c.player, c.card, st)
                              : CardPlayChkCondition(st->cards, &st->board[c.player], c.card, st);
    EXPECT_EQ(got, c.answer) << c.what;
  }
}

TEST_F(CardCond, EmptyEntriesAreSkippedAndCopiesCountedByArea) {
  // Card 130 lies in entries 0 and 2 with an empty entry between, so a count that stopped at the
  // gap would answer 1 and not 2.
  card_rig::lay(st->board[0], {.situation = {130, -1, 130, 131}, .battle = {{56}, {}, {56}}, .standby = {{56}}});
  card_rig::lay(st->board[1], {.situation = {130}});
  // If this entry were counted, the own total would be 3 and that of both boards 4.
  st->board[0].situation[4] = 130;  // past the situation area
  EXPECT_EQ(CardPlayCntOpe(&st->board[0], 130), 2);
  EXPECT_EQ(CardPlayCntAllOpe(st, 130), 3);
  EXPECT_EQ(CardPlayCntOpe(&st->board[0], CARD_NONE), 0) << "an empty entry is no card";
  EXPECT_EQ(CardPlayCntBtl(&st->board[0], 56), 2);
  EXPECT_EQ(CardPlayCntDsp(&st->board[0], 56), 1);
  // The empty battle slots would be counted here if CARD_NONE were matched like a card number.
  EXPECT_EQ(CardPlayCntBtl(&st->board[0], CARD_NONE), 0);
}

TEST_F(CardCond, WeaponCarriersAndDoublingExclusions) {
  // Battle cards 40 (attribute 1), 42 (8) and 41 (2); 44 light, 47 heavy.
  card_rig::lay(st->board[0], {.battle = {{40}, {42}}, .standby = {{41}}});
  // Card 40 lies in the battle area and 41 in the standby area, so the count of 2 covers both;
  // card 42 is left out.
  EXPECT_EQ(CardPlayCntLight(st, &st->board[0]), 2) << "attributes 1 and 2 carry light weapons";
  EXPECT_EQ(CardEquipCntHeavy(st, &st->board[0], card_rig::HEAVY_WEAPON), 1);
  EXPECT_EQ(CardEquipCntHeavy(st, &st->board[0], card_rig::LIGHT_WEAPON), 0);
  CardSlot slot{};
  // 0 is a card number too, so the zeroed slot would read as a stack of card 0; each entry has to
  // be marked empty first.
  for (CardStackEntry &e : slot.entry) e.card = CARD_NONE;
  slot.entry[0].card = 40;
  EXPECT_EQ(CCC107ChkSub(&slot), 0);
  slot.entry[1].card = 43;
  EXPECT_EQ(CCC107ChkSub(&slot), 1);
  slot.entry[0].card = 70;
  // Takes card 43 out again, so that the answer 1 comes from card 70 alone.
  slot.entry[1].card = CARD_NONE;
  EXPECT_EQ(CCC107ChkSub(&slot), 1);
}

}  // namespace

// The Set phase: battle and situation cards placed, weapons equipped,
// Zovuru cards after their sacrifices, advanced forms over their base.
#include "game1/cardgame/card_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

class CardSet : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    CardGameInit(st);
    st->phase = 3;
    st->commandTable = nullptr;
    for (s32 id = 0; id < CARD_IDS; ++id) memset(card_rig::card(id).need, 0, 4);
    card_rig::sounds();
  }
  void TearDown() override { card_rig::stop(); }

  PlayerBoard &own() { return st->board[0]; }
  void frame(u16 buttons = 0) {
    for (s32 w = 0; w < 4; ++w) st->pad[0][w] = buttons;
    CGPSetFaseProc(0, st, &own());
    for (s32 w = 0; w < 4; ++w) st->pad[0][w] = 0;
  }
  // Confirm on a cell.
  void tap(s32 area, s32 index) {
    CGPSetCursor(st, area, index);
    frame(CARD_PAD_CIRCLE);
  }
  void tap_hand(s32 i) {
    CGPSetCursor(st, CARD_AREA_HAND_1P, 0);
    st->cursor.cursorLine = (s16)i;
    frame(CARD_PAD_CIRCLE);
  }
  // Into step 1 with the board laid and `sets` battle allowances.
  void start(const Lay &lay, u8 sets = 1) {
    card_rig::lay(own(), lay);
    own().battleSets = sets;
    own().situationSets = 1;
    st->step = 0;
    frame();
    ASSERT_EQ(st->step, 1);
    card_rig::sounds();
  }

  CardGameState *st = nullptr;
};

TEST_F(CardSet, OneBattleCardATurnIntoStandbyWithItsEMark) {
  start({.hand = {45, 40, 121}, .deck = {1, 2, 3}});
  EXPECT_EQ(card_rig::pile(own().hand), (std::vector<s16>{40, 45, 121})) << "battle cards first, by id";
  tap_hand(0);
  const CardSlot &slot = own().standby[0];
  EXPECT_EQ(slot.entry[0].card, 40);
  EXPECT_EQ(slot.entry[0].hp, card_rig::card(40).hp);
  EXPECT_EQ(slot.state, CARD_SLOT_E_MARK);
  EXPECT_EQ(slot.wait, card_rig::card(40).interval);
  EXPECT_EQ(slot.waitReload, card_rig::card(40).interval);
  EXPECT_EQ(slot.anim, CARD_FLIGHT_FRAMES);
  EXPECT_FLOAT_EQ(slot.pos[0] + 10 * slot.vel[0], DisposePos1P[0][0]);
  EXPECT_EQ(own().battleSets, 0);
  EXPECT_EQ(card_rig::pile(own().hand), (std::vector<s16>{45, 121}));
  EXPECT_EQ(card_rig::pile(own().lost), std::vector<s16>{3}) << "its cost of 1 paid from the deck's top";
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{1});

  // The second one this turn.
  tap_hand(0);
  EXPECT_EQ(st->infoNo, 12);
  EXPECT_EQ(st->infoCard, CARD_NONE);
  EXPECT_STREQ(ErrorMessTbl[12][1], "You already have a battle");
  EXPECT_STREQ(ErrorMessTbl[12][2], "card on the field.");
  EXPECT_STREQ(ErrorMessTbl[12][3], "This battle card is limited");
  EXPECT_STREQ(ErrorMessTbl[12][4], "to one per turn.");
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  EXPECT_EQ(own().standby[1].entry[0].card, CARD_NONE);

  // A situation card goes to the situation area with its life.
  tap_hand(1);
  EXPECT_EQ(own().situation[0], 121);
  EXPECT_EQ(own().situationFlags[0] & 1, 1);
  EXPECT_EQ(own().situationLife[0], card_rig::card(121).hp);
  EXPECT_EQ(own().display[CARD_ROW_SITUATION][0].frames, CARD_FLIGHT_FRAMES);
  EXPECT_EQ(own().situationSets, 0);
}

TEST_F(CardSet, RefusedChoicesAndStaleHandIndexes) {
  start({.hand = {40, 121, 85}, .deck = {1}}, 1);
  own().situationSets = 0;
  struct Row {
    const char *what;
    s32 hand;
    s32 message;  // 0: none shown
  };
  const Row rows[] = {
      {"an event card", 2, 11},
      {"a situation card without allowance", 1, 10},
      {"past the hand", 7, 0},
      {"outside the pile", 40, 0},
      {"negative", -1, 0},
  };
  for (const Row &r : rows) {
    st->infoNo = 0;
    st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_CIRCLE;
    EXPECT_EQ(CGPDisposeSub(0, st, r.hand), 0) << r.what;
    st->pad[0][CARD_PAD_PRESSED] = 0;
    EXPECT_EQ(st->infoNo, r.message) << r.what;
    EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5}) << r.what;
  }
  EXPECT_EQ(card_rig::pile(own().hand), (std::vector<s16>{40, 121, 85}));
  // Four standby cards: no room.
  card_rig::lay(own(), {.hand = {40}, .standby = {{41}, {42}, {43}, {45}}});
  own().battleSets = 1;
  EXPECT_EQ(CGPDispoSub0(0, st, 0), 1);
}

TEST_F(CardSet, AdvancedFormOverItsBaseKeepsTheDamage) {
  card_rig::card(2).hp = 5;
  card_rig::card(9).hp = 8;
  start({.hand = {9}, .deck = {1, 3}, .standby = {{2}}});
  tap_hand(0);
  EXPECT_EQ(st->infoNo, 9) << "the base form in standby";
  EXPECT_EQ(st->step, 1);

  start({.hand = {9}, .deck = {1, 3}, .battle = {{}, {2, card_rig::LIGHT_WEAPON}}});
  own().battle[1].entry[0].hp = 3;
  tap_hand(0);
  ASSERT_EQ(st->step, 20);
  frame();
  EXPECT_EQ(st->step, 1);
  const CardSlot &slot = own().battle[1];
  EXPECT_EQ(slot.entry[0].card, 9);
  EXPECT_EQ(slot.entry[0].hp, (3 - 5) + 8);
  EXPECT_EQ(slot.entry[1].card, CARD_NONE) << "the base's weapon went with it";
  EXPECT_EQ(card_rig::pile(own().junk), (std::vector<s16>{2, card_rig::LIGHT_WEAPON}));
  EXPECT_EQ(slot.wait, card_rig::card(9).interval);
  EXPECT_EQ(CardPlaySuteCnt(&own()), 0) << "no cost";
  EXPECT_EQ(own().battleSets, 0);
  EXPECT_EQ(CardPlayHandCnt(&own()), 0);
}

TEST_F(CardSet, ASecondWeaponSendsTheFirstToTheJunkPile) {
  // 44 and 53 are light weapons, 47 heavy; 40 has attribute 1, 42 has 8.
  start({.hand = {card_rig::LIGHT_WEAPON, card_rig::OTHER_WEAPON}, .deck = {1, 2, 3}, .battle = {{40}, {42}}}, 3);
  tap_hand(0);
  ASSERT_EQ(st->step, 2);
  frame();
  ASSERT_EQ(st->step, 3);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_BATTLE_1P, 0)], 1);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_BATTLE_1P, 1)], 0) << "a light weapon does not fit 8";
  card_rig::sounds();
  tap(CARD_AREA_BATTLE_1P, 1);
  EXPECT_EQ(st->step, 3);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  tap(CARD_AREA_BATTLE_1P, 0);
  ASSERT_EQ(st->step, 1);
  EXPECT_EQ(own().battle[0].entry[1].card, card_rig::LIGHT_WEAPON);
  EXPECT_EQ(own().battle[0].entry[1].hp, card_rig::card(card_rig::LIGHT_WEAPON).hp);

  tap_hand(0);
  frame();
  tap(CARD_AREA_BATTLE_1P, 0);
  ASSERT_EQ(st->step, 1);
  EXPECT_EQ(own().battle[0].entry[1].card, card_rig::OTHER_WEAPON);
  EXPECT_EQ(card_rig::pile(own().junk), std::vector<s16>{card_rig::LIGHT_WEAPON});
  EXPECT_EQ(own().battleSets, 1);
  EXPECT_EQ(CardPlaySuteCnt(&own()), 2);
}

TEST_F(CardSet, WeaponFitsByTheirKind) {
  struct Row {
    s16 weapon, carrier;
    s32 fits;
  };
  const Row rows[] = {
      {card_rig::HEAVY_WEAPON, 42, 1}, {card_rig::HEAVY_WEAPON, 40, 0}, {card_rig::HEAVY_WEAPON, 65, 0},
      {card_rig::LIGHT_WEAPON, 40, 1}, {card_rig::LIGHT_WEAPON, 41, 1}, {card_rig::LIGHT_WEAPON, 2, 0},
      {card_rig::LIGHT_WEAPON, 42, 0}, {card_rig::LIGHT_WEAPON, 121, 0}, {40, 41, 0},
  };
  card_rig::card(65).typeFlags = 8;
  card_rig::card(2).typeFlags = 1;
  for (const Row &r : rows)
    EXPECT_EQ(CGPWeaponEquipChk(st, r.weapon, r.carrier), r.fits) << r.weapon << " on " << r.carrier;
}

TEST_F(CardSet, Card78DestroysItsOwnersBattleCardsBeforeItIsPlaced) {
  card_rig::card(78).typeFlags = 0x04;  // a Zovuru card
  start({.hand = {78}, .deck = {1, 2, 3}, .battle = {{40}, {41}}, .standby = {{42}}});
  card_rig::lay(st->board[1], {.battle = {{43}}});
  tap_hand(0);
  ASSERT_EQ(st->step, 10);
  frame();
  ASSERT_EQ(st->step, 13);
  EXPECT_EQ(own().battle[0].entry[0].hp, 0);
  EXPECT_EQ(own().battle[1].entry[0].hp, 0);
  EXPECT_EQ(own().standby[0].entry[0].hp, 0);
  EXPECT_EQ(st->board[1].battle[0].entry[0].hp, card_rig::card(43).hp) << "the opponent's stay";
  tap(CARD_AREA_BATTLE_1P, 2);
  EXPECT_EQ(st->step, 1);
  EXPECT_EQ(own().battle[2].entry[0].card, 78);
}

TEST_F(CardSet, AZovuruCardTakesItsSacrificeAndMayAttackAtOnce) {
  // 49 carries the Zovuru bit; it offers one attribute-1 card.
  card_rig::card(49).offer[0] = 1;
  card_rig::card(49).cost = 2;
  start({.hand = {49}, .deck = {1, 2, 3}, .battle = {{40}}, .standby = {{45}}});
  own().standby[0].state = CARD_SLOT_E_MARK;
  tap_hand(0);
  ASSERT_EQ(st->step, 10);
  frame();
  ASSERT_EQ(st->step, 11);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_BATTLE_1P, 0)], 1);
  EXPECT_EQ(st->cursor.marks[card_cursor_mark_index(CARD_AREA_STANDBY_1P, 0)], 0) << "set this turn";
  card_rig::sounds();
  tap(CARD_AREA_STANDBY_1P, 0);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{5});
  tap(CARD_AREA_BATTLE_1P, 0);
  ASSERT_EQ(st->step, 13);
  EXPECT_EQ(card_rig::pile(own().junk), std::vector<s16>{40});
  tap(CARD_AREA_BATTLE_1P, 0);
  ASSERT_EQ(st->step, 1);
  const CardSlot &slot = own().battle[0];
  EXPECT_EQ(slot.entry[0].card, 49);
  EXPECT_EQ(slot.state & CARD_SLOT_E_MARK, 0) << "no E mark: it may attack this turn";
  EXPECT_EQ(slot.wait, card_rig::card(49).interval);
  EXPECT_EQ(slot.anim, CARD_FLIGHT_FRAMES);
  EXPECT_FLOAT_EQ(slot.pos[2], 0.12f);
  EXPECT_EQ(own().battleSets, 0);
  EXPECT_EQ(card_rig::pile(own().lost), (std::vector<s16>{3, 2}));
}

TEST_F(CardSet, TheCostMovesWhatTheDeckHolds) {
  struct Row {
    u8 cost;
    std::vector<s16> deck;
    size_t lost, left;
  };
  const Row rows[] = {{3, {1, 2, 3, 5, 6}, 3, 2}, {3, {1, 2}, 2, 0}, {0, {1}, 0, 1}};
  for (const Row &r : rows) {
    card_rig::card(40).cost = r.cost;
    card_rig::lay(own(), {.hand = {40}, .deck = r.deck});
    own().battleSets = 1;
    st->pad[0][CARD_PAD_PRESSED] = CARD_PAD_CIRCLE;
    CGPDisposeSub(0, st, 0);
    st->pad[0][CARD_PAD_PRESSED] = 0;
    EXPECT_EQ(own().standby[0].entry[0].card, 40) << (int)r.cost;
    EXPECT_EQ((size_t)CardPlaySuteCnt(&own()), r.lost) << (int)r.cost;
    EXPECT_EQ((size_t)CardPlayYamaCnt(&own()), r.left) << (int)r.cost;
  }
}

}  // namespace

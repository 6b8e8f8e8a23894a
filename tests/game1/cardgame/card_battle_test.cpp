// The Battle phase: one attack's targets and damage on boards laid from id
// lists, the phase's order of attacks, and the HP check.
#include "game1/cardgame/card_battle.h"

#include <gtest/gtest.h>

#include <vector>

#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// Plain battle cards of the rules table (no card the rules name).
constexpr s16 A = 16, B = 17, C = 18, D = 19, E = 20, F = 21;
// The hit cases give both weapons the same type, attack and HP, so only the id decides whether the
// damage goes on to the card behind.
constexpr s16 PIERCING = 34, PLAIN_WEAPON = 25;

class CardBattle : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    CardGameInit(st);
    st->bannerPhase = 0;
  }
  void TearDown() override { card_rig::stop(); }

  // Overwrites the card's record in place, including typeFlags, so a test that needs other flags
  // must set them after this call. The default interval of 1 lets the card attack in each Battle
  // phase.
  static void cardo(s16 id, u8 type, u8 atk, u8 hp, u8 interval = 1) {
    CardRecord &c = card_rig::card(id);
    c.kind = CARD_KIND_BATTLE;
    c.attackType = type;
    c.atk = atk;
    c.hp = hp;
    c.interval = interval;
    c.typeFlags = 0x10;
  }
  static std::vector<s16> deck(int n) { return std::vector<s16>((size_t)n, 1); }
  // The attacker is player 0 on board 0 and the opponent is on board 1; c is the attacker's slot.
  // A null target leaves the choice of target to CGPBattleSub.
  s32 attack(s32 type, s32 c, CardSlot *target = nullptr) {
    return CGPBattleSub(0, type, c, st, &st->board[0], &st->board[1], target);
  }
  // Player 1's Battle phase from its start to the next phase; false when
  // it did not end.
  bool whole_phase() {
    st->phase = 5;
    st->step = 0;
    // The limit of 2000 frames turns a phase that never ends into a failed test instead of a hang.
    for (int f = 0; f < 2000 && st->phase == 5; ++f) CGPBattleFaseProc(0, st);
    return st->phase == 6;
  }
  // Kinds and values of the effects started, in order.
  std::vector<std::pair<int, int>> effects() const {
    std::vector<std::pair<int, int>> out;
    // A kind of 0 marks an unused entry. The rest are read in array order, which the tests compare
    // as the order of starting.
    for (const CardEffect &e : st->effects)
      if (e.kind) out.push_back({e.kind, e.value});
    return out;
  }
  CardGameState *st = nullptr;
};

struct HitCase {
  const char *name;
  u8 type;
  s32 c;             // the attacker's slot
  s16 weapon;        // -1 none
  s8 front, back;    // opposing HP in front and behind; 0 empty
  s8 frontAfter, backAfter;
  int lost;          // opposing deck cards lost
};

TEST_F(CardBattle, OneAttackHitsItsTargetsAndTheDeck) {
  // The weapon's attack of 7 takes the place of the card's own 3. With penetration, 7 on a front
  // of 3 leaves 4, which kills the 2 behind and takes 2 deck cards, or brings a 9 behind down to
  // 5. Without it the 4 left over are lost and the back card keeps its 2 HP.
  const HitCase cases[] = {
      {"ballistic over an empty front hits the back slot", CARD_ATTACK_BALLISTIC, 0, -1, 0, 5, 0, 2, 0},
      {"ballistic with both empty hits the deck", CARD_ATTACK_BALLISTIC, 0, -1, 0, 0, 0, 0, 3},
      {"hand from the back row hits nothing", CARD_ATTACK_HAND, 2, -1, 5, 5, 5, 5, 0},
      {"hand with an empty front never reaches the deck", CARD_ATTACK_HAND, 0, -1, 0, 5, 0, 5, 0},
      {"hand hits the card in front", CARD_ATTACK_HAND, 1, -1, 5, 5, 2, 5, 0},
      {"penetration through both cards to the deck", CARD_ATTACK_BALLISTIC, 0, PIERCING, 3, 2, 0, 0, 2},
      {"penetration into a survivor behind", CARD_ATTACK_BALLISTIC, 0, PIERCING, 3, 9, 0, 5, 0},
      {"without penetration the excess is lost", CARD_ATTACK_BALLISTIC, 0, PLAIN_WEAPON, 3, 2, 0, 2, 0},
      {"homing goes to the deck", CARD_ATTACK_HOMING, 0, -1, 5, 5, 5, 5, 3},
  };
  for (const HitCase &k : cases) {
    SCOPED_TRACE(k.name);
    cardo(A, k.type, 3, 9);
    cardo(PIERCING, CARD_ATTACK_BALLISTIC, 7, 10);
    cardo(PLAIN_WEAPON, CARD_ATTACK_BALLISTIC, 7, 10);
    // A row without a card still gets a record with 1 HP, but the card is laid only when the case
    // gives it HP.
    cardo(B, CARD_ATTACK_HAND, 1, (u8)(k.front ? k.front : 1));
    cardo(C, CARD_ATTACK_HAND, 1, (u8)(k.back ? k.back : 1));
    std::vector<std::vector<s16>> own(4), opp(4);
    own[(size_t)k.c] = k.weapon >= 0 ? std::vector<s16>{A, k.weapon} : std::vector<s16>{A};
    // Own slot c faces opposing slot 1 - c % 2, with 3 - c % 2 behind it.
    const size_t front = (size_t)(1 - k.c % 2), back = (size_t)(3 - k.c % 2);
    if (k.front) opp[front] = {B};
    if (k.back) opp[back] = {C};
    card_rig::lay(st->board[0], {.battle = own});
    card_rig::lay(st->board[1], {.deck = deck(10), .battle = opp});
    // The same state serves all the cases, so the effects of the case before are dropped first.
    for (CardEffect &e : st->effects) e.kind = 0;
    CGPRefreshFieldHP(st);
    EXPECT_EQ(attack(k.type, k.c), 0);
    const PlayerBoard &o = st->board[1];
    if (k.front) {
      // HP stops at 0: a hit of 7 on 3 HP leaves 0, not -4.
      EXPECT_EQ(o.battle[front].entry[0].hp, k.frontAfter);
    }
    if (k.back) {
      EXPECT_EQ(o.battle[back].entry[0].hp, k.backAfter);
    }
    // Cards taken off the deck must turn up in the other count, so the two always add up to the
    // ten laid.
    EXPECT_EQ(CardPlayYamaCnt(&o), 10 - k.lost);
    EXPECT_EQ(CardPlaySuteCnt(&o), k.lost);
  }
}

TEST_F(CardBattle, PenetrationShowsItsStagesAndWearsTheWeapon) {
  cardo(A, CARD_ATTACK_BALLISTIC, 1, 9);
  cardo(PIERCING, CARD_ATTACK_BALLISTIC, 7, 10);
  cardo(B, CARD_ATTACK_HAND, 1, 3);
  cardo(C, CARD_ATTACK_HAND, 1, 2);
  card_rig::lay(st->board[0], {.battle = {{A, PIERCING}}});
  card_rig::lay(st->board[1], {.deck = deck(10), .battle = {{}, {B}, {}, {C}}});
  CGPRefreshFieldHP(st);
  attack(CARD_ATTACK_BALLISTIC, 0);
  // Front HP lost, the flight behind, its HP lost, the hit, the flight to
  // the deck and the two cards it lost.
  const std::vector<std::pair<int, int>> want = {{11, 3}, {22, 0}, {15, 2}, {2, 0}, {32, 0}, {16, 2}};
  // The 7 power of the weapon is spent as 3 in front, 2 behind and 2 on the deck, and these are
  // the values the HP and deck effects carry.
  EXPECT_EQ(effects(), want);
  // The weapon loses one HP for the whole attack, 10 to 9, although it struck three times.
  EXPECT_EQ(st->board[0].battle[0].entry[1].hp, 9);
}

TEST_F(CardBattle, DeckDamageIsCappedAt99) {
  // The attack of 150 is over the cap and also over the 40 cards in the deck. The effect still
  // shows 99, so the cap does not depend on how many cards there are to lose, and the deck simply
  // ends empty.
  cardo(A, CARD_ATTACK_HOMING, 150, 9);
  card_rig::lay(st->board[0], {.battle = {{A}}});
  card_rig::lay(st->board[1], {.deck = deck(40)});
  CGPRefreshFieldHP(st);
  attack(CARD_ATTACK_HOMING, 0);
  EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 0);
  const std::vector<std::pair<int, int>> want = {{4, 0}, {11, 99}};
  EXPECT_EQ(effects(), want);
}

TEST_F(CardBattle, IntervalSpacesTheAttacks) {
  const struct {
    u8 interval;
    std::vector<int> lost;  // deck cards lost in four Battle phases in a row
  } cases[] = {{2, {0, 1, 0, 1}}, {1, {1, 1, 1, 1}}, {0, {1, 1, 1, 1}}, {3, {0, 0, 1, 0}}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.interval);
    cardo(A, CARD_ATTACK_HOMING, 1, 9, k.interval);
    card_rig::lay(st->board[0], {.battle = {{A}}});
    card_rig::lay(st->board[1], {.deck = deck(20)});
    std::vector<int> lost;
    // The boards are laid once per case and not again between phases, so the slot's wait carries
    // over. With interval 2 the attack comes in the second and fourth phases, with 3 in the third;
    // 0 acts like 1.
    for (int phase = 0; phase < 4; ++phase) {
      CGPRefreshFieldHP(st);
      const s32 before = CardPlayYamaCnt(&st->board[1]);
      attack(CARD_ATTACK_HOMING, 0);
      lost.push_back(before - CardPlayYamaCnt(&st->board[1]));
    }
    EXPECT_EQ(lost, k.lost);
  }
}

// Side 0 puts card 39 next to the attacker and side 1 puts it opposite. In both cases the attack
// of 4 must leave the ten deck cards alone.
TEST_F(CardBattle, Card39OnEitherBattlefieldStopsHoming) {
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    cardo(A, CARD_ATTACK_HOMING, 4, 9);
    cardo(39, CARD_ATTACK_HAND, 0, 9);
    card_rig::lay(st->board[0], {.battle = side == 0 ? std::vector<std::vector<s16>>{{A}, {39}}
                                                     : std::vector<std::vector<s16>>{{A}}});
    card_rig::lay(st->board[1], {.deck = deck(10), .battle = side == 1 ? std::vector<std::vector<s16>>{{39}}
                                                                       : std::vector<std::vector<s16>>{}});
    CGPRefreshFieldHP(st);
    attack(CARD_ATTACK_HOMING, 0);
    EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 10);
  }
}

TEST_F(CardBattle, WeaponsWearUpTo63AndInSpreadUpTo79) {
  // The values sit on both sides of each limit: 63 wears to 62 while 64 stays, and in Spread 79
  // wears to 78 while 80 stays.
  const struct {
    u8 type;
    s8 hp, after;
  } cases[] = {
      {CARD_ATTACK_HAND, 64, 64},      {CARD_ATTACK_HAND, 63, 62},  {CARD_ATTACK_BALLISTIC, 64, 64},
      {CARD_ATTACK_HOMING, 64, 64},    {CARD_ATTACK_SPREAD, 64, 63}, {CARD_ATTACK_SPREAD, 79, 78},
      {CARD_ATTACK_SPREAD, 80, 80},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << (int)k.type << " hp " << (int)k.hp);
    cardo(A, k.type, 1, 9);
    cardo(PLAIN_WEAPON, k.type, 1, 9);
    cardo(B, CARD_ATTACK_HAND, 1, 20);
    card_rig::lay(st->board[0], {.battle = {{}, {A, PLAIN_WEAPON}}});
    // Filled slots in both rows give each attack type something to hit, and 20 HP keeps the
    // targets alive. The Spread attack faces four cards yet wears the weapon by just one.
    card_rig::lay(st->board[1], {.deck = deck(30), .battle = {{B}, {B}, {B}, {B}}});
    // This has to follow the laying, which builds the stack anew; the weapon's record itself says
    // only 9 HP.
    st->board[0].battle[1].entry[1].hp = k.hp;
    ASSERT_TRUE(whole_phase());
    EXPECT_EQ(st->board[0].battle[1].entry[1].hp, k.after);
  }
}

TEST_F(CardBattle, ThePhaseAttacksHandBallisticSpreadHomingInTurn) {
  cardo(A, CARD_ATTACK_HAND, 1, 9);
  cardo(B, CARD_ATTACK_SPREAD, 1, 9);
  cardo(C, CARD_ATTACK_BALLISTIC, 1, 9);
  cardo(D, CARD_ATTACK_HOMING, 1, 9);
  cardo(E, CARD_ATTACK_HAND, 1, 20);
  // The Spread card sits in slot 1, before the Ballistic one in slot 2, so the order of effects
  // shows that the phase goes by attack type first and not by slot.
  card_rig::lay(st->board[0], {.battle = {{A}, {B}, {C}, {D}}});
  card_rig::lay(st->board[1], {.deck = deck(10), .battle = {{E}, {E}}});
  st->phase = 5;
  st->step = 0;
  std::vector<u16> steps;
  for (int f = 0; f < 2000 && st->phase == 5; ++f) {
    // The step is noted before the frame runs, so the starting 0 is included, and only when it
    // changes, so a step that waits many frames is listed once.
    if (steps.empty() || steps.back() != st->step) steps.push_back(st->step);
    CGPBattleFaseProc(0, st);
  }
  ASSERT_EQ(st->phase, 6);
  const std::vector<std::pair<int, int>> want = {
      {11, 1}, {1, 0},                  // Hand: slot 0 on the card in front
      {11, 1}, {2, 0},                  // Ballistic: slot 2 on the same card
      {3, 0},  {11, 1}, {5, 0}, {11, 1}, {5, 0},  // Spread (kind 23 runs as 3) on both cards
      {4, 0},  {11, 1},                 // Homing on the deck
  };
  EXPECT_EQ(effects(), want);
  // Slot 0 is hit only by Spread, 20 to 19. Slot 1 takes Hand, Ballistic and Spread, 20 to 17.
  // Homing takes the one deck card.
  EXPECT_EQ(st->board[1].battle[0].entry[0].hp, 19);
  EXPECT_EQ(st->board[1].battle[1].entry[0].hp, 17);
  EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 9);
  // Slots of another type pass within a frame; an attack waits 30 frames.
  const std::vector<u16> order = {0, 1, 10, 11, 10, 20, 21, 20, 30, 32, 40, 41, 42};
  // The range below reads order.size() entries, so a shorter list must stop the test here. Steps
  // after the last one listed are not compared.
  ASSERT_GE(steps.size(), order.size());
  EXPECT_EQ(std::vector<u16>(steps.begin(), steps.begin() + (long)order.size()), order);
}

TEST_F(CardBattle, ADeckEmptiedInTheBattlePhaseEndsTheGame) {
  cardo(A, CARD_ATTACK_HOMING, 5, 9);
  // Player 1 needs a deck as well, so that only the opponent, with 2 cards against an attack of 5,
  // can run out.
  card_rig::lay(st->board[0], {.deck = deck(10), .battle = {{A}}});
  card_rig::lay(st->board[1], {.deck = deck(2)});
  st->phase = 5;
  st->step = 0;
  for (int f = 0; f < 400 && st->gameState == CARD_GAME_PLAYING; ++f) {
    card_rig::next_frame();
    // The whole game's frame runs here instead of the phase alone, because the test is about
    // gameState changing while the phase is still 5.
    CardGameProc(0, nullptr, st, 0);
  }
  EXPECT_EQ(st->gameState, CARD_GAME_2P_DECK_OUT);
  EXPECT_EQ(st->phase, 5) << "the game ends within the Battle phase";
}

TEST_F(CardBattle, TheHPCheckSendsDestroyedCardsAndWeaponsToJunkInSlotOrder) {
  cardo(A, CARD_ATTACK_HAND, 1, 5);
  cardo(B, CARD_ATTACK_HAND, 1, 5);
  cardo(C, CARD_ATTACK_HAND, 1, 5);
  cardo(PLAIN_WEAPON, CARD_ATTACK_HAND, 1, 5);
  cardo(F, CARD_ATTACK_HAND, 1, 5);
  card_rig::lay(st->board[1], {.battle = {{A, PLAIN_WEAPON}, {B}, {C}, {F, PLAIN_WEAPON}}});
  PlayerBoard &b = st->board[1];
  b.battle[0].entry[0].hp = 0;
  b.battle[1].entry[0].hp = -1;  // counts as destroyed
  b.battle[3].entry[1].hp = 0;   // only the weapon breaks
  CGPRefreshFieldHP(st);
  // Slot 0 sends its card and then the weapon, which goes along although it still has its 5 HP.
  // Slot 1 follows with B, and slot 3 sends only the broken weapon while F stays on the field.
  EXPECT_EQ(card_rig::pile(b.junk), (std::vector<s16>{A, PLAIN_WEAPON, B, PLAIN_WEAPON}));
  EXPECT_EQ(b.battle[0].entry[0].card, CARD_NONE);
  EXPECT_EQ(b.battle[1].entry[0].card, CARD_NONE);
  EXPECT_EQ(b.battle[2].entry[0].card, C);
  EXPECT_EQ(b.battle[3].entry[0].card, F);
  EXPECT_EQ(b.battle[3].entry[1].card, CARD_NONE);
  EXPECT_EQ(b.battle[3].wait, 1);
}

// The power stages, each with the cards that change it.
TEST_F(CardBattle, PowerModifiersByStage) {
  constexpr u8 ZOVURU = 0x04;
  struct Case {
    const char *name;
    s16 attacker;
    u8 attackerFlags;
    std::vector<s16> ownSituation, oppSituation;
    std::vector<std::vector<s16>> ownBattle;  // slot 0 is the attacker's
    s16 targetCard;
    u8 targetFlags;
    s16 targetExtra;  // a second stack entry of the target, -1 none
    int stage;        // 0 before, 1 attack, 2 defence
    s32 power, want;
  };
  // Each modifier moves the power by one and they add up: two own 123 cards make 3 into 5. For
  // card 3, having 79 on the field gives one and a Zovuru target one more. The lowering ones stop
  // at 0.
  const Case cases[] = {
      {"120 weakens a Zovuru card", A, ZOVURU, {}, {120}, {}, B, 0, -1, 0, 3, 2},
      {"120 leaves others", A, 0x10, {}, {120}, {}, B, 0, -1, 0, 3, 3},
      {"120 never below 0", A, ZOVURU, {}, {120}, {}, B, 0, -1, 0, 0, 0},
      {"each own 123 for type 1", A, 0x01, {123, 123}, {}, {}, B, 0, -1, 0, 3, 5},
      {"the opponent's 123 does not count", A, 0x01, {}, {123}, {}, B, 0, -1, 0, 3, 3},
      {"134 of both sides for a Zovuru card", A, ZOVURU, {134}, {134}, {}, B, 0, -1, 0, 3, 5},
      {"144 of both sides for any card", A, 0x10, {144}, {144}, {}, B, 0, -1, 0, 3, 5},
      {"card 15 with two type-8 cards beside it", 15, 0x10, {}, {}, {{}, {B}, {C}}, B, 0, -1, 0, 3, 5},
      {"card 14 with card 79 on its battlefield", 14, 0x10, {}, {}, {{}, {79}}, B, 0, -1, 0, 3, 4},
      {"card 26 on a Zovuru card", 26, 0x10, {}, {}, {}, B, ZOVURU, -1, 1, 3, 4},
      {"card 26 on another card", 26, 0x10, {}, {}, {}, B, 0x10, -1, 1, 3, 3},
      {"card 3 with 79 on a Zovuru card", 3, 0x10, {}, {}, {{}, {79}}, B, ZOVURU, -1, 1, 3, 5},
      {"card 3 with 79 on another card", 3, 0x10, {}, {}, {{}, {79}}, B, 0x10, -1, 1, 3, 4},
      {"the defender's 122 for a type-8 target", A, 0x10, {}, {122}, {}, B, 0x08, -1, 2, 3, 2},
      {"card 7 in the target's stack against type 2", A, 0x02, {}, {}, {}, B, 0x10, 7, 2, 3, 2},
      {"weapon 44 on the target", A, 0x10, {}, {}, {}, B, 0x10, 44, 2, 3, 2},
      {"defence never below 0", A, 0x10, {}, {}, {}, B, 0x10, 44, 2, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    cardo(k.attacker, CARD_ATTACK_HAND, 1, 9);
    // The flags are set after cardo, which would otherwise put 0x10 back.
    card_rig::card(k.attacker).typeFlags = k.attackerFlags;
    cardo(B, CARD_ATTACK_HAND, 1, 9);
    // A case with targetFlags 0 does not care about the target's type and gets 0x08.
    card_rig::card(B).typeFlags = k.targetFlags ? k.targetFlags : 0x08;
    cardo(C, CARD_ATTACK_HAND, 1, 9);
    card_rig::card(C).typeFlags = 0x08;
    cardo(79, CARD_ATTACK_HAND, 1, 9);
    std::vector<std::vector<s16>> own = k.ownBattle;
    // Slot 0 must exist before the attacker is written into it, so a case without a battlefield of
    // its own gets one empty stack.
    if (own.empty()) own.resize(1);
    own[0] = {k.attacker};
    card_rig::lay(st->board[0], {.situation = k.ownSituation, .battle = own});
    std::vector<s16> target = {k.targetCard};
    if (k.targetExtra >= 0) target.push_back(k.targetExtra);
    card_rig::lay(st->board[1], {.situation = k.oppSituation, .battle = {target}});
    if (k.stage == 0 && k.attacker == 15) card_rig::card(B).typeFlags = 0x08;
    CardSlot *a = &st->board[0].battle[0], *t = &st->board[1].battle[0];
    // The defence stage takes the target's slot before the attacker's, the reverse of the attack
    // stage. Both are CardSlot pointers, so a mix-up would still compile.
    const s32 got = k.stage == 0   ? CGPBattleBeforeEffect(0, st, k.power, a, 0)
                    : k.stage == 1 ? CGPBattleAttackEffect(0, st, k.power, a, t)
                                   : CGPBattleDiffenceEffect(0, st, k.power, t, a);
    EXPECT_EQ(got, k.want);
  }
}

TEST_F(CardBattle, PrintedPowerAndItsBonuses) {
  cardo(A, CARD_ATTACK_HAND, 2, 9);
  cardo(44, CARD_ATTACK_HAND, 6, 9);
  cardo(PLAIN_WEAPON, CARD_ATTACK_HAND, 5, 9);
  card_rig::lay(st->board[0], {.battle = {{A, 44}, {A, PLAIN_WEAPON}, {}}});
  CardSlot *b = st->board[0].battle;
  // Normally the weapon's attack replaces the card's own, as the 5 below does with the 2. Weapon
  // 44 is the exception: its 6 is ignored.
  EXPECT_EQ(CGPCalcPower(st, &b[0]), 2) << "weapon 44 leaves the card's own";
  EXPECT_EQ(CGPCalcPower(st, &b[1]), 5);
  EXPECT_EQ(CGPCalcPowerPlus(st, &b[2], 5), 0) << "empty";
  b[1].entry[0].atkBonus = 1;
  b[1].entry[0].atkBonus2 = 2;
  b[1].entry[0].doubling = 2;
  // The bonuses come first, 5 + 1 + 2 = 8, and then two doublings make 32.
  EXPECT_EQ(CGPCalcPowerPlus(st, &b[1], 5), 32);
  // Only the weapon's record changes here, not the card's, so the type that counts for the slot is
  // the weapon's.
  card_rig::card(PLAIN_WEAPON).attackType = CARD_ATTACK_HOMING;
  EXPECT_EQ(CGPCalcPowerPlus(st, &b[1], 5), 8) << "a Homing slot is not doubled";
  // CGPCalcPowerPlus is more than a query: the doubling set above is gone after these calls, so
  // calling it again can give another result.
  EXPECT_EQ(b[1].entry[0].doubling, 0);
  card_rig::lay(st->board[0], {.situation = {144}});
  // The situation card 144 adds one, 3 to 4. This function works from a card id and needs no slot.
  EXPECT_EQ(CGPCalcPowerEnv(0, st, 3, A), 4);
}

TEST_F(CardBattle, HitsPutDownRecoverAndProtect) {
  cardo(2, CARD_ATTACK_HAND, 1, 9);
  cardo(A, CARD_ATTACK_HAND, 5, 9);
  cardo(B, CARD_ATTACK_HAND, 1, 9);
  cardo(C, CARD_ATTACK_HAND, 1, 3);
  card_rig::card(C).cost = 2;
  {
    SCOPED_TRACE("card 2 puts the card it hits down");
    // Slot 1 faces the opposing slot 0, where the target is laid. An attack of 1 on 9 HP leaves it
    // alive, so its state can be read afterwards.
    card_rig::lay(st->board[0], {.battle = {{}, {2}}});
    card_rig::lay(st->board[1], {.deck = deck(5), .battle = {{B}}});
    CGPRefreshFieldHP(st);
    attack(CARD_ATTACK_HAND, 1);
    EXPECT_TRUE(st->board[1].battle[0].state & CARD_SLOT_DOWN);
  }
  {
    SCOPED_TRACE("each 126 brings back the destroyed card's cost from LOST");
    card_rig::lay(st->board[0], {.battle = {{}, {A}}});
    // The attack of 5 destroys C with its 3 HP. Its cost of 2 moves from LOST to the deck, so the
    // deck goes from 5 to 7 and LOST from 5 to 3.
    card_rig::lay(st->board[1], {.deck = deck(5), .lost = {1, 1, 1, 1, 1}, .situation = {126}, .battle = {{C}}});
    CGPRefreshFieldHP(st);
    attack(CARD_ATTACK_HAND, 1);
    EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 7);
    EXPECT_EQ(CardPlaySuteCnt(&st->board[1]), 3);
  }
  {
    SCOPED_TRACE("card 124 keeps type-1 cards from being targeted");
    card_rig::card(B).typeFlags = 0x01;
    // The attacker becomes Ballistic because a Hand attack does not reach the back row, and the
    // point here is that the shot passes over the protected card in front to slot 3.
    cardo(A, CARD_ATTACK_BALLISTIC, 5, 9);
    card_rig::lay(st->board[0], {.battle = {{A}}});
    card_rig::lay(st->board[1], {.deck = deck(5), .situation = {124}, .battle = {{}, {B}, {}, {C}}});
    CGPRefreshFieldHP(st);
    attack(CARD_ATTACK_BALLISTIC, 0);
    EXPECT_EQ(st->board[1].battle[1].entry[0].hp, 9);
    EXPECT_EQ(st->board[1].battle[3].entry[0].hp, 0) << "the card behind is hit instead";
  }
  {
    SCOPED_TRACE("a shield keeps the deck whole");
    cardo(A, CARD_ATTACK_HOMING, 5, 9);
    card_rig::lay(st->board[0], {.battle = {{A}}});
    card_rig::lay(st->board[1], {.deck = deck(8)});
    // The shield is set after the boards are laid and cleared again at the end of the block.
    // Without it the attack of 5 would leave 3 of the 8 cards.
    st->board[1].shield = 1;
    CGPRefreshFieldHP(st);
    attack(CARD_ATTACK_HOMING, 0);
    EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 8);
    st->board[1].shield = 0;
  }
}

TEST_F(CardBattle, A130SendsDestroyedZovuruCardsToLost) {
  cardo(A, CARD_ATTACK_HAND, 1, 5);
  cardo(B, CARD_ATTACK_HAND, 1, 5);
  card_rig::card(A).typeFlags = 0x04;
  card_rig::lay(st->board[1], {.situation = {130}, .battle = {{A}, {B}}});
  st->board[1].battle[0].entry[0].hp = 0;
  st->board[1].battle[1].entry[0].hp = 0;
  CGPRefreshFieldHP(st);
  EXPECT_EQ(card_rig::pile(st->board[1].lost), std::vector<s16>{A});
  EXPECT_EQ(card_rig::pile(st->board[1].junk), std::vector<s16>{B});
  const auto fl = card_rig::flights(st->board[1]);
  // The entries are indexed below, so a missing flight must stop the test. The first flight is
  // that of slot 0's card, on its way to LOST.
  ASSERT_EQ(fl.size(), 2u);
  EXPECT_EQ(fl[0].row, CARD_ROW_LOST);
  EXPECT_NEAR(fl[0].pos[2], 0.12f, 1e-6);
  // The start plus ten steps must give the place of the LOST pile, which checks start and speed
  // together without running the frames.
  EXPECT_NEAR(fl[0].pos[0] + 10 * fl[0].step[0], 1.265f, 1e-5);
  EXPECT_NEAR(fl[0].pos[1] + 10 * fl[0].step[1], -1.81f, 1e-5);
}

TEST_F(CardBattle, OneCounterFireAPhaseFromCard5Or12WithoutAWeapon) {
  cardo(5, CARD_ATTACK_BALLISTIC, 2, 9);
  cardo(12, CARD_ATTACK_BALLISTIC, 3, 9);
  card_rig::lay(st->board[0], {.deck = deck(20)});
  // Card 12 in slot 1 comes before card 5 in slot 2 and fires with 3, so 20 goes to 17. Card 5
  // alone would leave 18 and both together 15.
  card_rig::lay(st->board[1], {.deck = deck(20), .battle = {{}, {12}, {5}}});
  ASSERT_TRUE(whole_phase());
  EXPECT_EQ(CardPlayYamaCnt(&st->board[0]), 17) << "only the first in slot order fires";
  EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 20);
}

TEST_F(CardBattle, SkippedPhasesEndWithoutAttacks) {
  const struct {
    const char *name;
    bool skip, skip2;
    s16 situation;
  } cases[] = {{"battleSkip", true, false, -1}, {"battleSkip2", false, true, -1}, {"card 125", false, false, 125}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    cardo(A, CARD_ATTACK_HOMING, 2, 9);
    card_rig::lay(st->board[0], {.battle = {{A}}});
    // Card 125 lies on the opponent's side and still ends player 1's phase.
    card_rig::lay(st->board[1], {.deck = deck(20), .situation = k.situation >= 0 ? std::vector<s16>{k.situation}
                                                                                   : std::vector<s16>{}});
    // Both flags are written in each case, so the one set by an earlier row cannot be what ends
    // this phase.
    st->battleSkip = k.skip;
    st->battleSkip2 = k.skip2;
    st->phase = 5;
    st->step = 0;
    // The first call jumps straight to step 5 and the second moves on to the next phase, so a
    // skipped phase takes two frames and the Homing card never takes its 2 cards.
    CGPBattleFaseProc(0, st);
    EXPECT_EQ(st->step, 5);
    CGPBattleFaseProc(0, st);
    EXPECT_EQ(st->phase, 6);
    EXPECT_EQ(CardPlayYamaCnt(&st->board[1]), 20);
  }
}

}  // namespace

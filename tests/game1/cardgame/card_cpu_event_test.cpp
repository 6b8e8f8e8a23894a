// The CPU's event cards: which it chooses and on what, that its checks
// leave the game as it is, and what it does when it carries one out.
#include "game1/cardgame/card_cpu_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_cpu_exec.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "game1/cardgame/card_game.h"
#include "support/sound_fixture.h"
#include "tests/game1/cardgame/card_cpu_rig.h"
#include "tests/game1/cardgame/card_match_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;
using card_rig::pile;

using card_cpu_rig::CPU;
// The phases in which the CPU's choices are tested. A row named "not in an event phase" runs with
// EVENT_PHASE: the name says that the card is not chosen there.
constexpr u16 EVENT_PHASE = 9, BLOCK_PHASE = 11;

// fresh() runs before each test, and two of the table tests call it again for each row, because
// rows edit slots and card records that the next row would otherwise inherit.
class CardCpuEvent : public testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { card_rig::stop(); }
  // A fresh game: event cards free and without needs.
  void fresh() {
    // Deck 0: cards 8, 5, 6 of move types 4, 0, 1.
    st = &card_cpu_rig::start({{8, 4}, {5, 0}, {6, 1}}, BLOCK_PHASE);
    // Cards 80 to 119 lose their cost and needs, so that a row shows the CPU's judgement and not
    // an unmet need. A row about cost sets one afterwards.
    for (s16 id = 80; id < 120; ++id) card_cpu_rig::free_cards({id});
  }
  std::vector<s16> cards(int n, s16 id = 60) { return std::vector<s16>((size_t)n, id); }
  CardGameState *st = nullptr;
};

// Each row lays a position, lets CC_Dovek_CommRequest choose, and checks its two outputs: the hand
// index it returns and the target it leaves in commplay.
TEST_F(CardCpuEvent, WhichEventCardTheCpuChoosesOneTable) {
  struct Case {
    const char *what;
    u16 phase;
    Lay own, opp;
    std::function<void()> change;
    s32 index;          // hand index chosen, -1 none
    // The default demands that commplay is left alone, which is not the same as 0, the value
    // expected when cards 86, 93, 94 and 109 are chosen.
    s32 target = -99;   // commplay after, -99 unchanged
  };
  const auto none = [] {};
  const Lay opp = Lay{.deck = cards(10), .battle = {{1}}};
  // Card 14 alone on the battlefield with a bonus, two retreat cards.
  const auto boosted = [] { proc_0.board[CPU].battle[0].entry[0].atkBonus2 = 3; };
  // For the last row, which lays card 14 in slot 1. The lambda captures nothing and so reaches the
  // board through proc_0.
  const auto boosted1 = [] { proc_0.board[CPU].battle[1].entry[0].atkBonus2 = 3; };
  // fresh() has made card 95 free, so the two rows about the remaining deck put a price back: 4 -
  // 1 = 3 cards left is enough, 3 - 1 = 2 is not.
  const auto cost1 = [] { card_rig::card(95).cost = 1; };
  // A hand's size includes the event card itself: 93 and five cards 60 make 6. In the last rows
  // the columns are mirrored: card 14 in slot 0 faces the opposing slots 1 and 3, the front one
  // first, and in slot 1 it faces slot 0.
  const Case cases[] = {
      {"95 always", BLOCK_PHASE, Lay{.hand = {95}, .deck = cards(4)}, opp, none, 0},
      {"95 costing 1 with a deck of 4 leaves 3", BLOCK_PHASE, Lay{.hand = {95}, .deck = cards(4)}, opp, cost1, 0},
      {"95 costing 1 with a deck of 3 would leave 2", BLOCK_PHASE, Lay{.hand = {95}, .deck = cards(3)}, opp, cost1,
       -1},
      {"96 with an opposing situation card", BLOCK_PHASE, Lay{.hand = {96}, .deck = cards(10)},
       Lay{.deck = cards(10), .situation = {130}}, none, 0},
      {"105 with a weapon in the JUNK pile", BLOCK_PHASE, Lay{.hand = {105}, .deck = cards(10), .junk = {44}}, opp,
       none, 0},
      {"108 with a situation card on top of the JUNK pile", BLOCK_PHASE,
       Lay{.hand = {108}, .deck = cards(10), .junk = {130}}, opp, none, 0},
      {"116 never", BLOCK_PHASE, Lay{.hand = {116}, .deck = cards(10)}, opp, none, -1},
      {"86 with 5 lost cards", BLOCK_PHASE, Lay{.hand = {86}, .deck = cards(10), .lost = cards(5)}, opp, none, 0, 0},
      {"86 not in an event phase", EVENT_PHASE, Lay{.hand = {86}, .deck = cards(10), .lost = cards(5)}, opp, none,
       -1},
      {"87 with a short deck", BLOCK_PHASE, Lay{.hand = {87}, .deck = cards(9), .standby = {{40}}}, opp, none, 0},
      {"87 not in an event phase", EVENT_PHASE, Lay{.hand = {87}, .deck = cards(9), .standby = {{40}}}, opp, none,
       -1},
      {"109 with 8 lost cards and a cheap card", BLOCK_PHASE,
       Lay{.hand = {109}, .deck = cards(10), .lost = cards(8), .standby = {{48}}}, opp, none, 0, 0},
      {"109 not in an event phase", EVENT_PHASE,
       Lay{.hand = {109}, .deck = cards(10), .lost = cards(8), .standby = {{48}}}, opp, none, -1},
      {"84, 85 and 111 not in an event phase", EVENT_PHASE,
       Lay{.hand = {84, 85, 111}, .deck = cards(10), .battle = {{40}}}, opp, none, -1},
      {"93 with a hand of 6 in an event phase", EVENT_PHASE, Lay{.hand = {93, 60, 60, 60, 60, 60}, .deck = cards(11)},
       opp, none, 0, 0},
      {"93 with a hand of 7 in an event phase", EVENT_PHASE,
       Lay{.hand = {93, 60, 60, 60, 60, 60, 60}, .deck = cards(11)}, opp, none, -1},
      {"93 with a hand of 7 in a block phase", BLOCK_PHASE,
       Lay{.hand = {93, 60, 60, 60, 60, 60, 60}, .deck = cards(11)}, opp, none, 0, 0},
      {"93 with a deck of 10", BLOCK_PHASE, Lay{.hand = {93}, .deck = cards(10)}, opp, none, -1},
      {"94 with a hand of 6 in an event phase", EVENT_PHASE,
       Lay{.hand = {94, 60, 60, 60, 60, 60}, .deck = cards(10), .lost = cards(2)}, opp, none, 0, 0},
      {"94 with a hand of 7 in an event phase", EVENT_PHASE,
       Lay{.hand = {94, 60, 60, 60, 60, 60, 60}, .deck = cards(10), .lost = cards(2)}, opp, none, -1},
      {"the first card accepted in hand order", BLOCK_PHASE, Lay{.hand = {116, 93, 95}, .deck = cards(11)}, opp, none,
       1, 0},
      {"88 with card 14 alone and boosted at 0: the card facing it, front first", BLOCK_PHASE,
       Lay{.hand = {88, 88}, .deck = cards(10), .battle = {{14}}},
       Lay{.deck = cards(10), .battle = {{1}, {1}, {1}, {1}}}, boosted, 0, CPU_OPP_BATTLE + 1},
      {"the same with the front card gone: the one behind", BLOCK_PHASE,
       Lay{.hand = {88, 88}, .deck = cards(10), .battle = {{14}}}, Lay{.deck = cards(10), .battle = {{1}, {}, {1}, {1}}},
       boosted, 0, CPU_OPP_BATTLE + 3},
      {"card 14 at 1 faces column 0", BLOCK_PHASE, Lay{.hand = {88, 88}, .deck = cards(10), .battle = {{}, {14}}},
       Lay{.deck = cards(10), .battle = {{1}, {1}, {1}, {1}}}, boosted1, 0, CPU_OPP_BATTLE + 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    st->phase = c.phase;
    card_rig::lay(st->board[CPU], c.own);
    card_rig::lay(st->board[0], c.opp);
    // Runs after the boards are laid, because the bonus goes into the entry that already holds
    // card 14.
    c.change();
    // Set anew before each call; otherwise a row that expects no target would see the one left by
    // the row before.
    commplay = -99;
    EXPECT_EQ(CC_Dovek_CommRequest(CPU, st), c.index);
    EXPECT_EQ(commplay, c.target);
  }
}

TEST_F(CardCpuEvent, DamageCountsAnOverkillAsExtraValue) {
  // Damage 3 outside an event phase must be worth more than 30: card 1
  // (worth 30) at HP 1 is worth 30 + 2, at HP 2 31, at HP 3 30 only.
  struct Case {
    s8 hp;
    // Battle slot 1, where the target lies, or -1 for no target. HP 2 and 3 sit on the two sides
    // of the limit, as 31 is more than 30 and 30 is not; at HP 4 the card outlives the damage.
    s32 result;
  } const cases[] = {{1, CPU_BATTLE_SLOT + 1}, {2, CPU_BATTLE_SLOT + 1}, {3, -1}, {4, -1}};
  for (const Case &c : cases) {
    card_rig::lay(st->board[CPU], Lay{.deck = cards(10)});
    card_rig::lay(st->board[0], Lay{.deck = cards(10), .battle = {{}, {1}}});
    // lay() gives a card the HP of its record, so the row's own HP has to be written afterwards.
    st->board[0].battle[1].entry[0].hp = c.hp;
    EXPECT_EQ(CheckDamageCommand(CPU, st, 3), c.result) << (int)c.hp;
  }
}

// A check may try a move on the live board as long as it puts everything back: the game is
// compared after the call, and the answer of the check is ignored.
TEST_F(CardCpuEvent, NoCheckChangesTheGame) {
  // A board with something for every check to look at.
  card_rig::lay(st->board[CPU], Lay{.hand = {88, 89, 90, 91, 107, 112},
                                    .deck = cards(10),
                                    .lost = cards(9),
                                    .situation = {139},
                                    .battle = {{14, 53}, {}, {40}, {63}},
                                    .standby = {{41}, {48}}});
  card_rig::lay(st->board[0], Lay{.deck = cards(10),
                                  .battle = {{1, 44}, {2}, {3}, {6}},
                                  .standby = {{4}, {5}}});
  st->board[CPU].battle[2].entry[0].hp = 1;
  st->board[CPU].battle[2].state = CARD_SLOT_DOWN;
  st->board[0].standby[0].state = 1;
  st->board[0].standby[1].state = CARD_SLOT_DOWN;
  // Both phases use the one board laid above, which relies on the checks leaving it as they found
  // it. A check that fails here also changes the board for those after it.
  for (u16 phase : {EVENT_PHASE, BLOCK_PHASE}) {
    st->phase = phase;
    const std::vector<std::pair<const char *, std::function<s32()>>> checks = {
        {"413", [&] { return Check413Command(CPU, st); }},
        {"Tuukoku", [&] { return CheckTuukokuCommand(CPU, st); }},
        {"Ketugi", [&] { return CheckKetugiCommand(CPU, st); }},
        {"SouteniHou", [&] { return CheckSouteniHouCommand(CPU, st); }},
        {"Mil", [&] { return CheckMilCommand(CPU, st); }},
        {"Shukumei", [&] { return CheckShukumeiCommand(CPU, st); }},
        {"Hatudou", [&] { return CheckHatudouCommand(CPU, st); }},
        {"XDamage", [&] { return CheckXDamageCommand(CPU, st, 1); }},
        {"ZovuYokan", [&] { return CheckZovuYokanCommand(CPU, st); }},
        {"Ext", [&] { return CheckExtCommand(CPU, st); }},
        {"DownZovu", [&] { return CheckDownZovuCommand(CPU, st); }},
        {"Chudan", [&] { return CheckChudanCommand(CPU, st); }},
        {"Kyoukou", [&] { return CheckKyoukouCommand(CPU, st); }},
        {"Sensi", [&] { return CheckSensiCommand(CPU, st); }},
        {"Nazo", [&] { return CheckNazoCommand(CPU, st); }},
        {"Damage", [&] { return CheckDamageCommand(CPU, st, 2); }},
        {"Taikyaku", [&] { return CheckTaikyakuCommand(CPU, st); }},
        {"Totugeki", [&] { return CheckTotugekiCommand(CPU, st); }},
        {"Konran", [&] { return CheckKonranCommand(CPU, st); }},
        {"Curry", [&] { return CheckCurryCommand(CPU, st); }},
        {"Tent", [&] { return CheckTentCommand(CPU, st); }},
        {"Seimitsu", [&] { return CheckSeimitsuCommand(CPU, st); }},
        {"Bujin", [&] { return CheckBujinCommand(CPU, st); }},
        {"Teppeki", [&] { return CheckTeppekiCommand(CPU, st); }},
    };
    for (const auto &[name, check] : checks) {
      // Copied anew for each check, so that a difference is charged to the check named in the
      // message and not to an earlier one.
      std::unique_ptr<CardGameState> before(new CardGameState(*st));
      check();
      EXPECT_EQ(memcmp(before.get(), st, sizeof *st), 0) << name << " in phase " << phase;
    }
  }
}

// CC_Dovek_CommPlay takes neither card nor target as an argument, so the test puts the card into
// the CPU board's playing and the target into commplay before the call.
TEST_F(CardCpuEvent, CarryingOutOneTable) {
  struct Case {
    const char *what;
    s16 card;
    Lay own, opp;
    // Standby slots come first, battle slots start at CPU_BATTLE_SLOT, and CPU_OPP_SIDE moves to
    // the other board. So 0 is the CPU's own standby slot 0, CPU_OPP_SIDE + 1 the opposing standby
    // slot 1, and CPU_OPP_SIDE + CPU_BATTLE_SLOT + 2 the opposing battle slot 2.
    s32 target;  // commplay
    // A target that is empty or out of range still gives 1; the one row that expects 0 is card 96
    // with nothing to discard.
    s32 done;    // CC_Dovek_CommPlay's result
    std::function<void()> check;
  };
  // Bound once, before fresh() runs again for each row, so the checks rely on the game staying at
  // the same address.
  PlayerBoard &o = st->board[CPU];
  PlayerBoard &e = st->board[0];
  // A deck is listed from the bottom up. In {8, 6, 5, 20, 20, 20} the five cards looked at run
  // from the last 20 down to 6; card 8 of move type 4 is out of reach, and 6 of type 1 wins. Cards
  // missing from the list in fresh(), like 9 and 20, count as type 0.
  const Case cases[] = {
      {"95, deck of 3: the highest move type though at the bottom", 95, Lay{.deck = {8, 5, 20}}, Lay{}, 0, 1,
       [&] {
         EXPECT_EQ(pile(o.hand), std::vector<s16>({8}));
         EXPECT_EQ(CardPlayYamaCnt(&o), 2);
       }},
      {"95, equal move types: the top card", 95, Lay{.deck = {5, 9, 20}}, Lay{}, 0, 1,
       [&] { EXPECT_EQ(pile(o.hand), std::vector<s16>({20})); }},
      {"95 looks at five cards only", 95, Lay{.hand = {60}, .deck = {8, 6, 5, 20, 20, 20}}, Lay{}, 0, 1,
       [&] { EXPECT_EQ(pile(o.hand), std::vector<s16>({60, 6})); }},
      {"96 with no opposing situation card does nothing", 96, Lay{}, Lay{.deck = cards(5)}, 0, 0,
       [&] { EXPECT_EQ(CardPlayJunkCnt(&e), 0); }},
      {"96 discards the first opposing situation card", 96, Lay{}, Lay{.situation = {-1, 131, 132}}, 0, 1,
       [&] {
         // The entry is emptied in place: card 132 keeps its index and does not move up.
         EXPECT_EQ(pile(e.situation), std::vector<s16>({-1, -1, 132}));
         EXPECT_EQ(pile(e.junk), std::vector<s16>({131}));
       }},
      {"98 on the opposing battle slot named", 98, Lay{}, Lay{.battle = {{}, {}, {4}}},
       CPU_OPP_SIDE + CPU_BATTLE_SLOT + 2, 1, [&] { EXPECT_EQ(e.battle[2].entry[0].hp, 0); }},
      {"98 on a slot that has emptied since: nothing", 98, Lay{}, Lay{.battle = {{4}}},
       CPU_OPP_SIDE + CPU_BATTLE_SLOT + 2, 1, [&] { EXPECT_EQ(e.battle[0].entry[0].hp, card_rig::card(4).hp); }},
      {"98 on an index out of range: nothing", 98, Lay{}, Lay{.battle = {{4}}}, CPU_OPP_SIDE + CPU_BATTLE_SLOT + 7, 1,
       [&] { EXPECT_EQ(e.battle[0].entry[0].hp, card_rig::card(4).hp); }},
      {"99 on the opposing standby slot", 99, Lay{}, Lay{.standby = {{}, {4}}}, CPU_OPP_SIDE + 1, 1,
       [&] { EXPECT_EQ(e.standby[1].entry[0].hp, 0); }},
      {"90 takes 2 HP from the opposing battle card", 90, Lay{}, Lay{.battle = {{}, {6}}}, CPU_OPP_BATTLE + 1, 1,
       [&] { EXPECT_EQ(e.battle[1].entry[0].hp, card_rig::card(6).hp - 2); }},
      {"83 stands the own card up", 83, Lay{.standby = {{40}}}, Lay{}, 0, 1,
       [&] { EXPECT_FALSE(o.standby[0].state & CARD_SLOT_DOWN); }},
      {"103 wears out the opposing weapon", 103, Lay{}, Lay{.standby = {{40, 44}}}, CPU_OPP_SIDE + 0, 1,
       [&] { EXPECT_EQ(e.standby[0].entry[1].hp, 0); }},
      {"109, deck 18: one sacrifice takes the deck to 22", 109,
       Lay{.deck = cards(18), .lost = cards(12), .standby = {{40}, {48}}}, Lay{}, 0, 1,
       [&] {
         // One sacrifice brings four cards back from the lost pile: 18 + 4 = 22.
         EXPECT_EQ(CardPlayYamaCnt(&o), 22);
         EXPECT_EQ(o.standby[1].entry[0].hp, 0) << "the cheaper card";
         EXPECT_NE(o.standby[0].entry[0].hp, 0);
       }},
      {"109, a lost pile of 5: one sacrifice", 109, Lay{.deck = cards(10), .lost = cards(5), .standby = {{40}, {48}}},
       Lay{}, 0, 1,
       [&] {
         // 10 + 4 = 14 in the deck and 5 - 4 = 1 still lost; no second card is given up for that
         // one.
         EXPECT_EQ(CardPlayYamaCnt(&o), 14);
         EXPECT_EQ(CardPlaySuteCnt(&o), 1);
         EXPECT_NE(o.standby[0].entry[0].hp, 0);
       }},
      {"109, deck 10 and 12 lost: two", 109, Lay{.deck = cards(10), .lost = cards(12), .standby = {{40}, {48}}},
       Lay{}, 0, 1,
       [&] {
         // Two sacrifices give 10 + 2 * 4 = 18 and use up both standby cards.
         EXPECT_EQ(CardPlayYamaCnt(&o), 18);
         EXPECT_EQ(o.standby[0].entry[0].hp, 0);
         EXPECT_EQ(o.standby[1].entry[0].hp, 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    card_rig::lay(o, c.own);
    card_rig::lay(e, c.opp);
    // Has to follow lay(), which sets up the slot; without the mark the check for a card standing
    // up would prove nothing.
    if (c.card == 83) o.standby[0].state = CARD_SLOT_DOWN;
    o.playing = c.card;
    commplay = c.target;
    EXPECT_EQ(CC_Dovek_CommPlay(CPU, st), c.done);
    c.check();
  }
}

// CardEnemyOperationPlay returns 1 whether or not the card is used, so the two cases are told
// apart by the situation entry and the target's HP.
TEST_F(CardCpuEvent, SituationCard139LeavesACardOf2HpAt0) {
  PlayerBoard &o = st->board[CPU];
  card_rig::lay(o, Lay{.deck = cards(10), .situation = {139}});
  card_rig::lay(st->board[0], Lay{.deck = cards(10), .battle = {{}, {1}}});
  st->board[0].battle[1].entry[0].hp = 2;
  EXPECT_EQ(CardEnemyOperationPlay(CPU, st), 1);
  EXPECT_EQ(st->board[0].battle[1].entry[0].hp, 0);
  EXPECT_EQ(o.situation[0], CARD_NONE) << "used and discarded";
  EXPECT_EQ(pile(o.junk), std::vector<s16>({139}));
  // Without a card worth it, it stays.
  card_rig::lay(o, Lay{.deck = cards(10), .situation = {139}});
  card_rig::lay(st->board[0], Lay{.deck = cards(10), .battle = {{}, {6}}});
  EXPECT_EQ(CardEnemyOperationPlay(CPU, st), 1);
  EXPECT_EQ(o.situation[0], 139);
  EXPECT_EQ(st->board[0].battle[1].entry[0].hp, card_rig::card(6).hp);
}

// Player 1 sets a Ballistic card 5 each turn and moves the one before to
// the battlefield; the CPU plays its event and situation cards against it.
TEST_F(CardCpuEvent, AHumanMatchAgainstTheCpusEventCards) {
  using namespace card_match;
  // Sets the records of the cards in both decks, so that the expected log does not hang on their
  // figures in the card table. The name hides the fixture's cards(), which is why the decks below
  // are built without it.
  const auto cards = [] {
    for (s16 id : {0, 5, 88, 90, 91, 93, 95, 139, 142}) {
      CardRecord &c = card_rig::card(id);
      for (u8 &n : c.need) n = 0;
      for (u8 &n : c.offer) n = 0;
      c.cost = 0;
      c.setPoints = 0;
      c.hp = 5;
      c.atk = 2;
      c.identity = (u8)id;
    }
    // This price and the attack below must be set after the loop, which gives 93 cost 0 and 5
    // attack 2 like the rest.
    card_rig::card(93).cost = 1;
    card_rig::card(5).atk = 3;
  };
  Match m;
  m.deck1 = std::vector<s16>(40, 5);
  // The counts add up to 4 + 2 + 2 + 1 + 2 + 2 + 1 + 1 + 1 = 16, the total that each_frame expects
  // for the CPU; change them together.
  for (const auto &[card, n] : std::vector<std::pair<s16, int>>{
           {0, 4}, {5, 2}, {90, 2}, {91, 1}, {93, 2}, {95, 2}, {88, 1}, {139, 1}, {142, 1}})
    for (int k = 0; k < n; ++k) m.deck2.push_back(card);
  m.flags = CARD_FLAG_2P_CPU;
  m.list = false;
  m.p1.decline_blocks = true;
  m.p1.acts.push_back(choose(at(3, 1, 0), 5, CARD_AREA_HAND_1P));
  // Runs for t = 1 alone: the card in standby slot 0 goes to battle slot t - 1 = 0, then the next
  // card 5 is chosen from the hand. The acts are listed in phase order, 1 before 3.
  for (s16 t = 1; t < 2; ++t) {
    m.p1.acts.push_back(confirm(at(1, 2, t), CARD_AREA_STANDBY_1P, 0));
    m.p1.acts.push_back(confirm(at(1, 3, t), CARD_AREA_BATTLE_1P, (s16)(t - 1)));
    m.p1.acts.push_back(choose(at(3, 1, t), 5, CARD_AREA_HAND_1P));
  }
  // Cards may move between areas, but each side's total must stay at its deck size, so a card lost
  // or doubled shows on the frame where it happens.
  m.each_frame = [&](const CardGameState *s) {
    EXPECT_EQ(cards_of(s->board[0]), 40);
    EXPECT_EQ(cards_of(s->board[1]), 16);
  };
  // Must run before play(), and again after the fresh() further down.
  cards();
  const Result r = play(st, m);
  EXPECT_FALSE(r.stuck);
  // Card 95 twice in player 1's Block phase; situation card 142 makes
  // player 1 pay four; the CPU moves its two cards forward; card 91 and
  // then situation card 139 destroy player 1's battle card, and the CPU's
  // cards shoot at player 1's deck; the CPU's own deck runs out first.
  const std::vector<std::string> plays = {"t0 p4: player 2 plays 95", "t0 p4: player 2 plays 95",
                                          "t2 p4: player 2 plays 91"};
  EXPECT_EQ(lines_with(r.log, "player 2 plays"), plays);
  EXPECT_EQ(lines_with(r.log, "t1 p4: player 1 deck 32 to 28").size(), 1u);
  EXPECT_EQ(lines_with(r.log, "t1 p8: player 2 field 0 standby, 2 battlefield").size(), 1u);
  const std::vector<std::string> used = {"t1 p4: player 2 junk 142", "t2 p4: player 2 junk 139"};
  // The text "junk 1" also matches the start of a longer number, so it finds 139 and 142 but
  // passes over discarded event cards such as 91 and 95.
  EXPECT_EQ(lines_with(r.log, "player 2 junk 1"), used);
  EXPECT_EQ(lines_with(r.log, "t2 p4: player 1 junk 5").size(), 1u);
  EXPECT_EQ(lines_with(r.log, "t2 p12: player 1 deck 27 to 24").size(), 1u);
  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.turn, 7);
  // The win against the CPU (an exhibition's, not the driver's two-player
  // mode): 25 frames on, JINGLE1 and the win banner.
  st->gameMode = CARD_MODE_EXHIBITION;
  const std::vector<uint8_t> jingle1 = zt::sound_fixture_sequence();
  // Cleared over the whole length compared later, so that bytes left from before cannot pass for a
  // newly loaded jingle.
  memset((void *)(uintptr_t)CARD_JINGLE_BUFFER, 0, jingle1.size());
  // The 25 frames of waiting and 17 more for the banner make 42; the state checked below is the
  // one reached after the last of them.
  for (s32 f = 0; f < 25 + 17; ++f) {
    card_rig::next_frame();
    CardGameProc(0, nullptr, st, 0);
  }
  EXPECT_EQ(memcmp((const void *)(uintptr_t)CARD_JINGLE_BUFFER, jingle1.data(), jingle1.size()), 0);
  EXPECT_EQ(st->subStep, 3) << "victory7 zooming in";
  // A second game from the same Match and the same records must give the same log line for line;
  // anything the first run left behind that steers play would show as a difference.
  fresh();
  cards();
  const Result again = play(st, m);
  EXPECT_EQ(again.log, r.log);
}

}  // namespace

// The CPU's Move phase: its placement routines on one card and the
// strategy around them.
#include "game1/cardgame/card_cpu_move.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cpu_eval.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_cpu_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

using card_cpu_rig::CPU;
// Battle slot references start at this offset and standby references at 0, so B + 0 names battle
// slot 0 while a bare 0 names standby slot 0.
constexpr s32 B = CPU_BATTLE_SLOT;

// The cards of the own battle slots, then the standby slots.
std::vector<s16> field(const PlayerBoard &b) {
  // Reads entry[0], the character of a slot, so a weapon held in entry[1] does not show. An empty
  // slot reads -1, which keeps the result at eight ids in the order of each case's expected list.
  std::vector<s16> out;
  for (const CardSlot &s : b.battle) out.push_back(s.entry[0].card);
  for (const CardSlot &s : b.standby) out.push_back(s.entry[0].card);
  return out;
}

// Each test starts with the CPU in phase 8, the Move phase. The routines change the board in
// place, so the table tests call fresh() again before every case and do not rely on SetUp alone.
class CardCpuMove : public testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { card_rig::stop(); }
  void fresh() {
    // Deck 0: card 8 of move type 4, a main attacker.
    st = &card_cpu_rig::start({{8, 4}}, 8);
    // This comes after start, which sets up the card table: cleared any earlier, the cost and
    // needs of card 102 would be back when the combination cases run.
    card_cpu_rig::free_cards({102});
  }
  std::vector<s16> cards(int n, s16 id = 60) { return std::vector<s16>((size_t)n, id); }
  CardGameState *st = nullptr;
};

TEST_F(CardCpuMove, PlacementRoutinesOneTable) {
  struct Case {
    const char *what;
    Lay own, opp;
    std::function<void()> change;
    // The case closures hold the fixture by reference and not a copy of st, so they use the
    // pointer that fresh() has just set.
    std::function<s32()> run;
    s32 result;
    std::vector<s16> after;  // B0-B3, S0-S3
  };
  const auto none = [] {};
  // Own battle slot 0 not ready: it adds nothing to the scores; nor do
  // the main attackers in the back row.
  const auto b0_waits = [] {
    // Slot 1 is left out so that card 41 can still act. The columns cross, own slot 0 facing the
    // opponent's slot 1, so 41 has to reach slot 0 to strike the card there.
    for (s32 i : {0, 2, 3}) proc_0.board[CPU].battle[i].wait = 5;
  };
  // The returned closure keeps its own copy of hp, since it runs long after this call has ended.
  // Both cases that use it give 11 HP and differ in the opposing card, 1 or 51, so the card struck
  // decides whether the gain passes 10.
  const auto hp_of_opp1 = [](s8 hp) {
    return [hp] {
      proc_0.board[CPU].battle[0].wait = 5;
      proc_0.board[0].battle[1].entry[0].hp = hp;
    };
  };
  const Case cases[] = {
      {"EscapeMove leaves a side of 3 field cards", Lay{.deck = cards(12), .battle = {{41}}, .standby = {{40}, {45}}},
       Lay{.deck = cards(10), .battle = {{1}, {1}}}, none, [&] { return EscapeMove(CPU, st, B + 0); }, 0,
       {41, -1, -1, -1, 40, 45, -1, -1}},
      {"TodomeMove: no swap into a main attacker's slot", Lay{.deck = cards(12), .battle = {{8}, {41}, {8}, {8}}},
       Lay{.deck = cards(10), .battle = {{}, {1}}}, b0_waits, [&] { return CC_Dovek_TodomeMove(CPU, st, 1); }, 1,
       {8, 41, 8, 8, -1, -1, -1, -1}},
      {"TodomeMove: into any other card's slot", Lay{.deck = cards(12), .battle = {{20}, {41}, {8}, {8}}},
       Lay{.deck = cards(10), .battle = {{}, {1}}}, b0_waits, [&] { return CC_Dovek_TodomeMove(CPU, st, 1); }, 1,
       {41, 20, 8, 8, -1, -1, -1, -1}},
      {"TodomeMove: into a main attacker's slot when the move wins",
       Lay{.deck = cards(12), .battle = {{8}, {41}, {8}, {8}}},
       Lay{.deck = cards(1), .battle = {{}, {1}}}, b0_waits, [&] { return CC_Dovek_TodomeMove(CPU, st, 1); }, 1,
       {41, 8, 8, 8, -1, -1, -1, -1}},
      {"FrontTodomeMove: a gain of exactly 10 is ignored", Lay{.deck = cards(12), .battle = {{20}, {41}}},
       Lay{.deck = cards(10), .battle = {{}, {1}}}, hp_of_opp1(11),
       [&] { return CC_Dovek_FrontTodomeMove(CPU, st, 1); }, 1, {20, 41, -1, -1, -1, -1, -1, -1}},
      {"FrontTodomeMove: a gain above 10 moves", Lay{.deck = cards(12), .battle = {{20}, {41}}},
       Lay{.deck = cards(10), .battle = {{}, {51}}}, hp_of_opp1(11),
       [&] { return CC_Dovek_FrontTodomeMove(CPU, st, 1); }, 1, {41, 20, -1, -1, -1, -1, -1, -1}},
      {"TibbeMove without the Orsolan card in battle", Lay{.deck = cards(12), .battle = {{40}}, .standby = {{3}}},
       Lay{.deck = cards(10), .battle = {{1}}}, none, [&] { return TibbeMove(CPU, st, 0); }, 0,
       {40, -1, -1, -1, 3, -1, -1, -1}},
      {"a lone hand-attack card before an empty front row back to S0", Lay{.deck = cards(12), .battle = {{40}}},
       Lay{.deck = cards(10), .battle = {{}, {}, {60}}}, none, [&] { return CC_Dovek_SensiMove(CPU, st, B + 0); }, 1,
       {-1, -1, -1, -1, 40, -1, -1, -1}},
      {"the same with a deck of 10 stays", Lay{.deck = cards(10), .battle = {{40}}},
       Lay{.deck = cards(10), .battle = {{}, {}, {60}}}, none, [&] { return CC_Dovek_SensiMove(CPU, st, B + 0); }, 0,
       {40, -1, -1, -1, -1, -1, -1, -1}},
      {"a slot reference outside the own slots moves nothing", Lay{.deck = cards(12), .battle = {{40}}},
       Lay{.deck = cards(10)}, none, [&] { return CC_Dovek_SensiMove(CPU, st, 0xF00000 + 1); }, 0,
       {40, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    card_rig::lay(st->board[CPU], c.own);
    card_rig::lay(st->board[0], c.opp);
    // The change edits waits and HP in slots that are already filled, so it has to follow both
    // lays, which would overwrite it.
    c.change();
    EXPECT_EQ(c.run(), c.result);
    EXPECT_EQ(field(st->board[CPU]), c.after);
  }
}

TEST_F(CardCpuMove, StrategyOneTable) {
  struct Case {
    const char *what;
    Lay own, opp;
    s32 passes;
    std::vector<s16> after;
  };
  // Card 138 counts on either side and in any tested position of the situation area. It stops the
  // general pass but not the combination of hand card 102, which still takes card 42 from B3 to
  // S0. With 146 the free slots fill in order: 40 to B0, 41 to B1, 42 past the occupied B2 to B3,
  // and 43 finds no place and stays in S3.
  const Case cases[] = {
      {"situation card 138: no move at all", Lay{.deck = cards(12), .standby = {{40}, {41}}},
       Lay{.deck = cards(10), .situation = {138}, .battle = {{1}}}, 0, {-1, -1, -1, -1, 40, 41, -1, -1}},
      {"138 in the own situation area as well", Lay{.deck = cards(12), .situation = {-1, 138}, .standby = {{40}}},
       Lay{.deck = cards(10), .battle = {{1}}}, 0, {-1, -1, -1, -1, 40, -1, -1, -1}},
      {"146: every standby card forward while battle slots are free",
       Lay{.deck = cards(12), .situation = {146}, .battle = {{}, {}, {46}}, .standby = {{40}, {41}, {42}, {43}}},
       Lay{.deck = cards(10), .battle = {{1}}}, 0, {40, 41, 46, 42, -1, -1, -1, 43}},
      {"a winning position skips the combinations",
       Lay{.hand = {102}, .deck = cards(12), .battle = {{}, {41}, {}, {42}}},
       Lay{.deck = cards(1), .situation = {138}, .battle = {{}, {1}}}, 0, {-1, 41, -1, 42, -1, -1, -1, -1}},
      {"not winning: card 102's combination takes the type-8 card back",
       Lay{.hand = {102}, .deck = cards(12), .battle = {{}, {41}, {}, {42}}},
       Lay{.deck = cards(10), .situation = {138}, .battle = {{}, {1}}}, 0, {-1, 41, -1, -1, 42, -1, -1, -1}},
      {"nothing to move: the general pass runs 10 times", Lay{.deck = cards(12)}, Lay{.deck = cards(10)}, 10,
       {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    card_rig::lay(st->board[CPU], c.own);
    card_rig::lay(st->board[0], c.opp);
    EXPECT_EQ(CC_Dovek_MoveFase(CPU, st), 0);
    EXPECT_EQ(card_cpu_move_passes(), c.passes);
    EXPECT_EQ(field(st->board[CPU]), c.after);
  }
}

TEST_F(CardCpuMove, Card14AloneWithSevenJunkCardsGoesToB3) {
  card_rig::lay(st->board[CPU], Lay{.deck = cards(12), .junk = cards(7, 61), .battle = {{14}}});
  card_rig::lay(st->board[0], Lay{.deck = cards(10), .battle = {{}, {1}, {}, {1}}});
  // From B3 the card faces the opponent's slots 0 and 2, the empty column, while both opposing
  // cards stand in the other one.
  EXPECT_EQ(HulvarCheck(CPU, st), 1);
  EXPECT_EQ(field(st->board[CPU]), (std::vector<s16>{-1, -1, -1, 14, -1, -1, -1, -1}));
  // Its whole Move phase: the plan, and no general pass after it.
  card_rig::lay(st->board[CPU], Lay{.deck = cards(12), .junk = cards(7, 61), .battle = {{14}}});
  EXPECT_EQ(CC_Dovek_MoveFase(CPU, st), 0);
  EXPECT_EQ(card_cpu_move_passes(), 0);
  EXPECT_EQ(st->board[CPU].battle[3].entry[0].card, 14);
  // With three junk cards there is no plan.
  card_rig::lay(st->board[CPU], Lay{.deck = cards(12), .junk = cards(3, 61), .battle = {{14}}});
  // Seven junk cards give a plan and three do not; where between them the limit lies is not fixed
  // by this test.
  EXPECT_EQ(HulvarCheck(CPU, st), 0);
}

}  // namespace

// The rules' card movements on boards laid from id lists: draws, cost,
// recovery, discards and returns with the piles they leave, full piles
// refusing, the counts, the flights and sounds each move starts, the board
// clear, the seeded deal and shuffle, the CPU's favoured opening hand, the
// sort by kind, the slot exchange in mid-flight and the three queries.
#include "game1/cardgame/card_pile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_deck.h"
#include "support/capture.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Flight;
using card_rig::Lay;
using card_rig::pile;
using Ids = std::vector<s16>;

constexpr s32 DRAW = CARD_SE_DRAW;

// Drops empty entries from the end but keeps gaps between cards, so {5, -1, -1, 53} comes back
// whole while {5, -1, -1, -1} becomes {5}.
Ids stack_of(const CardSlot &s) {
  Ids out;
  int n = CARD_STACK;
  while (n > 0 && s.entry[n - 1].card == CARD_NONE) --n;
  for (int e = 0; e < n; ++e) out.push_back(s.entry[e].card);
  return out;
}

// Compares all five piles and both areas, so a card that turned up in the wrong place fails as
// well as one that is missing.
void expect_board(const PlayerBoard &b, const Lay &want, const std::string &what) {
  EXPECT_EQ(pile(b.hand), want.hand) << what << ": hand";
  EXPECT_EQ(pile(b.deck), want.deck) << what << ": deck";
  EXPECT_EQ(pile(b.lost), want.lost) << what << ": LOST";
  EXPECT_EQ(pile(b.junk), want.junk) << what << ": JUNK";
  EXPECT_EQ(pile(b.situation), want.situation) << what << ": situation";
  for (int i = 0; i < CARD_SLOTS; ++i) {
    // A slot that `want` does not mention must be empty, so an expected layout need name just the
    // filled ones.
    EXPECT_EQ(stack_of(b.battle[i]), i < (int)want.battle.size() ? want.battle[i] : Ids{}) << what << ": battle " << i;
    EXPECT_EQ(stack_of(b.standby[i]), i < (int)want.standby.size() ? want.standby[i] : Ids{})
        << what << ": standby " << i;
  }
}

// A run of consecutive ids: ids(80, 3) is {80, 81, 82}.
Ids ids(int from, int n) {
  Ids out;
  for (int i = 0; i < n; ++i) out.push_back((s16)(from + i));
  return out;
}

// The order the deal and the shuffle draw: for each index, places drawn by
// the generator until a free one comes up.
std::vector<int> drawn_order(int n) {
  // -1 marks a free place. With n = 3 and draws 1, 1, 0, 2, index 0 takes place 1, the repeat is
  // drawn again, index 1 takes place 0 and index 2 place 2, giving {1, 0, 2}.
  std::vector<int> order((size_t)n, -1);
  for (int k = 0; k < n; ++k) {
    int r;
    // Rejected draws advance the generator too, so this loop has to use the same mask and
    // remainder as the game, or the two sequences drift apart.
    do r = (int)((zglSRand() & 0xFFFF) % (u32)n);
    while (order[(size_t)r] != -1);
    order[(size_t)r] = k;
  }
  return order;
}

// The result at a place is the card whose index was put there: the order {1, 0, 2} turns {10, 11,
// 12} into {11, 10, 12}. It uses up the generator, so callers seed again before running the game's
// own shuffle.
Ids shuffled(const Ids &cards) {
  const std::vector<int> order = drawn_order((int)cards.size());
  Ids out;
  for (int i : order) out.push_back(cards[(size_t)i]);
  return out;
}

// `want` must hold three values, as they are read without a check. The tolerance allows for steps
// that come from a division by 10.
void expect_near3(const f32 *got, std::initializer_list<f32> want, const std::string &what) {
  const f32 *w = want.begin();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], w[k], 1e-5f) << what << " axis " << k;
}

class CardPile : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    b = &st->board[0];
  }
  void TearDown() override { card_rig::stop(); }
  CardGameState *st = nullptr;
  PlayerBoard *b = nullptr;
};

TEST_F(CardPile, MovesLeaveThePilesAsTheRulesSay) {
  using Op = std::function<s32(PlayerBoard *)>;
  const Op draw = CardPlayDrawCard, draw_lost = CardPlayDrawSute, cost = CardPlayCostCard, recover = CardPlayRecavery;
  // Binds a hand index into an operation that takes just the board, so that calls with different
  // indices fit in one list.
  auto desert = [](int i) { return Op([i](PlayerBoard *x) { return CardPlayDesertCard(x, i); }); };
  // The compaction functions return nothing. This wrapper gives them a result of 0 so they can
  // share the table of return values.
  auto clean = [](void (*f)(PlayerBoard *)) {
    return Op([f](PlayerBoard *x) {
      f(x);
      return 0;
    });
  };
  struct Case {
    const char *what;
    Lay before;
    std::vector<Op> ops;
    std::vector<s32> returns;
    Lay after;
  };
  // 40 ids fill a pile completely. The 39-card hand leaves a single free entry, too few for a
  // stack or a pair of two.
  const Ids full_junk = ids(80, 40), full_hand = ids(80, 40);
  Ids hand39 = ids(80, 39);
  // In these layouts -1 is a gap and the last id is the top of a pile. Paying cost from {4, 5}
  // onto {9} therefore gives {9, 5, 4}. A result of 0 means moved and 1 refused, and a refusal has
  // to leave the board as it was, without moving half of a stack.
  const Case cases[] = {
      {"a draw from a one-card deck empties it and the next finds none", {.deck = {7}}, {draw, draw}, {0, 1},
       {.hand = {7}}},
      {"a draw takes the top card to the first free hand entry", {.hand = {1, -1, 3}, .deck = {4, 5}}, {draw}, {0},
       {.hand = {1, 5, 3}, .deck = {4}}},
      {"cost three times from two cards moves both, then none", {.deck = {4, 5}, .lost = {9}}, {cost, cost, cost},
       {0, 0, 1}, {.lost = {9, 5, 4}}},
      {"recovery puts the top LOST card on the deck", {.deck = {4}, .lost = {9, 5}}, {recover, recover, recover},
       {0, 0, 1}, {.deck = {4, 5, 9}}},
      {"a draw from LOST", {.hand = {1}, .lost = {9, 5}}, {draw_lost, draw_lost, draw_lost}, {0, 0, 1},
       {.hand = {1, 5, 9}}},
      {"a discard goes on JUNK and the hand closes up", {.hand = {1, 2, 3}, .junk = {8}}, {desert(1), desert(5), desert(40)},
       {0, 1, 1}, {.hand = {1, 3}, .junk = {8, 2}}},
      {"two discards in the order given",
       {.hand = {1, 2, 3, 4}},
       {[](PlayerBoard *x) { return CardPlayDesert2Card(x, 3, 0); }},
       {0},
       {.hand = {2, 3}, .junk = {4, 1}}},
      {"two discards of one entry move it once",
       {.hand = {1, 2}},
       {[](PlayerBoard *x) { return CardPlayDesert2Card(x, 1, 1); }},
       {0},
       {.hand = {1}, .junk = {2}}},
      {"a situation card to JUNK", {.situation = {120, 121}},
       {[](PlayerBoard *x) { return CardPlayDesertOperation(x, 0); },
        [](PlayerBoard *x) { return CardPlayDesertOperation(x, 0); }},
       {0, 1}, {.junk = {120}, .situation = {-1, 121}}},
      {"a slot's stack to JUNK in entry order", {.junk = {3}, .battle = {{}, {5, 44}}},
       {[](PlayerBoard *x) { return CardPlayDesertBattle(x, &x->battle[1]); },
        [](PlayerBoard *x) { return CardPlayDesertBattle(x, &x->battle[1]); }},
       {0, 1}, {.junk = {3, 5, 44}}},
      {"a return goes after the last hand card", {.hand = {1, -1, 2}, .standby = {{}, {7, 53}}},
       {[](PlayerBoard *x) { return CardPlayReturnCard(x, x->standby, 1); }}, {0}, {.hand = {1, -1, 2, 7, 53}}},
      {"compaction keeps the order", {.hand = {-1, 3, -1, 4}, .deck = {-1, -1, 6}, .junk = {7, -1, 8}},
       {clean(CardPlayCleanHand), clean(CardPlayCleanYama), clean(CardPlayCleanJunk)}, {0, 0, 0},
       {.hand = {3, 4}, .deck = {6}, .junk = {7, 8}}},
      {"a full JUNK refuses a discard", {.hand = {1}, .junk = full_junk}, {desert(0)}, {1},
       {.hand = {1}, .junk = full_junk}},
      {"a full hand refuses a draw", {.hand = full_hand, .deck = {3}}, {draw}, {1}, {.hand = full_hand, .deck = {3}}},
      {"a hand with room for one refuses a stack of two", {.hand = hand39, .battle = {{5, 44}}},
       {[](PlayerBoard *x) { return CardPlayReturnCard(x, x->battle, 0); }}, {1}, {.hand = hand39, .battle = {{5, 44}}}},
      {"a JUNK with room for one refuses two cards", {.hand = {1, 2}, .junk = hand39, .battle = {{5, 44}}},
       {[](PlayerBoard *x) { return CardPlayDesertBattle(x, &x->battle[0]); },
        [](PlayerBoard *x) { return CardPlayDesert2Card(x, 0, 1); }},
       {1, 1}, {.hand = {1, 2}, .junk = hand39, .battle = {{5, 44}}}},
  };
  for (const Case &c : cases) {
    // Each case starts from a freshly laid board, while the operations within a case build on one
    // another.
    card_rig::lay(*b, c.before);
    std::vector<s32> got;
    for (const Op &op : c.ops) got.push_back(op(b));
    EXPECT_EQ(got, c.returns) << c.what;
    expect_board(*b, c.after, c.what);
  }
}

TEST_F(CardPile, ARefusedMoveIsSaid) {
  // Hand and JUNK are both full, so the draw and the discard are refused for want of room in the
  // pile they lead to, not for want of a card.
  card_rig::lay(*b, {.hand = ids(80, 40), .deck = {3}, .junk = ids(80, 40)});
  zt::StderrCapture err;
  EXPECT_EQ(CardPlayDrawCard(b), 1);
  EXPECT_EQ(CardPlayDesertCard(b, 0), 1);
  // An index below zero is refused by its own message, before the state of JUNK matters.
  EXPECT_EQ(CardPlayDesertCard(b, -1), 1);
  const std::string log = err.take();
  EXPECT_NE(log.find("cardgame: the hand is full: the card stays where it is"), std::string::npos) << log;
  EXPECT_NE(log.find("cardgame: the JUNK pile is full: the card stays where it is"), std::string::npos) << log;
  EXPECT_NE(log.find("cardgame: hand entry -1, which does not exist: ignored"), std::string::npos) << log;
  EXPECT_TRUE(card_rig::card_sounds().empty()) << "a refused draw is not heard";
}

TEST_F(CardPile, CountsReadOccupiedEntriesAndAReturnedSlotIsEmpty) {
  card_rig::lay(*b, {.hand = {1, -1, 2}, .deck = {3, 4, 5}, .lost = {6}, .junk = {}, .situation = {120, -1, 121},
                     .battle = {{5}, {}, {12, 44}}, .standby = {{20}}});
  // Entry 10 lies far beyond the first four entries, which the display uses as the area, yet the
  // count below includes it.
  b->situation[10] = 122;
  // The slot's header gets values other than the empty ones, so that the return is seen to reset
  // it to 0, 255 and 255.
  b->battle[2].state = CARD_SLOT_E_MARK | CARD_SLOT_DOWN;
  b->battle[2].wait = 1;
  b->battle[2].waitReload = 3;
  EXPECT_EQ(CardPlayHandCnt(b), 2);
  EXPECT_EQ(CardPlayYamaCnt(b), 3);
  EXPECT_EQ(CardPlaySuteCnt(b), 1);
  EXPECT_EQ(CardPlayJunkCnt(b), 0);
  EXPECT_EQ(CardPlayOperationCnt(b), 3) << "all forty situation entries";
  EXPECT_EQ(CardPlayBattleCnt(b), 2);
  EXPECT_EQ(CardPlayDisposeCnt(b), 1);

  EXPECT_EQ(CardPlayReturnCard(b, b->battle, 2), 0);
  // Both cards of the stack go after the last occupied entry. The gap at entry 1 stays open, which
  // is why four cards span five entries.
  EXPECT_EQ(pile(b->hand), (Ids{1, -1, 2, 12, 44}));
  EXPECT_EQ(CardPlayBattleCnt(b), 1);
  EXPECT_EQ(CardPlayHandCnt(b), 4);
  const CardSlot &s = b->battle[2];
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.wait, 255);
  EXPECT_EQ(s.waitReload, 255);
  for (const CardStackEntry &e : s.entry) {
    EXPECT_EQ(e.card, CARD_NONE);
    // The cast makes the comparison with 255 hold whether the field itself reads as -1 or as 255.
    EXPECT_EQ((u8)e.hp, 255);
  }
  EXPECT_EQ(CardChkAttackType(st->cards, &s), 0);
  s32 counts[5];
  CardCountGeneration(counts, st->cards, b);
  // Cards 12 and 44 have left for the hand, so the battlefield's 5 and the standby's 20 are what
  // remains to count.
  EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3] + counts[4], 2) << "cards 5 and 20 only";
  // Slots run from 0 to 3, so 4 is refused with 1.
  EXPECT_EQ(CardPlayReturnCard(b, b->battle, 4), 1) << "no slot 4";
}

TEST_F(CardPile, EachSeenMoveStartsItsFlightAndADrawItsSound) {
  struct Case {
    const char *what;
    Lay before;
    std::function<s32(PlayerBoard *)> op;
    std::vector<Flight> flights;
    std::vector<s32> sounds;
  };
  // The hand card at entry 1 and the situation card at entry 1 stand where
  // the display put them.
  auto with_places = [](PlayerBoard &p) {
    // Flights start from where a card stands on the screen, so the display entries need known
    // positions before a move is made.
    const f32 hand[3] = {-2.0f, -1.839f, 0.007f};
    memcpy(p.display[CARD_ROW_HAND][1].pos, hand, sizeof hand);
    // `sizeof hand` is three floats and serves as the size for all three copies.
    memcpy(p.display[CARD_ROW_SITUATION][1].pos, OperationPos1P[1], sizeof hand);
    memcpy(p.battle[1].pos, BattlePos1P[1], sizeof hand);
  };
  // The place of the JUNK pile, where the expected discard flights end.
  const f32 junk_x = 2.297f, junk_y = -1.81f;
  // A step is a tenth of the way, as flights last 10 frames. A cost goes from x 0 by 0.1265 a
  // frame to 1.265, where a draw from LOST starts, and a recovery runs the same way back. The
  // discard covers (2.297 + 2.0) / 10 = 0.4297 in x a frame. Cards lifted off the mat start at z
  // 0.06 and keep that height.
  const Case cases[] = {
      {"a draw", {.hand = {1, 2}, .deck = {3}}, CardPlayDrawCard,
       {{CARD_ROW_HAND, 2, CARD_STYLE_NEW, 10, {0.0f, -1.81f, 0.1f}, {0.0f, 0.15f, 0.025f}}}, {DRAW}},
      {"a draw from LOST", {.lost = {3}}, CardPlayDrawSute,
       {{CARD_ROW_HAND, 0, CARD_STYLE_NEW, 10, {1.265f, -1.81f, 0.1f}, {0.0f, 0.15f, 0.025f}}}, {}},
      {"a cost", {.deck = {3}, .lost = {4, 5}}, CardPlayCostCard,
       {{CARD_ROW_LOST, 2, 0, 10, {0.0f, -1.81f, 0.02f}, {0.1265f, 0.0f, 0.0f}}}, {}},
      {"a recovery", {.deck = {3}, .lost = {4}}, CardPlayRecavery,
       {{CARD_ROW_DECK, 1, 0, 10, {1.265f, -1.81f, 0.02f}, {-0.1265f, 0.0f, 0.0f}}}, {}},
      {"a discard from the hand",
       {.hand = {1, 2, 3}, .junk = {9}},
       [](PlayerBoard *x) { return CardPlayDesertCard(x, 1); },
       {{CARD_ROW_JUNK, 1, 0, 10, {-2.0f, -1.839f, 0.007f},
         {(junk_x + 2.0f) / 10, (junk_y + 1.839f) / 10, (0.002f - 0.007f) / 10}}},
       {}},
      {"a situation card lifted to JUNK",
       {.situation = {120, 121}},
       [](PlayerBoard *x) { return CardPlayDesertOperation(x, 1); },
       {{CARD_ROW_JUNK, 0, 0, 10, {2.514f, -0.611f, 0.06f}, {(junk_x - 2.514f) / 10, (junk_y + 0.611f) / 10, 0.0f}}},
       {}},
      {"a slot's two cards lifted to JUNK",
       {.junk = {9}, .battle = {{}, {5, 44}}},
       [](PlayerBoard *x) { return CardPlayDesertBattle(x, &x->battle[1]); },
       {{CARD_ROW_JUNK, 1, 0, 10, {0.54f, -0.397f, 0.06f}, {(junk_x - 0.54f) / 10, (junk_y + 0.397f) / 10, 0.0f}},
        {CARD_ROW_JUNK, 2, 0, 10, {0.54f, -0.397f, 0.06f}, {(junk_x - 0.54f) / 10, (junk_y + 0.397f) / 10, 0.0f}}},
       {}},
      {"two discards fly nowhere", {.hand = {1, 2}}, [](PlayerBoard *x) { return CardPlayDesert2Card(x, 0, 1); }, {},
       {}},
      {"a return flies nowhere", {.standby = {{5}}}, [](PlayerBoard *x) { return CardPlayReturnCard(x, x->standby, 0); },
       {}, {}},
  };
  for (const Case &c : cases) {
    card_rig::lay(*b, c.before);
    // Done after the lay, so the positions set here are the ones the move finds.
    with_places(*b);
    // Read and dropped, so the comparison below sees the sounds of this move alone.
    card_rig::card_sounds();
    EXPECT_EQ(c.op(b), 0) << c.what;
    const std::vector<Flight> got = card_rig::flights(*b);
    // An ASSERT, because the loop below uses the same index for both lists and would run past the
    // shorter one.
    ASSERT_EQ(got.size(), c.flights.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      const Flight &g = got[i], &w = c.flights[i];
      EXPECT_EQ(g.row, w.row) << c.what;
      EXPECT_EQ(g.entry, w.entry) << c.what;
      EXPECT_EQ(g.style, w.style) << c.what;
      EXPECT_EQ(g.frames, w.frames) << c.what;
      expect_near3(g.pos, {w.pos[0], w.pos[1], w.pos[2]}, std::string(c.what) + " from");
      expect_near3(g.step, {w.step[0], w.step[1], w.step[2]}, std::string(c.what) + " step");
    }
    // Of all these moves the draw from the deck is the one that is heard; a draw from LOST flies
    // in the same style but is silent.
    EXPECT_EQ(card_rig::card_sounds(), c.sounds) << c.what;
  }
}

TEST_F(CardPile, ASituationCardLeavesItsFlagsAndLifeBehind) {
  card_rig::lay(*b, {.situation = {120}});
  b->situationFlags[0] = 1;
  b->situationLife[0] = 7;
  EXPECT_EQ(CardPlayDesertOperation(b, 0), 0);
  // Just the id is cleared. The entry's flags and life keep their old values, so a free entry is
  // told by CARD_NONE and not by a life of 0.
  EXPECT_EQ(b->situation[0], CARD_NONE);
  EXPECT_EQ(b->situationFlags[0], 1);
  EXPECT_EQ(b->situationLife[0], 7);
}

TEST_F(CardPile, ClearingABoardEmptiesItButKeepsTheSlotHeaders) {
  // Fills the board with a value that is neither 0 nor CARD_NONE, so a field that reads as cleared
  // must have been written by the call.
  memset(b, 0x11, sizeof *b);
  // These header fields have to come through unchanged, so they get values that differ from the
  // fill.
  b->battle[2].state = 0x81;
  b->battle[2].wait = 4;
  b->standby[1].waitReload = 6;
  CPIWsub(b);
  EXPECT_EQ(b->playing, CARD_NONE);
  EXPECT_EQ(b->deckCount, 0);
  EXPECT_EQ(b->lostCount, 0);
  for (int i = 0; i < CARD_PILE; ++i) {
    for (const s16 *p : {b->hand, b->deck, b->lost, b->junk, b->blockPile, b->situation}) EXPECT_EQ(p[i], CARD_NONE);
    EXPECT_EQ(b->situationFlags[i], 0);
    EXPECT_EQ(b->situationLife[i], 0);
  }
  for (int i = 0; i < CARD_SLOTS; ++i)
    for (const CardSlot *s : {&b->battle[i], &b->standby[i]}) {
      for (const CardStackEntry &e : s->entry) {
        EXPECT_EQ(e.card, CARD_NONE);
        EXPECT_EQ(e.atkBonus, 0);
        EXPECT_EQ(e.hp, 0);
        EXPECT_EQ(e.shownHp, 0);
        EXPECT_EQ(e.hpDelay, 0);
      }
      // One loop checks both areas, so the slot's address decides which table of places applies.
      const f32 *place = s == &b->battle[i] ? BattlePos1P[i] : DisposePos1P[i];
      expect_near3(s->pos, {place[0], place[1], 0.002f}, "slot place");
    }
  // Written out as numbers besides the comparison with the tables, so a change in the tables
  // themselves is noticed.
  EXPECT_FLOAT_EQ(b->battle[3].pos[0], 0.54f);
  EXPECT_FLOAT_EQ(b->battle[3].pos[1], -1.18f);
  EXPECT_FLOAT_EQ(b->standby[2].pos[0], -2.514f);
  EXPECT_FLOAT_EQ(b->standby[2].pos[1], -1.0f);
  EXPECT_EQ(b->battle[2].state, 0x81);
  EXPECT_EQ(b->battle[2].wait, 4);
  EXPECT_EQ(b->standby[1].waitReload, 6);
  EXPECT_EQ(b->battle[0].state, 0x11) << "slot headers are written by whatever places a card";
  for (const auto &row : b->display)
    for (const CardFlight &f : row) {
      EXPECT_EQ(f.style, 0);
      EXPECT_EQ(f.frames, 0);
    }
}

TEST_F(CardPile, TheDealIsTheGeneratorsPermutationWithSixDrawn) {
  // 30 ids from 0 and 10 from 40 make a deck of 40 in ascending order, which lets the sorted
  // result be compared with it directly. There is one of each, so a lost or doubled card shows.
  const Ids list = [] {
    Ids l = ids(0, 30);
    Ids more = ids(40, 10);
    l.insert(l.end(), more.begin(), more.end());
    return l;
  }();
  for (u32 seed : {0x1234567u, 0xBEEFu}) {
    card_rig::seed(seed, 0x89);
    const std::vector<int> order = drawn_order(40);
    Ids dealt;
    for (int i : order) dealt.push_back(list[(size_t)i]);
    // Working out the order used up the generator. The same seed again makes the deal draw the
    // same numbers.
    card_rig::seed(seed, 0x89);
    // Cards left over from an earlier game: the deal has to clear them out before it fills the
    // board.
    card_rig::lay(*b, {.hand = {1, 2}, .lost = {3}, .battle = {{4}}});
    card_rig::card_sounds();
    CardPlayInitWork(b, list.data());
    // The six draws take the top cards, the last entry first.
    EXPECT_EQ(pile(b->hand), Ids(dealt.rbegin(), dealt.rbegin() + 6)) << seed;
    // Of the 40 places, 39 down to 34 go to the hand in that order, so the deck keeps places 0 to
    // 33.
    EXPECT_EQ(pile(b->deck), Ids(dealt.begin(), dealt.begin() + 34)) << seed;
    EXPECT_TRUE(pile(b->lost).empty());
    EXPECT_EQ(b->battle[0].entry[0].card, CARD_NONE);
    EXPECT_EQ(card_rig::card_sounds(), std::vector<s32>(6, DRAW)) << seed;
    const std::vector<Flight> f = card_rig::flights(*b);
    ASSERT_EQ(f.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(f[(size_t)i].row, CARD_ROW_HAND);
      EXPECT_EQ(f[(size_t)i].entry, i);
      EXPECT_EQ(f[(size_t)i].style, CARD_STYLE_NEW);
    }
    Ids all = pile(b->deck);
    all.insert(all.end(), b->hand, b->hand + 6);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, list) << "every card dealt once";
    EXPECT_NE(dealt, list) << "shuffled";
  }
}

TEST_F(CardPile, ASlotWithIdsOutsideTheTableDealsWithoutThem) {
  memcpy(st->saveArea->slot[3].ids, CardInitialDataPack, 40);
  // The table ends at 149, so 151 and 255 are both outside it. They sit at entries 5 and 30,
  // inside the list, where leaving them out would open gaps.
  st->saveArea->slot[3].ids[5] = 151;
  st->saveArea->slot[3].ids[30] = 255;
  zt::StderrCapture err;
  CardCopyRam2Deck(st->deck1, st, 3);
  card_rig::seed(77);
  CardPlayInitWork(b, st->deck1);
  Ids all = pile(b->deck);
  // 40 less the 2 ids outside the table is 38, and 6 of those are in the hand.
  EXPECT_EQ(all.size(), 32u) << "packed: no gap below the top";
  all.insert(all.end(), b->hand, b->hand + 6);
  Ids want(CardInitialDataPack, CardInitialDataPack + 40);
  // The later entry is erased first. Erasing entry 5 first would shift the rest down and make 30
  // point at the next card.
  want.erase(want.begin() + 30);
  want.erase(want.begin() + 5);
  std::sort(all.begin(), all.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(all, want);
  EXPECT_EQ(zt::occurrences(err.take(), "deck slot 3 holds ids outside the card table (2, the first 151)"), 1u);

  // A deck list given straight to the deal is checked there.
  Ids list = ids(0, 30);
  // 255 and 150 are outside the table and make up the 2 in the message. The -1 is an empty entry
  // and not counted there, so 37 of the 40 are dealt, 31 of them left in the deck.
  list.insert(list.end(), {40, 41, 42, 255, 43, 150, 45, 46, -1, 48});
  zt::StderrCapture direct;
  CardPlayInitWork(b, list.data());
  EXPECT_EQ(CardPlayYamaCnt(b) + CardPlayHandCnt(b), 37);
  EXPECT_EQ(pile(b->deck).size(), 31u);
  for (s16 id : pile(b->deck)) EXPECT_TRUE(id >= 0 && id < 150) << id;
  EXPECT_NE(direct.take().find("cardgame: 2 ids of the deck dealt are outside the card table: dealt without them"),
            std::string::npos);

  // The lists before a deck is chosen hold 255 only: nothing to deal.
  Ids unchosen(40, 255);
  // The deals above made draw sounds, so these are dropped before the check that an empty deal
  // makes none.
  card_rig::card_sounds();
  CardPlayInitWork(b, unchosen.data());
  EXPECT_EQ(CardPlayYamaCnt(b) + CardPlayHandCnt(b), 0);
  EXPECT_TRUE(card_rig::card_sounds().empty());
}

TEST_F(CardPile, TheFavouredDealPutsCheapPlainBattleCardsInHand) {
  // Plain battle cards (attribute word 1) of the table: 0, 5, 10 ... with
  // k mod 4 needs; card 20's word gains a high byte and is no longer plain.
  card_rig::card(20).unused3 = 1;
  struct Case {
    const char *what;
    Ids list;
    Ids picked;
  };
  const Ids filler = ids(80, 40);
  // Fills the list up to 40 with ids from 80 on. The cases with fewer than three picks show that
  // none of this filler is chosen.
  auto with = [&filler](Ids head) {
    head.insert(head.end(), filler.begin(), filler.begin() + (40 - (long)head.size()));
    return head;
  };
  // In the first case 40 and 0 need nothing, 5 needs 1 and 15 needs 3. Card 40 stands before 0 in
  // the list and so comes first, its second copy is passed over, and 15 is the one left out.
  const Case cases[] = {
      {"fewest needs first, the first in list order on a tie, one copy each",
       with({15, 5, 12, 30, 20, 40, 40, 0}), {40, 0, 5}},
      {"fewer than three to pick", with({15, 12, 30}), {15}},
      {"none to pick", with({12, 30}), {}},
  };
  for (const Case &c : cases) {
    Ids left = c.list;
    // Takes out one copy of each pick, so the second card 40 stays among the cards to be shuffled.
    for (s16 p : c.picked) left.erase(std::find(left.begin(), left.end(), p));
    card_rig::seed(0x5151);
    // The favoured deal shuffles the rest twice, and the second round carries on with the
    // generator where the first stopped.
    const Ids deck = shuffled(shuffled(left));
    card_rig::seed(0x5151);
    card_rig::card_sounds();
    CardPlayInitWorkFake(b, c.list.data(), st->cards);
    Ids hand = c.picked;
    // The picks open the hand and the deck's top cards fill it up to six, last entry first.
    for (size_t k = 0; hand.size() < 6; ++k) hand.push_back(deck[deck.size() - 1 - k]);
    EXPECT_EQ(pile(b->hand), hand) << c.what;
    // The deck ends at 34 cards in all three cases: 37 - 3, 39 - 5 and 40 - 6.
    EXPECT_EQ(pile(b->deck), Ids(deck.begin(), deck.end() - (long)(6 - c.picked.size()))) << c.what;
    // Unlike the ordinary deal, this one makes no sound and starts no flight.
    EXPECT_TRUE(card_rig::card_sounds().empty()) << c.what;
    EXPECT_TRUE(card_rig::flights(*b).empty()) << c.what;
  }
}

TEST_F(CardPile, TheShuffleDrawsFromTheGeneratorOnly) {
  card_rig::lay(*b, {.deck = {10, 11, 12, 13, 14, 15, 16}});
  card_rig::seed(99, 3);
  const Ids want = shuffled({10, 11, 12, 13, 14, 15, 16});
  // Seeded a second time with the same pair, as working out `want` has used up the first run.
  card_rig::seed(99, 3);
  CardPlayShuffleYama(b);
  EXPECT_EQ(pile(b->deck), want);
  // Keeps the generator's state, to be put back for the empty deck below.
  const u32 after[2] = {iRandSeed[0], iRandSeed[1]};

  // A deck with gaps is closed up first: no card is lost.
  card_rig::lay(*b, {.deck = {10, -1, 12, -1, 14}});
  CardPlayShuffleYama(b);
  Ids got = pile(b->deck);
  // The order is not predicted here, just that the three cards are still there, so they are sorted
  // before comparing.
  ASSERT_EQ(got.size(), 3u);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Ids{10, 12, 14}));

  // An empty deck draws nothing.
  card_rig::lay(*b, {});
  card_rig::seed(after[0], after[1]);
  CardPlayShuffleYama(b);
  // Both seed words are unchanged, which shows that no number was drawn for an empty deck.
  EXPECT_EQ(iRandSeed[0], after[0]);
  EXPECT_EQ(iRandSeed[1], after[1]);
}

TEST_F(CardPile, TheSortByKindGroupsByTheGivenKindsEachByAscendingId) {
  struct Case {
    const char *what;
    Ids list;
    // Just the first `count` entries are sorted; with 2, the 5 and 1 behind them stay where they
    // are even though they would belong in front.
    int count;
    s32 kinds[3];
    Ids after;
  };
  // Battle 5, 12; event 30, 31; situation 120.
  const Case cases[] = {
      {"set phase order", {30, 12, 120, 5}, 4, {1, 4, 2}, {5, 12, 120, 30}},
      {"event phase order", {30, 12, 120, 5, 31, 30}, 6, {2, 1, 4}, {30, 30, 31, 5, 12, 120}},
      {"only the first entries", {30, 12, 5, 1}, 2, {1, 4, 2}, {12, 30, 5, 1}},
      {"ids of no given kind kept at the end", {120, 5, -1, 30}, 4, {1, 2, 2}, {5, 30, 120, -1}},
  };
  for (const Case &c : cases) {
    // The sort works in place, so it gets a copy of the constant list.
    Ids l = c.list;
    CardPlayTypeSort(st->cards, l.data(), c.count, c.kinds);
    EXPECT_EQ(l, c.after) << c.what;
  }
}

TEST_F(CardPile, AnExchangeInMidFlightLandsBothFlightsFirst) {
  CardSlot &a = b->battle[0], &c = b->standby[3];
  card_rig::lay(*b, {.battle = {{5, 44}}, .standby = {{}, {}, {}, {12}}});
  a.state = CARD_SLOT_E_MARK;
  a.wait = 2;
  a.waitReload = 3;
  a.prevState = 0x40;
  // Three frames are still to go: 1.0 + 3 * 0.1 = 1.3 and 2.0 + 3 * 0.2 = 2.6 are where this
  // flight would land.
  const f32 a_pos[3] = {1.0f, 2.0f, 0.002f}, a_vel[3] = {0.1f, 0.2f, 0.0f};
  memcpy(a.pos, a_pos, sizeof a_pos);
  memcpy(a.vel, a_vel, sizeof a_vel);
  a.anim = 3;  // heading for (1.3, 2.6)
  // Two frames are left here: -2.0 - 2 * 0.05 = -2.1 and -1.0 - 2 * 0.03 = -1.06.
  const f32 c_pos[3] = {-2.0f, -1.0f, 0.1f}, c_vel[3] = {-0.05f, -0.03f, -0.01f};
  memcpy(c.pos, c_pos, sizeof c_pos);
  memcpy(c.vel, c_vel, sizeof c_vel);
  c.anim = 2;  // heading for (-2.1, -1.06)
  c.wait = 9;
  // Different marks in the two slots, to show that the saved places are exchanged along with the
  // cards.
  a.savedPos[0] = 7.0f;
  c.savedPos[0] = 8.0f;
  CGPMoveDSBATTLEwork(&a, &c);

  EXPECT_EQ(stack_of(a), (Ids{12}));
  EXPECT_EQ(stack_of(c), (Ids{5, 44}));
  // State and both wait counters travel with the cards to the other slot; prevState, checked
  // below, does not.
  EXPECT_EQ(c.state, CARD_SLOT_E_MARK);
  EXPECT_EQ(c.wait, 2);
  EXPECT_EQ(c.waitReload, 3);
  EXPECT_EQ(a.wait, 9);
  EXPECT_EQ(a.prevState, 0x40) << "the display's copy stays";
  EXPECT_FLOAT_EQ(a.savedPos[0], 8.0f);
  EXPECT_FLOAT_EQ(c.savedPos[0], 7.0f);
  // Both counters restart at 10, whatever was left of the earlier flights.
  EXPECT_EQ(a.anim, 10);
  EXPECT_EQ(c.anim, 10);
  // Each card starts where the other slot's flight landed, at z 0.12, and
  // flies to where its own slot's landed: card 12 from (-2.1, -1.06) to
  // (1.3, 2.6), cards 5 and 44 back.
  expect_near3(a.pos, {-2.1f, -1.06f, 0.12f}, "a from");
  expect_near3(a.vel, {(1.3f + 2.1f) / 10, (2.6f + 1.06f) / 10, 0.0f}, "a step");
  expect_near3(c.pos, {1.3f, 2.6f, 0.12f}, "c from");
  expect_near3(c.vel, {(-2.1f - 1.3f) / 10, (-1.06f - 2.6f) / 10, 0.0f}, "c step");
}

TEST_F(CardPile, QueriesOfRoomAttackTypeAndAttributes) {
  // Attack types: 5 and 9 Ballistic, 12 Hand; weapons 44 (Hand), 47 and 53
  // (Homing).
  struct Attack {
    Ids stack;
    s32 type;
  };
  // An empty stack and a weapon without a battle card both give 0. In {5, -1, -1, 53} the weapon
  // is found behind two empty entries and gives the same 4 as {5, 53}.
  const Attack attacks[] = {
      {{5, 44}, 2}, {{5, 53}, 4}, {{5, 47}, 2}, {{}, 0}, {{44}, 0}, {{5, -1, -1, 53}, 4}, {{9, 44, 12}, 1},
  };
  for (const Attack &t : attacks) {
    card_rig::lay(*b, {.battle = {t.stack}});
    EXPECT_EQ(CardChkAttackType(st->cards, &b->battle[0]), t.type) << testing::PrintToString(t.stack);
  }

  struct Room {
    const char *what;
    Lay lay;
    s32 card, full;
  };
  // A result of 1 means no room. Battle cards look for a free standby slot, event and situation
  // cards for one of the first four situation entries, so a free fifth entry does not help. A
  // missing card and an id past the table also give 1.
  const Room rooms[] = {
      {"a battle card with the standby area full", {.standby = {{1}, {2}, {3}, {4}}}, 12, 1},
      {"a battle card with a standby slot free", {.standby = {{1}, {}, {3}, {4}}}, 12, 0},
      {"a weapon always has room", {.standby = {{1}, {2}, {3}, {4}}}, 44, 0},
      {"an event card with the situation area full", {.situation = {120, 121, 122, 123}}, 30, 1},
      {"a situation card with a free entry", {.situation = {120, 121, -1, 123}}, 124, 0},
      {"entries past the area do not count", {.situation = {120, 121, 122, 123, -1}}, 124, 1},
      {"no card", {}, CARD_NONE, 1},
      {"a card past the table", {}, 200, 1},
  };
  for (const Room &r : rooms) {
    card_rig::lay(*b, r.lay);
    EXPECT_EQ(CardPlayChkCost(st->cards, b, r.card), r.full) << r.what;
  }

  // Attributes: 0 -> 1, 1 -> 2, 2 -> 8, 3 -> 16, 4 -> 4, 44 -> 0x40; card 6
  // (2) gains a high byte, so its whole word counts as another value.
  card_rig::card(6).unused3 = 1;
  card_rig::lay(*b, {.battle = {{3}, {4}, {44}, {6}}, .standby = {{0}, {1}, {2}, {}}});
  // Card 2 is the one with attribute 8, so leaving it out is what makes the third counter 0.
  b->standby[2].state = CARD_SLOT_E_MARK;  // set this turn: not counted
  b->battle[3].state = CARD_SLOT_E_MARK;   // on the battlefield it counts
  // Started at 9 to show that the function clears the counters itself. Of the seven cards laid six
  // are counted: 3 + 1 + 0 + 1 + 1.
  s32 counts[5] = {9, 9, 9, 9, 9};
  CardCountGeneration(counts, st->cards, b);
  EXPECT_EQ(std::vector<s32>(counts, counts + 5), (std::vector<s32>{3, 1, 0, 1, 1}));
}

}  // namespace

// The card command engine: the pending lists, each command shape run with
// scripted pads through rows built as test doubles, the CPU hand-over and
// the row swap.
#include "game1/cardgame/card_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// What the doubles' effects were run with.
struct Run {
  s32 player, arg, index;
  CursorPick pick;
};
// One list serves the whole process, so it outlives each test; SetUp has to empty it before a test
// counts runs.
std::vector<Run> &runs() {
  static std::vector<Run> r;
  return r;
}
// Copies the pick, so a test can read it after the call that supplied the pointer has returned. An
// effect run without a pick is stored with every field CARD_NONE.
void record(s32 player, CardGameState *, s32 arg, s32 index, const CursorPick *pick) {
  runs().push_back({player, arg, index, pick ? *pick : CursorPick{CARD_NONE, CARD_NONE, CARD_NONE, CARD_NONE}});
}
// Leaves no Run behind: tests of this effect count cards in hand and deck instead. The mask keeps
// the board index at 0 or 1.
void draw(s32 player, CardGameState *st, s32, s32, const CursorPick *) { CardPlayDrawCard(&st->board[player & 1]); }
s32 even(s32, CardGameState *, const CursorPick &p) { return p.card % 2 == 0; }

// Double rows (numbers no card uses here).
constexpr s32 ANNOUNCED = 70, DEFERRED = 71, COUNTED = 74, PICK = 47, ASKED = 56, LIST = 4;

// Within these tests the plain name CardCommand means this fixture, so the engine's pending record
// has to be written ::CardCommand.
class CardCommand : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    // The real table is copied first, so the rows that are not doubled below keep their real
    // contents, and a doubled row keeps every field not set here.
    std::copy(CardCommandRows, CardCommandRows + CARD_COMMAND_NUMBERS, rows);
    CardCommandRow &a = rows[ANNOUNCED];
    a.shape = CardShape::announced;
    a.shows = 60;
    a.effect = record;
    CardCommandRow &d = rows[DEFERRED];
    d.shape = CardShape::deferred;
    // Playing 71 never runs an effect itself; it leaves a pending record for 70, stamped with the
    // phase current at that moment and carrying the caller's arg.
    d.queues = ANNOUNCED;
    d.due = CARD_DUE_NOW;
    d.queueArgs = CARD_QUEUE_ARG;
    CardCommandRow &c = rows[COUNTED];
    c.shape = CardShape::counted;
    c.count = 3;
    c.effect = draw;
    CardCommandRow &p = rows[PICK];
    p.shape = CardShape::pick;
    p.areas = CARD_PICK_OPP_FIELD;
    p.prompt = 10;
    p.accepts = even;
    p.effect = record;
    // The copy must come after row PICK is complete. The two rows then differ only in the extra
    // question before the effect.
    rows[ASKED] = p;
    rows[ASKED].confirm24 = true;
    CardCommandRow &l = rows[LIST];
    l.shape = CardShape::list;
    l.list = CARD_LIST_JUNK;
    l.prompt = 3;
    l.accepts = even;
    l.effect = record;
    l.keepsPosition = true;
    // The counted test edits its row after this call and expects the edit to count, so the engine
    // has to read this array itself, and the array must stay alive until TearDown.
    card_command_rows_for_tests(rows);
    // A phase of CARD_NONE is what marks a record as free. The zeros in the other fields let a
    // test see which ones a queued command really wrote.
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    card_command_new_match();
    runs().clear();
    // Reading the sounds also empties them, so this drops whatever was logged before the test's
    // own steps.
    card_rig::sounds();
  }
  void TearDown() override {
    // A null table brings the real rows back. It has to happen before the fixture, and the rows
    // inside it, are destroyed.
    card_command_rows_for_tests(nullptr);
    card_rig::stop();
  }

  // Presses buttons for exactly one call and releases them afterwards, so a press cannot leak into
  // the next step. Only the pad of the commanding player is touched. A result of 0 means the
  // command is still going, 1 that it has finished.
  s32 play(s32 player, s32 command, u16 pressed = 0, s32 arg = 0, s32 index = CARD_NONE) {
    st->pad[player][CARD_PAD_PRESSED] = pressed;
    const s32 r = CardPlayCommandPlay(player, command, st, arg, index);
    st->pad[player][CARD_PAD_PRESSED] = 0;
    return r;
  }

  CardGameState *st = nullptr;
  CardCommandRow rows[CARD_COMMAND_NUMBERS];
};

TEST_F(CardCommand, PendingRecordsRunPlayerOnesFirstEachToItsEnd) {
  // Fields are phase, command, arg and index. Player 2's record below sits in the second place, so
  // the search has to pass over a free record to find it.
  st->commandWork[0][0] = {6, ANNOUNCED, 10, CARD_NONE};
  st->commandWork[1][1] = {6, ANNOUNCED, 20, 3};
  const s32 due[2] = {CardPlayCommandCheck(6, st->commandWork[0]), CardPlayCommandCheck(6, st->commandWork[1])};
  EXPECT_EQ(due[0] + due[1], 2);
  EXPECT_EQ(CardPlayCommandExecute(6, st), 1);  // player 1's: message 36
  // The running mark is up between the message and the effect, which is what brings the second
  // call back to the same record instead of starting another.
  EXPECT_EQ(st->commandRunning, 1);
  EXPECT_EQ(st->infoNo, 36);
  EXPECT_TRUE(runs().empty());
  EXPECT_EQ(CardPlayCommandExecute(6, st), 1);  // player 1's effect
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].player, 0);
  EXPECT_EQ(runs()[0].arg, 10);
  EXPECT_EQ(st->commandRunning, 0);
  // A finished record keeps its command and is free again.
  const ::CardCommand &done = st->commandWork[0][0];
  EXPECT_EQ(done.phase, CARD_NONE);
  EXPECT_EQ(done.command, ANNOUNCED);
  EXPECT_EQ(done.arg, CARD_NONE);
  EXPECT_EQ(done.index, CARD_NONE);
  // The finished record is the first free one again even though its command still reads 70: the
  // phase alone decides.
  EXPECT_EQ(CPCSearchCommWk(0, st), &st->commandWork[0][0]);
  CardPlayCommandExecute(6, st);
  CardPlayCommandExecute(6, st);
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_EQ(runs()[1].player, 1);
  EXPECT_EQ(runs()[1].arg, 20);
  EXPECT_EQ(runs()[1].index, 3);
  EXPECT_EQ(CardPlayCommandCheck(6, st->commandWork[1]), 0);
}

TEST_F(CardCommand, ARecordQueuedInABattlePhaseIsServedByTheNextBattleStep) {
  // Must be set before the deferred command is played, since the record takes its phase from here.
  st->phase = 5;
  EXPECT_EQ(play(0, DEFERRED, 0, 2), 1);
  EXPECT_EQ(st->commandWork[0][0].phase, 5);
  EXPECT_EQ(st->commandWork[0][0].command, ANNOUNCED);
  EXPECT_EQ(st->commandWork[0][0].arg, 2);
  // The step hands back the phase it was given when that player has nothing due, and 0 while it is
  // serving a record, including the call in which the record finishes.
  EXPECT_EQ(CardPlayCommandBattleExecute(1, 5, st), 5);  // nothing of player 2's
  EXPECT_EQ(CardPlayCommandBattleExecute(0, 5, st), 0);
  EXPECT_EQ(CardPlayCommandBattleExecute(0, 5, st), 0);  // the call it finishes in
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_EQ(CardPlayCommandBattleExecute(0, 5, st), 5);
}

TEST_F(CardCommand, ABattleStepServesADueRecordBeforeItsOwnAttack) {
  CardGameInit(st);
  st->bannerPhase = 0;
  // Card 4 (hand attack) in slot 1 faces card 8 in the opponent's slot 0.
  card_rig::card(4).attackType = CARD_ATTACK_HAND;
  card_rig::card(4).atk = 2;
  card_rig::card(4).interval = 1;
  card_rig::lay(st->board[0], Lay{.battle = {{}, {4}}});
  card_rig::lay(st->board[1], Lay{.deck = {1, 1, 1}, .battle = {{8}}});
  CGPRefreshFieldHP(st);
  // Read after the field's hit points are refreshed, so that the comparisons below see only what
  // the battle steps change.
  const s8 hp = st->board[1].battle[0].entry[0].hp;
  st->phase = 5;
  play(0, DEFERRED, 0, 9);
  auto step = [&] { return CGPBattleSub(0, CARD_ATTACK_HAND, 1, st, &st->board[0], &st->board[1], nullptr); };
  // The first step shows the record's message and the second runs its effect. Both return 1 and
  // leave the defender's hit points alone; the attack gets its turn only in the third.
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(step(), 1);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].arg, 9);
  EXPECT_EQ(st->board[1].battle[0].entry[0].hp, hp);
  EXPECT_EQ(step(), 0);  // now the attack itself
  EXPECT_LT(st->board[1].battle[0].entry[0].hp, hp);
}

TEST_F(CardCommand, TheFortyFirstDeferredCommandIsLostAndSaidSoOnce) {
  st->phase = 6;
  testing::internal::CaptureStderr();
  // Args 0 to 39 fill the list; 40 and 41 find no room, so there are two losses but only one line
  // in the log.
  for (s32 i = 0; i < 42; ++i) play(0, DEFERRED, 0, i);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CardPlayCommandCheck(6, st->commandWork[0]), 40);
  const std::string line = "player 1's pending commands are full: command 70 is lost";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // First and last occurrence at the same position means the line was written exactly once. It
  // names 70, the queued command, not the 71 that was played.
  EXPECT_EQ(log.find(line), log.rfind(line));
  // Each record takes two calls, message and effect, so 40 records need 80. The bound also ends
  // the loop if a record never finishes.
  for (s32 i = 0; i < 80 && CardPlayCommandCheck(6, st->commandWork[0]); ++i) CardPlayCommandExecute(6, st);
  ASSERT_EQ(runs().size(), 40u);
  EXPECT_EQ(runs().front().arg, 0);
  // The last arg being 39 shows that a full list drops the newcomers and keeps the older records
  // in order.
  EXPECT_EQ(runs().back().arg, 39);
}

TEST_F(CardCommand, ARealDeferredRowQueuesItsCommandForItsPhase) {
  card_command_rows_for_tests(nullptr);
  struct Case {
    s32 player, command;
    ::CardCommand want;
  };
  // Each entry gives the player, the command played and the record it must leave. The first one:
  // command 2 queues command 1 for phase 6 with arg 23, although the current phase is 3.
  const Case cases[] = {
      {0, 2, {6, 1, 23, 0}},   {1, 58, {13, 1, 24, 0}}, {0, 11, {5, 12, 0, 0}},
      {1, 60, {12, 61, 0, 0}}, {0, 66, {3, 67, 1, 0}},  {1, 68, {3, 8, CARD_NONE, CARD_NONE}},
  };
  // What a row does not give keeps the free record's value (here 0).
  st->phase = 3;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command);
    for (auto &list : st->commandWork)
      for (::CardCommand &r : list) r = {CARD_NONE, 0, 0, 0};
    // The caller's arg is 7 except for command 66. No expected record contains a 7, so an arg
    // passed on by mistake would show.
    EXPECT_EQ(play(c.player, c.command, 0, c.command == 66 ? 1 : 7), 1);
    const ::CardCommand &r = st->commandWork[c.player][0];
    EXPECT_EQ(r.phase, c.want.phase);
    EXPECT_EQ(r.command, c.want.command);
    EXPECT_EQ(r.arg, c.want.arg);
    EXPECT_EQ(r.index, c.want.index);
    // A deferred command writes only to the list of the player it was played for.
    EXPECT_EQ(st->commandWork[c.player ^ 1][0].phase, CARD_NONE);
  }
}

TEST_F(CardCommand, AnAnnouncedCommandShowsMessage36ForOneCall) {
  EXPECT_EQ(play(1, ANNOUNCED), 0);
  EXPECT_EQ(st->infoNo, 36);
  EXPECT_EQ(st->infoCard, 60);
  EXPECT_EQ(st->infoPlayer, 1);
  EXPECT_TRUE(runs().empty());
  EXPECT_EQ(play(1, ANNOUNCED), 1);
  EXPECT_EQ(runs().size(), 1u);
}

TEST_F(CardCommand, ACountedCommandOfThreeDrawsThreeCardsOneCallApart) {
  card_rig::lay(st->board[0], Lay{.deck = {1, 2, 3, 4, 5}});
  std::vector<s32> hand;
  s32 r = 0, calls = 0;
  // The limit of ten calls turns a command that never finishes into a failed comparison instead of
  // a hang.
  while (!r && calls < 10) {
    r = play(0, COUNTED);
    ++calls;
    hand.push_back(CardPlayHandCnt(&st->board[0]));
  }
  // Hand size after each call: the starting call draws nothing, the next three draw one card each,
  // and a fifth only reports the end.
  EXPECT_EQ(hand, (std::vector<s32>{0, 1, 2, 3, 3}));
  EXPECT_EQ(CardPlayYamaCnt(&st->board[0]), 2);

  // A count of 0 that still runs once, in the starting call or after it;
  // two calls apart.
  struct Case {
    bool at_start;
    u8 apart;
    std::vector<s32> hand;
  };
  const Case cases[] = {{true, 1, {3, 3}}, {false, 1, {2, 3, 3}}, {false, 2, {2, 2, 3, 3}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "at start " << c.at_start << ", apart " << (int)c.apart);
    card_rig::lay(st->board[0], Lay{.hand = {1, 2}, .deck = {3, 4}});
    // Only the case with two calls between units has a count of 1. It goes 2, 2, 3, 3: start,
    // wait, draw, finish. The other two have a count of 0 and draw their card through atLeastOne.
    rows[COUNTED].count = c.apart == 2 ? 1 : 0;
    rows[COUNTED].unitAtStart = c.at_start;
    rows[COUNTED].atLeastOne = true;
    rows[COUNTED].apart = c.apart;
    // The command keeps its progress in the state, so it must go back to 0 before another command
    // can start from its beginning.
    st->subStep = 0;
    std::vector<s32> got;
    for (s32 r = 0, calls = 0; !r && calls < 10; ++calls) {
      r = play(0, COUNTED);
      got.push_back(CardPlayHandCnt(&st->board[0]));
    }
    EXPECT_EQ(got, c.hand);
  }
}

TEST_F(CardCommand, ACursorPickActivatesTheFilteredCellsAndRefusesAnEmptyOne) {
  // The opponent's standby 2 and 3, battlefield 4 and 5: the even ones count.
  card_rig::lay(st->board[1], Lay{.battle = {{4}, {5}}, .standby = {{2}, {3}}});
  EXPECT_EQ(play(0, PICK), 0);
  EXPECT_EQ(st->permMess, PermMessTbl[10]);
  std::vector<std::pair<s32, s32>> active;
  // Walks every slot of all ten areas, not just the expected ones, so a cell marked anywhere else
  // would fail the test too.
  for (s32 area = 0; area < 10; ++area)
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      if (card_mark_at(st, {(s16)area, (s16)i, CARD_NONE, CARD_NONE}) == 1) active.push_back({area, i});
  EXPECT_EQ(active, (std::vector<std::pair<s32, s32>>{{CARD_AREA_STANDBY_2P, 0}, {CARD_AREA_BATTLE_2P, 0}}));

  // An empty cell, then a card the filter refuses, then cancel: still waiting.
  card_rig::sounds();
  CGPSetCursor(st, CARD_AREA_STANDBY_2P, 2);
  EXPECT_EQ(play(0, PICK, CARD_PAD_CIRCLE), 0);
  CGPSetCursor(st, CARD_AREA_BATTLE_2P, 1);
  EXPECT_EQ(play(0, PICK, CARD_PAD_CIRCLE), 0);
  // This row gives the player no way out: cancel sounds like a refusal and the pick goes on
  // waiting.
  EXPECT_EQ(play(0, PICK, CARD_PAD_CROSS), 0);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{CARD_SE_REFUSED, CARD_SE_REFUSED, CARD_SE_REFUSED}));
  EXPECT_TRUE(runs().empty());

  CGPSetCursor(st, CARD_AREA_BATTLE_2P, 0);
  EXPECT_EQ(play(0, PICK, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{CARD_SE_CONFIRM}));
  // The accepting press only sounds and stores the choice; the effect runs in the following call,
  // with no button needed. The marks are gone by then.
  EXPECT_EQ(play(0, PICK), 1);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].pick.area, CARD_AREA_BATTLE_2P);
  EXPECT_EQ(runs()[0].pick.card, 4);
  EXPECT_EQ(card_mark_at(st, {CARD_AREA_STANDBY_2P, 0, CARD_NONE, CARD_NONE}), 0);
}

TEST_F(CardCommand, AConfirmedPickAsksAgainAndAStaleCellDoesNothing) {
  card_rig::lay(st->board[1], Lay{.battle = {{4}}});
  play(0, ASKED);
  CGPSetCursor(st, CARD_AREA_BATTLE_2P, 0);
  // The first circle picks the cell and opens the question. Cross returns to the cursor at step 1,
  // so choosing and answering each need a circle again before the last call runs the effect.
  EXPECT_EQ(play(0, ASKED, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(play(0, ASKED, CARD_PAD_CROSS), 0);  // back to the cursor
  EXPECT_EQ(st->subStep, 1);
  EXPECT_EQ(play(0, ASKED, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(play(0, ASKED, CARD_PAD_CIRCLE), 0);
  EXPECT_EQ(play(0, ASKED), 1);
  EXPECT_EQ(runs().size(), 1u);

  // Chosen, then the card leaves before the answer.
  runs().clear();
  st->subStep = 0;
  play(0, ASKED, 0, 1);
  CGPSetCursor(st, CARD_AREA_BATTLE_2P, 0);
  play(0, ASKED, CARD_PAD_CIRCLE, 1);
  // Card 6 is even as well, so the filter alone would let it through. The command has to notice
  // that the cell no longer holds the chosen card 4; it then finishes without running its effect.
  st->board[1].battle[0].entry[0].card = 6;
  EXPECT_EQ(play(0, ASKED, CARD_PAD_CIRCLE, 1), 1);
  EXPECT_TRUE(runs().empty());
}

TEST_F(CardCommand, AJunkListMovesClampedAndTakesOnlyWhatItsFilterAllows) {
  card_rig::lay(st->board[0], Lay{.junk = {1, 3, 4}});
  EXPECT_EQ(play(0, LIST), 0);
  EXPECT_EQ(play(0, LIST, CARD_PAD_LEFT), 0);  // already first: silent
  EXPECT_EQ(play(0, LIST, CARD_PAD_RIGHT), 0);
  EXPECT_EQ(play(0, LIST, CARD_PAD_CIRCLE), 0);  // card 3: refused
  EXPECT_EQ(play(0, LIST, CARD_PAD_RIGHT), 0);
  EXPECT_EQ(play(0, LIST, CARD_PAD_RIGHT), 0);  // already last: silent
  // Six presses give only three sounds: the move to card 3, its refusal, and the move to card 4.
  // Pushing against either end is silent.
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{CARD_SE_CURSOR, CARD_SE_REFUSED, CARD_SE_CURSOR}));
  // Unlike the cursor pick, a list runs its effect in the same call as the accepting press.
  EXPECT_EQ(play(0, LIST, CARD_PAD_CIRCLE), 1);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].pick.index, 2);
  EXPECT_EQ(runs()[0].pick.card, 4);
  // The next use starts where this one ended.
  st->subStep = 0;
  play(0, LIST);
  EXPECT_EQ(play(0, LIST, CARD_PAD_CIRCLE), 1);
  EXPECT_EQ(runs().back().pick.index, 2);
}

TEST_F(CardCommand, ACpuChooserNeverSeesACursor) {
  card_command_rows_for_tests(nullptr);
  st->flags |= CARD_FLAG_2P_CPU;
  // 14: player 2 picks for itself; 8: player 2 picks for player 1.
  for (const auto &[player, command] : {std::pair{1, 14}, std::pair{0, 8}, std::pair{1, 61}}) {
    SCOPED_TRACE(command);
    card_rig::lay(st->board[1], Lay{.battle = {{4}}, .standby = {{2}}});
    card_rig::lay(st->board[0], Lay{.battle = {{4}}, .standby = {{2}}});
    st->subStep = 0;
    // The cursor and the message are reset by hand in each round, so the checks below cannot trip
    // over something the previous round left behind.
    CardCursorPassive(&st->cursor);
    st->permMess = nullptr;
    EXPECT_EQ(play(player, command), 0) << "the CPU's message first";
    EXPECT_EQ(play(player, command), 1);
    EXPECT_EQ(st->permMess, nullptr);
    for (u8 m : st->cursor.marks) EXPECT_EQ(m, 0);
  }
  // A human chooser gets the cursor.
  st->flags &= (u16)~CARD_FLAG_2P_CPU;
  st->subStep = 0;
  EXPECT_EQ(play(1, 14), 0);
  EXPECT_EQ(st->permMess, PermMessTbl[10]);
  EXPECT_EQ(card_mark_at(st, {CARD_AREA_BATTLE_1P, 0, CARD_NONE, CARD_NONE}), 1);
}

TEST_F(CardCommand, TheOpponentChoosesForCommand8AndMayGiveUp) {
  card_command_rows_for_tests(nullptr);
  card_rig::lay(st->board[0], Lay{.standby = {{0}, {2}}});
  EXPECT_EQ(play(0, 8), 0);
  EXPECT_EQ(st->infoPlayer, 1);
  EXPECT_EQ(st->infoNo, 36);
  EXPECT_EQ(st->infoCard, 38);
  EXPECT_EQ(card_mark_at(st, {CARD_AREA_STANDBY_1P, 0, CARD_NONE, CARD_NONE}), 0);  // card 0 is never offered
  EXPECT_EQ(card_mark_at(st, {CARD_AREA_STANDBY_1P, 1, CARD_NONE, CARD_NONE}), 1);
  card_rig::sounds();
  CGPSetCursor(st, CARD_AREA_STANDBY_1P, 1);
  EXPECT_EQ(play(0, 8, CARD_PAD_CIRCLE), 0);  // player 1's pad counts for nothing
  EXPECT_EQ(st->subStep, 1);
  // Written directly because play() presses the commanding player's pad, while here the opponent
  // is choosing. Square gives up the choice and ends the command.
  st->pad[1][CARD_PAD_PRESSED] = CARD_PAD_SQUARE;
  EXPECT_EQ(CardPlayCommandPlay(0, 8, st, 0, CARD_NONE), 1);
  st->pad[1][CARD_PAD_PRESSED] = 0;
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{CARD_SE_CANCEL}));
}

TEST_F(CardCommand, CommandsWithoutAnEffectAndUnknownNumbersFinishAtOnce) {
  card_command_rows_for_tests(nullptr);
  testing::internal::CaptureStderr();
  // The numbers outside the table must also return 1, so that a caller waiting for the end is not
  // held up by them.
  for (s32 command : {0, 5, 6, 19, 54, 9, 81, -1, 300}) {
    st->subStep = 0;
    EXPECT_EQ(play(0, command), 1) << command;
  }
  const std::string log = testing::internal::GetCapturedStderr();
  const std::string line = "card command 81 does not exist";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // 81, -1 and 300 are all played, yet the log may hold a single such line: only the first, for
  // 81, is written.
  EXPECT_EQ(log.find("does not exist"), log.rfind("does not exist"));
}

TEST_F(CardCommand, CardsStartTheirCommandsByIdAndOnlyInsideTheTable) {
  // The lookup goes through the table in the state, so it has to be set before any card is looked
  // up.
  st->commandTable = CardCommandPlay;
  // Card 119 is the last one with an entry. 120 and beyond, like -1, give 0, and command 0
  // finishes at once.
  const std::pair<s32, s32> cases[] = {{23, 2}, {24, 58}, {82, 19}, {101, 38}, {102, 40}, {119, 57},
                                       {0, 0},  {120, 0}, {-1, 0},  {150, 0},  {32767, 0}};
  for (const auto &[card, command] : cases) EXPECT_EQ(card_command_of(st, card), command) << card;
}

TEST_F(CardCommand, ASwappedRowTakesItsNewSlotsPlace) {
  CardSlot a{}, b{};
  a.state = CARD_SLOT_DOWN;
  a.anim = 3;
  a.wait = 2;
  a.waitReload = 4;
  // Source and destination get different values in the fields that must stay behind, so a wrongly
  // copied prevState, doubling or position would be seen.
  a.prevState = 9;
  // In this order 1 is the attack bonus, the 7s cover the hit points and 11 is the card, matching
  // the checks below.
  a.entry[0] = {1, 2, 3, 7, 7, 0, 11, 0};
  a.entry[1] = {5, 0, 0, 2, 2, 0, 44, 0};
  a.pos[0] = 1.0f;
  b.prevState = 1;
  b.entry[0].doubling = 6;
  b.pos[0] = -1.0f;
  // The destination comes first. It takes over the state, timers, cards, hit points and attack
  // bonuses of the second row, but keeps its own prevState, doubling and position.
  CPCPSwapDSBATTLE(&b, &a);
  EXPECT_EQ(b.state, CARD_SLOT_DOWN);
  EXPECT_EQ(b.anim, 3);
  EXPECT_EQ(b.wait, 2);
  EXPECT_EQ(b.waitReload, 4);
  EXPECT_EQ(b.prevState, 1);
  EXPECT_EQ(b.entry[0].card, 11);
  EXPECT_EQ(b.entry[0].hp, 7);
  EXPECT_EQ(b.entry[0].atkBonus, 1);
  EXPECT_EQ(b.entry[0].doubling, 6);
  EXPECT_EQ(b.entry[1].card, 44);
  EXPECT_EQ(b.entry[1].atkBonus, 5);
  EXPECT_FLOAT_EQ(b.pos[0], -1.0f);
}

}  // namespace

// A card game's set-up and frame: the phase sequence, the pauses, the end
// of the game, the end-of-phase confirmation and the hands shown.
#include "game1/cardgame/card_turn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_help.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

using card_rig::Lay;

// Effects queued since the last call, front-end ones as their number and
// the card effects with slot 2 in the high half; the batch is emptied.
std::vector<s32> heard() {
  std::vector<s32> out;
  for (s32 i = 0; i < SoundWork.packet_count; ++i) {
    const u32 id = SoundWork.packet[i].word[0];
    if (id >> 16 == zt::SYSTEM_SOUND_BANK) out.push_back((s32)(id & 0xFFFF));
    if (id >> 16 == card_rig::CARD_BANK) out.push_back(2 << 16 | (s32)(id & 0xFFFF));
  }
  SoundWork.packet_count = 0;
  return out;
}

class CardTurn : public testing::Test {
 protected:
  void SetUp() override {
    st = &card_rig::rules();
    CardGameInit(st);
    deal();
    card_rig::sounds();
    card_rig::card_sounds();
  }
  void TearDown() override { card_rig::stop(); }

  void deal() {
    card_rig::lay(st->board[0], {.hand = {1, 2}, .deck = {3, 4, 5}});
    card_rig::lay(st->board[1], {.hand = {6, 7}, .deck = {8, 9, 10}});
  }
  // One game frame with the players' pads pressing these buttons.
  s32 frame(u16 pad1 = 0, u16 pad2 = 0) {
    card_rig::next_frame();
    for (s32 w = 0; w < 4; ++w) {
      st->pad[0][w] = pad1;
      st->pad[1][w] = pad2;
    }
    return CardGameProc(0, nullptr, st, 0);
  }
  // Past the banner of the current phase.
  void no_banner() {
    st->bannerPhase = 0;
    st->bannerTimer = 0;
  }

  CardGameState *st = nullptr;
};

TEST_F(CardTurn, SetUpStartsAtPlayerOnesDrawPhaseWithItsBanner) {
  st->turn = 4;
  st->phase = 9;
  st->step = st->subStep = st->cpuStep = 3;
  st->gameState = 6;
  st->infoMode = CARD_INFO_CARD;
  st->infoCard = 20;
  st->commandWork[1][39] = {5, 6, 7, 8};
  st->effects[63].kind = 4;
  st->cursor.marks[3] = 2;
  st->view.viewSide = 1;
  for (CardBackdrop &b : st->backdrop) b.shown = 1;
  st->pad[0][CARD_PAD_HELD] = CARD_PAD_TRIANGLE;
  CardGameInit(st);
  EXPECT_EQ(st->flags, CARD_FLAG_REVEAL) << "pad-1 triangle held: both hands shown";
  EXPECT_EQ(card_hidden_hands(st), 0);
  EXPECT_EQ(st->turn, 0);
  EXPECT_EQ(st->phase, 0);
  EXPECT_EQ(st->step + st->subStep + st->cpuStep + st->gameState, 0);
  EXPECT_EQ(st->bannerPhase, 1);
  EXPECT_EQ(st->bannerTimer, 45);
  EXPECT_EQ(st->infoMode, 0);
  EXPECT_EQ(st->infoCard, -1);
  EXPECT_EQ(st->commandWork[1][39].phase, -1);
  EXPECT_EQ(st->effects[63].kind, 0);
  EXPECT_EQ(st->cursor.marks[3], 0);
  EXPECT_EQ(st->view.viewSide, 0);
  EXPECT_FLOAT_EQ(st->view.depthOffset, -0.9f);
  EXPECT_EQ(st->helpPage, 33);
  EXPECT_EQ(st->operationMess, OLMessTbl[0]);
  for (s32 i = 0; i < CARD_BACKDROPS; ++i)
    EXPECT_EQ(st->backdrop[i].shown, (i >= 4 && i <= 7) || i == 15) << i;
  st->pad[0][CARD_PAD_HELD] = 0;
  CardGameInit(st);
  EXPECT_EQ(st->flags, 0);
}

TEST_F(CardTurn, SetUpReadsTheMatchFilesToTheirAddressesAndZeroesAFailedOne) {
  zt::CardFiles files;
  files.dat = card_rig::rules_cards();
  files.extra = {{"carddata/game/E_L.lex", std::string(0x300, 'e')},
                 {"carddata/effect/atac_d.bin", std::string(64, 'd')},
                 {"carddata/game/victory1.lex", std::string(0x600, 'v')}};  // larger than its 0x510 room
  card_rig::stop();
  card_rig::start(card_rig::image(files));
  st = &proc_0;
  memset((void *)(uintptr_t)0x1950000, 0x55, 0x600);
  memset((void *)(uintptr_t)0x1900400, 0x55, 0x20);
  CardGameInit(st);
  EXPECT_EQ(card_match_file("game\\E_L.lex"), 0x1900000u);
  EXPECT_EQ(card_match_file("effect\\atac_d.bin"), 0x1c04000u);
  EXPECT_EQ(card_match_file("game\\victory.bin"), 0x1952d90u);
  EXPECT_EQ(std::string((const char *)(uintptr_t)0x1900000, 0x300), std::string(0x300, 'e'));
  EXPECT_EQ(std::string((const char *)(uintptr_t)0x1c04000, 64), std::string(64, 'd'));
  EXPECT_EQ(std::string((const char *)(uintptr_t)0x1950000, 16), std::string(16, '\0')) << "refused: too large";
  EXPECT_EQ(std::string((const char *)(uintptr_t)0x1900400, 16), std::string(16, '\0')) << "missing";
  EXPECT_EQ(*(const u8 *)(uintptr_t)0x1950520, 0x55) << "nothing spilled into the next file";
}

TEST_F(CardTurn, NextTurnSubAdvancesThePhaseWithItsSound) {
  struct Case {
    u16 from;
    u16 to;
    u16 turn;
    std::vector<s32> sounds;
  };
  const Case cases[] = {
      {13, 0, 3, {CARD_SE_TURN}},
      {6, 7, 2, {CARD_SE_TURN}},
      {0, 1, 2, {CARD_SE_PHASE}},
      {4, 5, 2, {CARD_SE_PHASE}},
      {12, 13, 2, {CARD_SE_PHASE}},
  };
  for (const Case &c : cases) {
    st->turn = 2;
    st->phase = c.from;
    st->step = st->subStep = st->cpuStep = 9;
    st->cpuCount = 9;
    st->plateState = 4;
    st->matSpinDir = 1;
    st->cursor.marks[0] = 1;
    st->cursor.junkBrowse[1] = CARD_JUNK_BROWSING;
    st->view.depthOffset = 0;
    CGPNextTurnSub(st);
    EXPECT_EQ(st->phase, c.to) << c.from;
    EXPECT_EQ(st->turn, c.turn) << c.from;
    EXPECT_EQ(heard(), c.sounds) << c.from;
    EXPECT_EQ(st->bannerPhase, c.to + 1);
    EXPECT_EQ(st->bannerTimer, 45);
    EXPECT_EQ(st->step + st->subStep + st->cpuStep + st->cpuCount + st->plateState, 0) << c.from;
    EXPECT_EQ(st->matSpinDir, 0);
    EXPECT_EQ(st->cursor.marks[0], 0);
    EXPECT_EQ(st->cursor.junkBrowse[1], 0);
    EXPECT_FLOAT_EQ(st->view.depthOffset, -0.9f);
    EXPECT_EQ(st->operationMess, OLMessTbl[c.to]);
    EXPECT_EQ(st->titleMess, CardPlayTMessList[c.to + 1]);
    EXPECT_EQ(st->helpPage, HelpPageList[c.to]);
  }
}

TEST_F(CardTurn, PhaseLockAllowsTheHumanToEndOnlyItsOpenPhases) {
  struct Case {
    u16 phase, step, flags;
    s32 want;
  };
  const Case cases[] = {
      {1, 0, 0, 1},  {1, 0, CARD_FLAG_1P_CPU, 0}, {8, 5, 0, 1}, {8, 0, CARD_FLAG_2P_CPU, 0},
      {3, 2, 0, 1},  {3, 3, 0, 0},                {2, 0, CARD_FLAG_1P_CPU, 0}, {11, 0, 0, 1},
      {4, 2, 0, 1},  {9, 3, 0, 0},                {10, 0, CARD_FLAG_2P_CPU, 0},
      {0, 0, 0, 0},  {5, 0, 0, 0},                {6, 0, 0, 0}, {12, 0, 0, 0}, {14, 0, CARD_FLAG_1P_CPU, 1},
  };
  for (const Case &c : cases) {
    st->phase = c.phase;
    st->step = c.step;
    st->flags = c.flags;
    EXPECT_EQ(CGPChkFaseLock(st), c.want) << c.phase << "/" << c.step;
  }
}

TEST_F(CardTurn, EveryPhaseChangeShowsItsBannerFor45FramesDuringWhichNothingRuns) {
  for (int i = 0; i < 45; ++i) {
    EXPECT_EQ(frame(), 0);
    ASSERT_EQ(st->phase, 0) << "frame " << i;
  }
  EXPECT_EQ(st->bannerPhase, 0);
  frame();
  EXPECT_EQ(st->step, 1) << "the draw phase ran";
  EXPECT_EQ(st->bannerPhase, 22) << "and put up its own banner";
  st->titleMess = CardPlayTMessList[2];
  for (int i = 0; i < 45; ++i) frame(CARD_PAD_SQUARE);
  EXPECT_EQ(st->step, 1);
  EXPECT_EQ(st->gameState, 0) << "no press counts during the banner";
  EXPECT_EQ(st->titleMess, nullptr) << "the title goes with the banner";
}

TEST_F(CardTurn, AnInformationMessageHoldsTheGameUntilAFaceButtonOfItsPlayer) {
  no_banner();
  CGPSetErrorMessPlus(1, st, 21, 20);
  for (u16 b : {CARD_PAD_UP, CARD_PAD_START}) frame(0, b);
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->infoMode, CARD_INFO_CARD) << "player 1's buttons do not answer player 2's message";
  EXPECT_EQ(st->phase, 0);
  card_rig::sounds();
  frame(0, CARD_PAD_CROSS);
  EXPECT_EQ(st->infoMode, 0);
  EXPECT_EQ(st->flags & CARD_FLAG_CARD_MESSAGE, 0);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{1});
  EXPECT_EQ(st->step, 0) << "nothing else in the answering frame";
  frame();
  EXPECT_EQ(st->step, 1) << "the draw phase runs on";
}

TEST_F(CardTurn, EndingPlayerOnesSetPhaseAtStep3IsRefused) {
  no_banner();
  st->phase = 3;
  st->step = 3;
  frame(CARD_PAD_SQUARE);
  const std::vector<s32> heard = card_rig::sounds();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], 5);
  EXPECT_NE(st->gameState, CARD_GAME_CONFIRM_END);
}

TEST_F(CardTurn, ConfirmingTheEndOfAPhase) {
  no_banner();
  st->phase = 9;
  st->gameState = CARD_GAME_CONFIRM_END;
  frame(CARD_PAD_CIRCLE);
  EXPECT_EQ(st->gameState, CARD_GAME_CONFIRM_END) << "player 1 does not answer in player 2's phase";
  frame(CARD_PAD_CIRCLE, CARD_PAD_CROSS);
  EXPECT_EQ(st->gameState, 0);
  EXPECT_EQ(st->phase, 9);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{2});
  st->gameState = CARD_GAME_CONFIRM_END;
  frame(0, CARD_PAD_CIRCLE);
  EXPECT_EQ(st->gameState, 0);
  EXPECT_EQ(st->phase, 10);
  EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{1, CARD_SE_PHASE}));
}

TEST_F(CardTurn, SituationCardsKeepAMovePhaseGoingWhileCardsCouldComeForward) {
  struct Case {
    const char *what;
    Lay own, other;
    bool blocked;
    s16 card;
  };
  // Card 14: attribute 16 battle card; 4 a Zovuru (4 mod 5 = 4); 1 has typeFlags 2.
  const Case cases[] = {
      {"146 with a free battlefield and a standby card", {.standby = {{10}}}, {.situation = {146}}, true, 146},
      {"146 with a full battlefield", {.battle = {{11}, {12}, {13}, {14}}, .standby = {{10}}}, {.situation = {146}},
       false, -1},
      {"146 with an empty standby area", {}, {.situation = {146}}, false, -1},
      {"145 with a Zovuru card waiting", {.situation = {145}, .standby = {{4}}}, {}, true, 145},
      {"145 with no Zovuru card", {.situation = {145}, .standby = {{10}}}, {}, false, -1},
      {"147 with a type-2 battle card waiting", {.standby = {{1}}}, {.situation = {-1, 147}}, true, 147},
      {"147 with another card", {.standby = {{3}}}, {.situation = {-1, 147}}, false, -1},
      {"146 past the situation area", {.standby = {{10}}}, {.situation = {-1, -1, -1, -1, 146}}, false, -1},
  };
  for (const Case &c : cases) {
    card_rig::lay(st->board[0], c.own);
    card_rig::lay(st->board[1], c.other);
    st->board[0].deck[0] = st->board[1].deck[0] = 30;
    no_banner();
    st->infoMode = 0;
    st->phase = 1;
    st->gameState = CARD_GAME_CONFIRM_END;
    card_rig::sounds();
    frame(CARD_PAD_CIRCLE);
    EXPECT_EQ(st->gameState, 0) << c.what;
    if (c.blocked) {
      EXPECT_EQ(st->phase, 1) << c.what << ": the Move phase goes on";
      EXPECT_EQ(st->infoMode, CARD_INFO_CARD) << c.what;
      EXPECT_EQ(st->infoNo, 14) << c.what;
      EXPECT_EQ(st->infoCard, c.card) << c.what;
      EXPECT_EQ(card_rig::sounds(), (std::vector<s32>{1, 5})) << c.what;
    } else {
      EXPECT_EQ(st->phase, 2) << c.what;
      EXPECT_EQ(st->infoMode, 0) << c.what;
    }
  }
}

TEST_F(CardTurn, AnEmptyDeckEndsTheGame) {
  struct Case {
    const char *what;
    u16 phase;
    bool empty1, empty2;
    u16 state;
    s32 result;
  };
  const Case cases[] = {
      {"both decks empty in one frame: player 1 wins", 2, true, true, CARD_GAME_2P_DECK_OUT, 1},
      {"player 1's deck empty", 3, true, false, CARD_GAME_1P_DECK_OUT, 2},
      {"player 2's deck emptied in a Battle phase", 5, false, true, CARD_GAME_2P_DECK_OUT, 1},
      {"player 1's deck emptied in player 2's Battle phase", 12, true, false, CARD_GAME_1P_DECK_OUT, 2},
  };
  for (const Case &c : cases) {
    deal();
    no_banner();
    st->gameState = 0;
    st->phase = c.phase;
    st->subStep = 4;
    if (c.empty1) memset(st->board[0].deck, 0xFF, sizeof st->board[0].deck);
    if (c.empty2) memset(st->board[1].deck, 0xFF, sizeof st->board[1].deck);
    EXPECT_EQ(frame(), c.result) << c.what;
    EXPECT_EQ(st->gameState, c.state) << c.what;
    EXPECT_EQ(st->phase, c.phase) << c.what << ": the game ends that frame";
    EXPECT_EQ(st->subStep, 1) << c.what << ": the banner has begun";
    EXPECT_EQ(frame(), c.result) << c.what << ": and stays over";
  }
}

TEST_F(CardTurn, TheMenuAndTheMatTurn) {
  no_banner();
  st->phase = 14;  // no phase runs; player 2's pad acts
  frame(0, CARD_PAD_START);
  EXPECT_EQ(st->gameState, CARD_GAME_MENU);
  EXPECT_EQ(st->helpPlayer, 1);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(st->gameState, CARD_GAME_MENU) << "player 1's pad is not the menu's";
  frame(0, CARD_PAD_CROSS);
  EXPECT_EQ(st->gameState, 0) << "the menu closed";
  // The mat turns toward player 2 over 20 frames, then the pads are mirrored.
  frame(0, CARD_PAD_L2);
  EXPECT_EQ(st->view.viewSide, 1);
  for (int i = 0; i < 19; ++i) frame();
  EXPECT_EQ(st->view.turnFrames, 0);
  EXPECT_FLOAT_EQ(st->view.turnAngle, 3.14159265f);
  frame(CARD_PAD_UP | CARD_PAD_LEFT | CARD_PAD_CIRCLE);
  EXPECT_EQ(st->pad[0][CARD_PAD_HELD], CARD_PAD_DOWN | CARD_PAD_RIGHT | CARD_PAD_CIRCLE);
  EXPECT_EQ(st->pad[0][CARD_PAD_PRESSED2], CARD_PAD_UP | CARD_PAD_LEFT | CARD_PAD_CIRCLE) << "the fourth word as read";
  st->phase = 5;
  st->bannerPhase = 6;  // the Battle phase itself does not run
  st->bannerTimer = 10;
  card_rig::sounds();
  frame(CARD_PAD_L2);
  EXPECT_EQ(st->view.viewSide, 1) << "not in a Battle phase";
  EXPECT_EQ(card_rig::sounds().front(), 5);
}

TEST_F(CardTurn, HandsAreShownFaceDownByPhase) {
  st->flags = 0;
  for (u16 ph = 0; ph < 14; ++ph) {
    st->phase = ph;
    st->step = 0;
    const bool p2_down = ph <= 3 || ph == 5 || ph == 6 || ph == 11;
    const bool p1_down = ph == 4 || (ph >= 7 && ph <= 10) || ph == 12 || ph == 13;
    EXPECT_EQ(card_hidden_hands(st), (p1_down ? 1 : 0) | (p2_down ? 2 : 0)) << ph;
  }
  st->phase = 2;
  st->step = 10;
  EXPECT_EQ(card_hidden_hands(st), 3) << "player 1's own hand hidden once its event exchange runs";
  st->phase = 7;
  st->step = 0;
  st->flags = CARD_FLAG_2P_CPU;
  EXPECT_EQ(card_hidden_hands(st), 3) << "a CPU hand is never shown";
  st->flags = CARD_FLAG_REVEAL | CARD_FLAG_2P_CPU;
  EXPECT_EQ(card_hidden_hands(st), 0);
  st->flags = 0;
  st->board[1].situation[2] = 121;
  st->phase = 0;
  EXPECT_EQ(card_hidden_hands(st), 0) << "card 121 shows both";
}

TEST_F(CardTurn, AGameOfTwoCpuPlayersRunsThroughThreeTurns) {
  const std::vector<s16> deck = {3, 4, 5, 8, 10, 11, 12, 13, 14, 15};
  card_rig::lay(st->board[0], {.hand = {1, 2}, .deck = deck});
  card_rig::lay(st->board[1], {.hand = {6, 7}, .deck = deck});
  st->flags = CARD_FLAG_1P_CPU | CARD_FLAG_2P_CPU;
  std::vector<u16> phases = {st->phase};
  for (int f = 0; f < 6000 && st->turn < 3; ++f) {
    const u16 before = st->phase;
    frame();
    if (st->phase != before) {
      phases.push_back(st->phase);
      EXPECT_EQ(st->step + st->subStep + st->cpuStep + st->cpuCount, 0) << "phase " << st->phase;
    }
  }
  std::vector<u16> want;
  for (int t = 0; t < 3; ++t)
    for (u16 p = 0; p < 14; ++p) want.push_back(p);
  want.push_back(0);
  EXPECT_EQ(phases, want);
  EXPECT_EQ(st->turn, 3);
  EXPECT_EQ(st->gameState, 0);
  EXPECT_EQ(CardPlayHandCnt(&st->board[0]), 5) << "one draw a turn";
  EXPECT_EQ(CardPlayHandCnt(&st->board[1]), 5);
}

}  // namespace

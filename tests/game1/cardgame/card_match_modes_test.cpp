// The front end's match modes on the fixture card files and CPU decks:
// the opponent pool and the tournament's drawing from a seeded generator,
// the prizes with the party's counters read before and after, the music
// of each round, the quit prompts, the two-player battle's pads and whole
// matches played through the front end with pad scripts.
#include "game1/cardgame/card_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "game1/engine/flags.h"
#include "game1/world/items.h"
#include "support/capture.h"
#include "support/sound_fixture.h"
#include "tests/game1/cardgame/card_match_rig.h"
#include "tests/game1/cardgame/card_rig.h"

namespace {

constexpr u16 FLAG_301 = CARD_POOL_FLAG_MIDDLE, FLAG_390 = CARD_POOL_FLAG_LARGE;

std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// The CPU decks: seven cards each, so a CPU side runs out of cards in its
// second turn.
const std::vector<uint8_t> CPU_IDS = {40, 41, 42, 43, 44, 45, 46};

class CardModes : public testing::Test {
 protected:
  void SetUp() override { boot(); }
  void TearDown() override { card_rig::stop(); }

  // Start-up on the fixture files with a used save: deck 1 holds cards
  // 0-15, deck 2 cards 0-6; then the title.
  void boot(bool cpu_decks = true) {
    zt::CardFiles files;
    files.dat = card_rig::rules_cards();
    if (cpu_decks) files.extra.push_back({zt::CARD_CPU_DECK_PATH, zt::card_cpu_deck_file(CPU_IDS)});
    files.extra.push_back({"holvard/snd/smd/BATTLE2.SWD", bytes(zt::sound_fixture_bank())});
    files.extra.push_back({"holvard/snd/smd/BATTLE2.SMD", bytes(zt::sound_fixture_sequence(12))});
    card_rig::start(card_rig::image(files));
    memset(evtBox, 0, sizeof evtBox);
    memset(accBox, 0, sizeof accBox);
    st = &proc_0;
    CardSaveArea &a = *card_save_area();
    a.cardFlags = CARD_FLAG_INITIALISED | CARD_FLAG_LETTERING;
    for (CardDeckSlot &s : a.slot) memset(s.ids, 0xFF, sizeof s.ids);
    for (u8 i = 0; i < 16; ++i) a.slot[0].ids[i] = i;
    for (u8 i = 0; i < 7; ++i) a.slot[1].ids[i] = i;
    for (CardDeckSlot &s : a.slot) s.check = card_deck_check(s.ids);
    ASSERT_EQ(CardMainInit(st), 1);
    card_rig::to_title(st);
    card_rig::sounds();
  }

  // One front-end frame with pad 0 and pad 1 pressing their buttons.
  void frame(u16 pad0 = 0, u16 pad1 = 0) {
    card_rig::next_frame();
    card_rig::press(pad0, 0);
    card_rig::press(pad1, 1);
    CardMainProc(st);
    card_rig::press(0, 0);
    card_rig::press(0, 1);
    ++frames;
  }
  // Frames pressing `buttons` on pad 0 until `done` holds (at most `cap`).
  bool press_until(u16 buttons, const std::function<bool()> &done, int cap = 400) {
    for (int i = 0; i < cap; ++i) {
      if (done()) return true;
      frame(buttons);
    }
    return done();
  }
  bool idle_until(const std::function<bool()> &done, int cap = 400) { return press_until(0, done, cap); }
  // Whether player p's Adjust phase waits for the card to discard.
  bool discarding(s32 p) const {
    return st->phase == (p ? 13 : 6) && st->step >= 3 && st->gameState == CARD_GAME_PLAYING && !st->infoMode;
  }
  bool at(u16 mode, u16 step) const { return st->gameMode == mode && st->modeStep == step; }
  bool on_title() const { return st->gameMode == CARD_MODE_TITLE && !st->fadeFrames; }

  // From the title: Game, `down` rows, confirm; then the deck choice.
  void enter(u16 mode) {
    const int down = mode == CARD_MODE_EXHIBITION ? 0 : mode == CARD_MODE_TOURNAMENT ? 1 : 2;
    frame(CARD_PAD_CIRCLE);
    for (int k = 0; k < down; ++k) frame(CARD_PAD_DOWN);
    frame(CARD_PAD_CIRCLE);
    ASSERT_EQ(st->gameMode, mode);
    const u16 choice = mode == CARD_MODE_2P ? 1 : 2;
    ASSERT_TRUE(idle_until([&] { return at(mode, choice) && !st->fadeFrames; }));
  }
  // Deck slot `slot` (1-5) chosen and accepted on pad 0.
  void slot(int n) {
    for (int k = 1; k < n; ++k) frame(CARD_PAD_DOWN);
    frame(CARD_PAD_CIRCLE);
    frame(CARD_PAD_CIRCLE);
  }
  // The match of the current round decided: `won` empties the CPU's deck,
  // else player 1's; frames until the mode leaves the match step.
  void decide(bool won) {
    const u16 mode = st->gameMode, step = mode == CARD_MODE_2P ? 4 : 6;
    ASSERT_TRUE(idle_until([&] { return at(mode, step); }));
    for (s16 &c : st->board[won ? 1 : 0].deck) c = CARD_NONE;
    ASSERT_TRUE(idle_until([&] { return !at(mode, step); }));
  }
  // The result left with ○ once it may be.
  void leave_result() {
    const u16 step = st->modeStep;
    ASSERT_TRUE(press_until(CARD_PAD_CIRCLE, [&] { return st->modeStep != step; }));
  }

  struct Counters {
    s32 pack821, pack822, accessory, promo, bonusBit;
  };
  Counters counters() const {
    return {dataEvtBoxChk(CARD_ITEM_PACK_821), dataEvtBoxChk(CARD_ITEM_PACK_822), dataAccBoxChk(CARD_ITEM_BONUS),
            CardCntList(st, CARD_PROMO_1) + CardCntList(st, CARD_PROMO_2),
            card_save_area()->cardFlags & CARD_FLAG_CHAMPION_BONUS ? 1 : 0};
  }

  CardGameState *st = nullptr;
  int frames = 0;
};

TEST_F(CardModes, ThePoolOneTable) {
  struct Row {
    bool f301, f390;
    s32 pool;
  };
  static const Row rows[] = {{false, false, 10}, {true, false, 19}, {false, true, 40}, {true, true, 40}};
  for (const Row &r : rows) {
    zglFlagsSet1(FLAG_301, r.f301);
    zglFlagsSet1(FLAG_390, r.f390);
    EXPECT_EQ(card_match_pool(), r.pool) << r.f301 << r.f390;
  }
}

TEST_F(CardModes, TheDrawingOfTenIsAPermutationWithFiveDistinctOpponents) {
  for (u32 seed : {1u, 2u, 77u, 123456u, 0xDEADBEEFu}) {
    card_rig::seed(seed);
    card_match_draw(card_match_pool());
    std::vector<s32> drawn(lst11, lst11 + 10);
    std::vector<s32> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    for (s32 k = 0; k < 10; ++k) EXPECT_EQ(sorted[(size_t)k], k) << seed;
    EXPECT_EQ(std::set<s32>(lst11, lst11 + 5).size(), 5u) << seed;
  }
  // A pool of 40 fills 40 entries the same way.
  zglFlagsSet1(FLAG_390, 1);
  card_rig::seed(9);
  card_match_draw(card_match_pool());
  EXPECT_EQ(std::set<s32>(lst11, lst11 + 40).size(), 40u);
  EXPECT_EQ(*std::max_element(lst11, lst11 + 40), 39);
}

TEST_F(CardModes, PackPrizesAreAll821WithoutFlag301) {
  CardPrize p{};
  for (u32 seed = 1; seed < 40; ++seed) {
    card_rig::seed(seed);
    CardMainItemGetSub(&p, 5);
    EXPECT_EQ(p.pack821, 5) << seed;
    EXPECT_EQ(p.pack822, 0) << seed;
    EXPECT_EQ(p.promo, 0);
    EXPECT_EQ(p.bonus, 0);
  }
  // With it, odd draws give #822: over many wins both kinds come up.
  zglFlagsSet1(FLAG_301, 1);
  card_rig::seed(5);
  CardMainItemGetSub(&p, 40);
  EXPECT_EQ(p.pack821 + p.pack822, 40);
  EXPECT_GT(p.pack821, 0);
  EXPECT_GT(p.pack822, 0);
}

// The tournament to its end in each way, the counters read before and
// after; each row from a fresh start-up.
TEST_F(CardModes, TournamentPrizesOneTable) {
  enum End { STOP, LOSE, CHAMPION };
  struct Row {
    const char *name;
    s32 wins;
    End end;
    bool bonus_before;
    s32 packs_before;
    Counters gain;
    const char *shown;      // a text of the last screen
    const char *not_shown;  // one it must not show
    const char *log;        // a log line
  };
  static const Row rows[] = {
      {"stop after one win", 1, STOP, false, 0, {1, 0, 0, 0, 0}, "The prize is 1 Card Pack if you stop here.",
       "Nothing.", "prize handed over: 1 of #821"},
      {"stop before the first match", 0, STOP, false, 0, {0, 0, 0, 0, 0}, "Exit game?", "Card Pack",
       "prize handed over: 0 of #821, 0 of #822, card -1, accessory -1"},
      {"lose the first round", 0, LOSE, false, 0, {0, 0, 0, 0, 0}, "Nothing.", "Card Pack", "round 1 won by player 2"},
      {"lose the final", 4, LOSE, false, 0, {4, 0, 0, 0, 0}, "Card Pack #821", "Nothing.", "round 5 won by player 2"},
      {"first championship", 5, CHAMPION, false, 0, {5, 0, 1, 0, 1}, "Tuned Circuit", "Promotional Card",
       "tournament won"},
      {"second championship", 5, CHAMPION, true, 0, {5, 0, 0, 1, 0}, "Promotional Card", "Tuned Circuit",
       "tournament won"},
      {"a pack at 99", 1, STOP, false, 99, {0, 0, 0, 0, 0}, "The prize is 1 Card Pack if you stop here.", "Nothing.",
       "prize Card Pack #821 not given"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    boot();
    if (r.bonus_before) card_save_area()->cardFlags |= CARD_FLAG_CHAMPION_BONUS;
    for (s32 k = 0; k < r.packs_before; ++k) dataEvtBoxInc(CARD_ITEM_PACK_821);
    const Counters before = counters();
    zt::StderrCapture err;
    card_rig::seed(3);
    enter(CARD_MODE_TOURNAMENT);
    slot(1);
    ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_TOURNAMENT, 4); }));
    const std::set<s32> five(lst11, lst11 + 5);
    EXPECT_EQ(five.size(), 5u);
    card_rig::Drawn last;
    for (s32 round = 0; round < r.wins; ++round) {
      frame(CARD_PAD_CIRCLE);  // the bracket's ○
      decide(true);
      ASSERT_EQ(win12, round + 1);
      if (round + 1 < CARD_TOURNAMENT_ROUNDS) {
        leave_result();
        ASSERT_TRUE(at(CARD_MODE_TOURNAMENT, 4));
      }
    }
    if (r.end == STOP) {
      frame(r.wins ? CARD_PAD_CROSS : CARD_PAD_START);
      ASSERT_EQ(ModeExit_4, 1);
      {
        card_rig::Recorder rec(last);
        frame();
      }
      frame(CARD_PAD_CIRCLE);
    } else if (r.end == LOSE) {
      frame(CARD_PAD_CIRCLE);
      decide(false);
      ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_TOURNAMENT, 21); }));
      {
        card_rig::Recorder rec(last);
        frame();
      }
      frame(CARD_PAD_CIRCLE);
    } else {
      // The final's win banner (JINGLE2, CardMenu.TheBannerOneTable) until
      // the button, then the champion banner from its step 30.
      EXPECT_LT(st->subStep, 10) << "the win banner";
      leave_result();  // the champion banner
      ASSERT_TRUE(at(CARD_MODE_TOURNAMENT, 10));
      EXPECT_EQ(st->gameState, CARD_GAME_ENDED);
      frame();
      EXPECT_GE(st->subStep, 1);
      for (int f = 0; f < 30; ++f) frame();
      EXPECT_GE(st->subStep, 30) << "the champion banner's own steps";
      EXPECT_LE(st->subStep, 33);
      leave_result();
      ASSERT_TRUE(at(CARD_MODE_TOURNAMENT, 11));
      {
        card_rig::Recorder rec(last);
        frame();
      }
      frame(CARD_PAD_CIRCLE);
    }
    ASSERT_TRUE(idle_until([&] { return on_title(); }));
    const std::string log = err.take();
    const Counters after = counters();
    EXPECT_EQ(after.pack821 - before.pack821, r.gain.pack821);
    EXPECT_EQ(after.pack822 - before.pack822, r.gain.pack822);
    EXPECT_EQ(after.accessory - before.accessory, r.gain.accessory);
    EXPECT_EQ(after.promo - before.promo, r.gain.promo);
    EXPECT_EQ(after.bonusBit - before.bonusBit, r.gain.bonusBit);
    EXPECT_TRUE(last.shows(r.shown)) << r.shown;
    EXPECT_FALSE(last.shows(r.not_shown)) << r.not_shown;
    EXPECT_NE(log.find(r.log), std::string::npos) << log;
    // The final alone plays BATTLE2.
    const s32 rounds = r.wins + (r.end == LOSE ? 1 : 0);
    EXPECT_EQ((s32)zt::occurrences(log, "cardgame: music BATTLE1"), std::min(rounds, 4));
    EXPECT_EQ((s32)zt::occurrences(log, "cardgame: music BATTLE2"), rounds == 5 ? 1 : 0);
  }
}

TEST_F(CardModes, TheLostFinalShowsItsFourPacksWithTheirCount) {
  card_rig::seed(3);
  enter(CARD_MODE_TOURNAMENT);
  slot(1);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_TOURNAMENT, 4); }));
  for (s32 round = 0; round < 4; ++round) {
    frame(CARD_PAD_CIRCLE);
    decide(true);
    leave_result();
  }
  frame(CARD_PAD_CIRCLE);
  decide(false);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_TOURNAMENT, 21); }));
  card_rig::Drawn d;
  {
    card_rig::Recorder rec(d);
    frame();
  }
  ASSERT_EQ(d.at(20, 336).size(), 1u);
  EXPECT_NE(d.at(20, 336)[0].find("Card Pack #821"), std::string::npos);
  ASSERT_EQ(d.at(200, 336).size(), 1u);
  EXPECT_NE(d.at(200, 336)[0].find("\xA3\xB4 "), std::string::npos) << "a full-width 4";
  EXPECT_TRUE(d.at(20, 360).empty());
}

TEST_F(CardModes, TheBracketsCrossRedrawsBeforeTheFirstMatchAndAsksToStopAfterAWin) {
  card_rig::seed(11);
  enter(CARD_MODE_TOURNAMENT);
  slot(1);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_TOURNAMENT, 4); }));
  std::vector<s32> first(lst11, lst11 + 10);
  card_rig::sounds();
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{CARD_SE_CANCEL});
  EXPECT_TRUE(at(CARD_MODE_TOURNAMENT, 3));
  EXPECT_EQ(ModeExit_4, 0);
  frame();
  EXPECT_TRUE(at(CARD_MODE_TOURNAMENT, 4));
  EXPECT_NE(std::vector<s32>(lst11, lst11 + 10), first) << "a new drawing";
  frame(CARD_PAD_CIRCLE);
  decide(true);
  leave_result();
  const std::vector<s32> drawn(lst11, lst11 + 10);
  card_rig::sounds();
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(card_rig::sounds(), std::vector<s32>{CARD_SE_REFUSED});
  EXPECT_EQ(ModeExit_4, 1);
  // × closes the prompt; the drawing stays.
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(ModeExit_4, 0);
  EXPECT_EQ(std::vector<s32>(lst11, lst11 + 10), drawn);
  EXPECT_TRUE(at(CARD_MODE_TOURNAMENT, 4));
}

TEST_F(CardModes, WithoutTheCpuDecksExhibitionAndTournamentGoBackToTheTitle) {
  for (u16 mode : {CARD_MODE_EXHIBITION, CARD_MODE_TOURNAMENT}) {
    boot(false);
    zt::StderrCapture err;
    frame(CARD_PAD_CIRCLE);
    if (mode == CARD_MODE_TOURNAMENT) frame(CARD_PAD_DOWN);
    frame(CARD_PAD_CIRCLE);
    ASSERT_TRUE(idle_until([&] { return on_title(); }));
    const std::string log = err.take();
    EXPECT_NE(log.find("cardgame: the CPU decks were not read (deckdata.dat): no match against the CPU"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("cardgame: match step"), std::string::npos) << log;
  }
}

TEST_F(CardModes, TheQuitPromptOfTheDeckChoiceLeavesOnCircleAndClosesOnCross) {
  enter(CARD_MODE_EXHIBITION);
  frame(CARD_PAD_START);
  ASSERT_EQ(ModeExit_4, 1);
  card_rig::Drawn d;
  {
    card_rig::Recorder rec(d);
    frame();
  }
  ASSERT_EQ(d.at(24, 312).size(), 1u);
  EXPECT_NE(d.at(24, 312)[0].find("Finished?"), std::string::npos);
  ASSERT_EQ(d.at(224, 360).size(), 1u);
  EXPECT_NE(d.at(224, 360)[0].find("Exit"), std::string::npos);
  // SELECT opens no help while it shows.
  frame(CARD_PAD_SELECT);
  EXPECT_EQ(st->helpState, 0);
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(ModeExit_4, 0);
  EXPECT_TRUE(at(CARD_MODE_EXHIBITION, 2));
  // The chooser's own cancel opens it too; ○ there leaves.
  frame(CARD_PAD_CROSS);
  EXPECT_EQ(ModeExit_4, 1);
  frame(CARD_PAD_CIRCLE);
  ASSERT_TRUE(idle_until([&] { return on_title(); }));
}

// A whole exhibition against the fixture CPU deck, player 1 ending each
// phase from a pad script: the CPU runs out of cards, player 1 wins and
// gets one Card Pack #821.
TEST_F(CardModes, AnExhibitionAgainstTheCpuPlaysToItsResultAndGivesItsPack) {
  const Counters before = counters();
  zt::StderrCapture err;
  card_rig::seed(21);
  enter(CARD_MODE_EXHIBITION);
  slot(1);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_EXHIBITION, 4); }));
  EXPECT_GE(lst14, 0);
  EXPECT_LT(lst14, 10);
  card_rig::Drawn d;
  {
    card_rig::Recorder rec(d);
    frame();
  }
  ASSERT_EQ(d.at(120, 37).size(), 1u);
  EXPECT_NE(d.at(120, 37)[0].find("Deck " + std::to_string(lst14)), std::string::npos);
  frame(CARD_PAD_CIRCLE);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_EXHIBITION, 6); }));
  EXPECT_EQ(st->flags & CARD_FLAG_2P_CPU, CARD_FLAG_2P_CPU);
  EXPECT_EQ(st->cpuDeck[1], lst14);
  EXPECT_EQ(CardPlayHandCnt(&st->board[0]) + CardPlayYamaCnt(&st->board[0]), 16);
  card_match::Script human;
  card_match::Reader reader;
  for (int i = 0; i < 20000 && at(CARD_MODE_EXHIBITION, 6); ++i) {
    u16 pad = card_match::input(human, reader, 0, st);
    if (st->infoMode || st->gameState == CARD_GAME_CONFIRM_END || discarding(0)) pad |= CARD_PAD_CIRCLE;
    frame(pad);
  }
  ASSERT_TRUE(at(CARD_MODE_EXHIBITION, 7)) << st->gameMode << " " << st->modeStep << " " << st->turn << " " << st->phase << " " << st->step << " gs " << st->gameState << err.take();
  EXPECT_EQ(win15, 1);
  EXPECT_EQ(st->gameState, CARD_GAME_2P_DECK_OUT);
  // The button does nothing before the result's wait is over.
  frame(CARD_PAD_CIRCLE);
  EXPECT_TRUE(at(CARD_MODE_EXHIBITION, 7));
  leave_result();
  ASSERT_TRUE(at(CARD_MODE_EXHIBITION, 8));
  EXPECT_EQ(pack16, 1);
  {
    card_rig::Recorder rec(d);
    frame();
  }
  EXPECT_TRUE(d.shows("Congratulations!"));
  EXPECT_TRUE(d.shows("Your prize is 1 Card Pack #821."));
  frame(CARD_PAD_CIRCLE);
  ASSERT_TRUE(idle_until([&] { return on_title(); }));
  const Counters after = counters();
  EXPECT_EQ(after.pack821, before.pack821 + 1);
  EXPECT_EQ(after.pack822, before.pack822);
  const std::string log = err.take();
  EXPECT_TRUE(zt::in_order(log, {"cardgame: music BATTLE1", "cardgame: match against CPU deck",
                                 "cardgame: match won by player 1", "cardgame: mode 0", "cardgame: mode 1"}))
      << log;
}

// A two-player battle: pad 1 chooses nothing; pad 0 takes deck 1 for
// both players; in play each side's phases end from its own pad; player
// 1, who draws first, runs out of cards first and the banner is player
// 2's.
TEST_F(CardModes, ATwoPlayerBattleFromPadScriptsEndsWithTheBannerOfItsWinner) {
  enter(CARD_MODE_2P);
  // Pad 1 moves and confirms nothing.
  for (u16 b : {CARD_PAD_DOWN, CARD_PAD_CIRCLE, CARD_PAD_CIRCLE}) frame(0, b);
  EXPECT_TRUE(at(CARD_MODE_2P, 1));
  EXPECT_EQ(st->subStep, 0);
  slot(1);
  ASSERT_TRUE(at(CARD_MODE_2P, 2));
  for (u16 b : {CARD_PAD_CIRCLE, CARD_PAD_CIRCLE}) frame(0, b);
  EXPECT_TRUE(at(CARD_MODE_2P, 2));
  slot(1);
  ASSERT_TRUE(idle_until([&] { return at(CARD_MODE_2P, 4); }));
  EXPECT_EQ(st->flags & (CARD_FLAG_1P_CPU | CARD_FLAG_2P_CPU), 0);
  for (const PlayerBoard &b : st->board) EXPECT_EQ(CardPlayHandCnt(&b) + CardPlayYamaCnt(&b), 16);
  card_match::Script p1, p2;
  card_match::Reader r1, r2;
  bool p2_phase_ended_by_pad1 = false;
  for (int i = 0; i < 30000 && at(CARD_MODE_2P, 4); ++i) {
    u16 pads[2] = {card_match::input(p1, r1, 0, st), card_match::input(p2, r2, 1, st)};
    if (st->infoMode) pads[st->infoPlayer & 1] |= CARD_PAD_CIRCLE;
    if (st->gameState == CARD_GAME_CONFIRM_END) pads[card_acting_player(st->phase)] |= CARD_PAD_CIRCLE;
    for (s32 p = 0; p < 2; ++p)
      if (discarding(p)) pads[p] |= CARD_PAD_CIRCLE;
    const u16 phase = st->phase;
    frame(pads[0], pads[1]);
    if (phase >= 7 && st->phase != phase && pads[1]) p2_phase_ended_by_pad1 = true;
  }
  ASSERT_TRUE(at(CARD_MODE_2P, 5));
  EXPECT_TRUE(p2_phase_ended_by_pad1);
  EXPECT_EQ(st->gameState, CARD_GAME_1P_DECK_OUT);
  // Player 2's banner: its steps 20 to 22.
  ASSERT_TRUE(idle_until([&] { return st->subStep == 22; }));
  EXPECT_TRUE(at(CARD_MODE_2P, 5));
  // Either pad leaves after the wait.
  ASSERT_TRUE(idle_until([&] { return resultTimer < 1; }));
  frame(0, CARD_PAD_CROSS);
  ASSERT_TRUE(idle_until([&] { return on_title(); }));
}

}  // namespace

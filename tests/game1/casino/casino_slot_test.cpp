// The slot machine on the fixture casino files: lines scored one table,
// spins evaluated on reel positions found in the strips (prizes, specials,
// effects, dropped bets), the betting phase's refusals, the stop rule and
// the stop cursor, the mode timer across a payout, the payout by frames and
// at once, the banner and the reel change, and CASINO.res values outside
// their range.
#include "game1/casino/casino_slot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/engine/scalar.h"
#include "support/capture.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, L = ZGL_PAD_LEFT, R = ZGL_PAD_RIGHT, O = ZGL_PAD_CIRCLE,
              X = ZGL_PAD_CROSS;

// Tests reach the machine in two ways: by pad presses through whole frames, or by writing Gwork
// and letting one frame act on it. SetUp stops short of starting the casino, because a test may
// first want another CASINO.res on the disc; enter() does the starting.
class Slot : public testing::Test {
 protected:
  void SetUp() override { casino_rig::start(); }
  void TearDown() override { casino_rig::stop(); }
  // Start-up, then the slot entered at `level` with `coins`, help hidden.
  void enter(s32 coins, s32 level = 0) {
    // The order matters: coins and level are written after start-up and before the mode change,
    // and sounds_on() comes last so that effects queued on the way in don't turn up in the test's
    // first sounds().
    ASSERT_EQ(MiniG_Init(), 1);
    casino_save_area()->coins = coins;
    Gwork.level = level;
    GameModeChange(CASINO_MODE_SLOT);
    Gwork.helpShown = 0;
    casino_rig::sounds_on();
  }
  // The rig has to be stopped and started again because the resource file is part of the disc
  // image. The restart also empties the save record and the pads, so call enter() after it, not
  // before.
  void restart(const zt::CasinoResFile &res) {
    casino_rig::stop();
    zt::CasinoFiles f;
    f.res = res;
    casino_rig::start(casino_rig::image(f));
  }
};

// Lays bets straight into the table: no coins are taken and slotTotalPay stays as it was. `u`
// needs five entries, and Gwork.level has to be set already, since it picks the coins per unit: 3
// units are 3 coins at level 0 and 30 at level 2.
void units(std::vector<s16> u) {
  for (s32 l = 0; l < 5; ++l) {
    Gwork.lineUnits[l] = u[l];
    Gwork.lineBet[l] = (s16)(u[l] * (s16[]){1, 5, 10, 30}[Gwork.level]);
  }
}

// The three reels resting on symbol steps k0, k1, k2 and the spin evaluated.
void spin_at(s32 k0, s32 k1, s32 k2) {
  const s32 k[3] = {k0, k1, k2};
  for (s32 r = 0; r < 3; ++r) {
    // A symbol is 64 position units high, so step 3 is position 192 and step 20, the last of the
    // 21, is 1280.
    Gwork.slotReelPositionTable[r] = 64 * k[r];
    Gwork.reelState[r] = 0;
  }
  // Phase 1 with the three reels at rest is the state in which a frame evaluates the spin, so a
  // single frame without a button is enough.
  Gwork.slotPhase = 1;
  casino_rig::frame();
}

// Line `l`'s symbols with the reels at steps k.
std::vector<s32> line_at(s32 l, const s32 k[3], s32 set) {
  static const s32 cells[5][3] = {{0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {2, 1, 0}};
  std::vector<s32> out;
  for (s32 r = 0; r < 3; ++r) {
    // SlGetPic reads the reel's position from Gwork, so asking for a line moves the reels there. A
    // search therefore leaves them at the last steps it tried, and spin_at() has to place them
    // again.
    Gwork.slotReelPositionTable[r] = 64 * k[r];
    out.push_back(SlGetPic(r, cells[l][r], set));
  }
  return out;
}

// The first reel steps in `set` whose lines' scores satisfy `want`.
bool find(s32 set, const std::function<bool(const std::vector<LineResult> &)> &want, s32 (&k)[3]) {
  // Tries up to 21 * 21 * 21 = 9261 rests, the third reel turning fastest. On success `k` holds
  // the match; on failure its entries have run to 21, which is no step, so callers assert the
  // result before they use it.
  for (k[0] = 0; k[0] < 21; ++k[0])
    for (k[1] = 0; k[1] < 21; ++k[1])
      for (k[2] = 0; k[2] < 21; ++k[2]) {
        std::vector<LineResult> lines;
        for (s32 l = 0; l < 5; ++l) {
          const std::vector<s32> s = line_at(l, k, set);
          // Scored without doubling and whatever the bets are, so a condition such as "no line
          // wins" covers lines that the test leaves without a stake too.
          lines.push_back(slot_score_line((s16)s[0], (s16)s[1], (s16)s[2], false));
        }
        if (want(lines)) return true;
      }
  return false;
}

// Frames until the effect has ended (at most `most`).
void effect_runs_out(s32 most = 400) {
  // The limit turns an effect that doesn't end into a failed check instead of a hang. With no
  // effect running, no frame is run at all.
  for (s32 i = 0; i < most && Gwork.effectState; ++i) casino_rig::frame();
  ASSERT_EQ(Gwork.effectState, 0u);
}

TEST_F(Slot, LinesScoredOneTable) {
  struct Case {
    s16 a, b, c;
    bool doubled;
    s16 prize, special, wild;
  };
  // Symbol 6 is the wild: it completes a pair of 7s at half the prize, 30 becoming 15. A line of
  // 8s scores nothing, with or without a wild in the middle.
  const Case cases[] = {
      {6, 6, 6, false, 0, 0, 0},  // three wilds pay nothing
      {6, 4, 6, true, 1, 2, 1},   // 1 doubled to 2, halved upwards to 1
      {7, 6, 7, false, 15, 3, 1}, // 30 halved
      {7, 7, 7, false, 30, 3, 0},
      {1, 1, 1, false, 10, 1, 0},
      {2, 6, 2, false, 10, 1, 1},
      {5, 5, 5, true, 60, 0, 0},
      {0, 6, 6, false, 3, 0, 1},
      {8, 8, 8, false, 0, 0, 0},
      {8, 6, 8, false, 0, 0, 0},
      {1, 2, 1, false, 0, 0, 0},
      {4, 4, 4, false, 1, 2, 0},
  };
  for (const Case &c : cases) {
    const LineResult r = slot_score_line(c.a, c.b, c.c, c.doubled);
    EXPECT_EQ(r.prize, c.prize) << c.a << c.b << c.c;
    EXPECT_EQ(r.special, c.special) << c.a << c.b << c.c;
    // wildUsed counts only on a line that pays. For a prize of 0 the expected value is compared
    // with itself, so the three wilds of the first row set no rule for it.
    EXPECT_EQ(r.prize ? r.wildUsed : c.wild, c.wild) << c.a << c.b << c.c;
  }
}

TEST_F(Slot, SymbolsByRowAndSetComeFromTheStrips) {
  enter(100);
  // The strip entry is position / 64 + 2 - row, taken modulo 21. At position 0, rows 1, 2 and 3
  // give entries 1, 0 and -1, the last wrapping to 20.
  Gwork.slotReelPositionTable[0] = 0;
  EXPECT_EQ(SlGetPic(0, 1, 0), 3) << "entry 1 of the first strip";
  EXPECT_EQ(SlGetPic(0, 2, 0), 1) << "entry 0";
  EXPECT_EQ(SlGetPic(0, 3, 0), 0) << "entry 20: the strip wraps";
  // The 63 units past step 16 don't count: 16 + 2 - 0 is entry 18.
  Gwork.slotReelPositionTable[0] = 64 * 16 + 63;
  EXPECT_EQ(SlGetPic(0, 0, 1), 7) << "entry 18 of set 1";
  // 1344 units are one turn, so 4096 comes down to 64, which is step 1, and row 2 then shows entry
  // 1.
  Gwork.slotReelPositionTable[2] = 1344 * 3 + 64;
  EXPECT_EQ(SlGetPic(2, 2, 4), 8) << "a position past a turn is reduced";
  EXPECT_EQ(SlGetPic(3, 0, 0), 8) << "no such reel";
  EXPECT_EQ(SlGetPic(0, 0, 6), 8) << "no such set";
}

TEST_F(Slot, SpinsOneTable) {
  struct Case {
    const char *what;
    s32 set;
    bool double_mode;
    std::function<bool(const std::vector<LineResult> &)> want;
    std::vector<s16> units;
    s32 paid, effect, phase;
  };
  // Holds when `f` is true on the given line and false on the other four, so the symbols looked
  // for don't stand on a second line as well. The returned function keeps its own copies of `line`
  // and `f`, as it outlives this call.
  auto only = [](s32 line, std::function<bool(const LineResult &)> f) {
    return [line, f](const std::vector<LineResult> &v) {
      for (s32 l = 0; l < 5; ++l)
        if ((l == line) != f(v[l])) return false;
      return true;
    };
  };
  auto symbols = [](s16 a, s16 b, s16 c) {
    return [a, b, c](const LineResult &r) { return r.symbol[0] == a && r.symbol[1] == b && r.symbol[2] == c; };
  };
  const Case cases[] = {
      {"(6, 6, 6): no prize, no special", 2, false, only(2, symbols(6, 6, 6)), {0, 0, 1, 0, 0}, 0, 0, 0},
      {"(6, 4, 6) doubled, 2 coins: pays 2 and restarts the double mode", 2, true, only(2, symbols(6, 4, 6)),
       {0, 0, 2, 0, 0}, 2, 2, 2},
      {"no winning line: straight back to betting", 0, false,
       [](const std::vector<LineResult> &v) {
         for (const LineResult &r : v)
           if (r.prize) return false;
         return true;
       },
       {1, 1, 1, 1, 1}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    casino_rig::start();
    enter(1000);
    s32 k[3];
    // The search reads the loaded strips, so it can run only after enter().
    ASSERT_TRUE(find(c.set, c.want, k)) << c.what;
    Gwork.reelSet = (s16)c.set;
    Gwork.doubleMode = c.double_mode;
    Gwork.reelsChanged = c.set != 0;
    // Well above 1, the value at which the betting phase sends the normal reels back, so the mode
    // can't end during the frame under test.
    Gwork.modeTimer = 50;
    units(c.units);
    s32 bet = 0;
    for (s16 b : Gwork.lineBet) bet += b;
    casino_save_area()->coins = 1000 - bet;  // the stake already taken
    // Capturing starts just before the spin, which keeps start-up messages out of the log searched
    // below.
    zt::StderrCapture err;
    spin_at(k[0], k[1], k[2]);
    const std::string log = err.take();
    s32 want_paid = c.paid;
    if (c.paid < 0) {  // whatever the lines found pay
      want_paid = 0;
      for (s32 l = 0; l < 5; ++l) want_paid += Gwork.lineResult[l].prize * Gwork.lineBet[l];
      EXPECT_GT(want_paid, 0);
    }
    EXPECT_EQ(Gwork.slotPayoutAmount, want_paid) << c.what;
    EXPECT_EQ(Gwork.effectState, (u32)c.effect) << c.what;
    EXPECT_EQ(Gwork.slotPhase, c.phase) << c.what;
    // The line end is part of the search: without it "paid = 2" would also be found in "paid =
    // 20".
    EXPECT_NE(log.find("paid = " + std::to_string(want_paid) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("casino: slot lines pay " + std::to_string(want_paid)), std::string::npos) << log;
    const std::vector<s32> sounds = casino_rig::sounds();
    const bool plain = want_paid > 0 && !c.effect;
    EXPECT_EQ(sounds, casino_rig::effects_of(plain ? std::vector<s32>{66} : std::vector<s32>{})) << c.what;
    if (c.effect == 2) {
      // Brought down to 5 so that the 600 below can only come from the effect setting the timer
      // anew.
      Gwork.modeTimer = 5;
      effect_runs_out();
      EXPECT_EQ(Gwork.doubleMode, 1);
      EXPECT_EQ(Gwork.modeTimer, 600) << "the fixture's duration, from the start again";
      EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({40, 43}));
    }
    casino_rig::stop();
  }
}

// The strips hold no line of 1, 2 or 3 beside one of 7: the lines' symbols
// are laid in by hand.
TEST_F(Slot, TwoWinningLinesWithSpecialsOneAndThreeRunOnlyTheBonusBanner) {
  enter(1000);
  units({1, 2, 0, 0, 0});
  const s16 lines[5][3] = {{1, 1, 1}, {7, 6, 7}, {0, 1, 2}, {6, 6, 6}, {7, 7, 7}};
  for (s32 l = 0; l < 5; ++l)
    for (s32 i = 0; i < 3; ++i) Gwork.lineResult[l].symbol[i] = lines[l][i];
  slot_pay_lines();
  EXPECT_EQ(Gwork.slotPayoutAmount, 10 * 1 + 15 * 2);
  EXPECT_EQ(Gwork.lineResult[4].prize, 0) << "no bet on it";
  EXPECT_EQ(Gwork.effectState, 3u);
  EXPECT_EQ(Gwork.slotPhase, 2);
  EXPECT_TRUE(casino_rig::sounds().empty());
  effect_runs_out();
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({40, 44})) << "no reel change";
  EXPECT_EQ(Gwork.reelSet, 0);
  EXPECT_EQ(Gwork.bonusPending, 1);
  // The panels open one frame after the banner has ended. The 40 coins go along in
  // slotPayoutAmount instead of being paid into the balance.
  casino_rig::frame();
  EXPECT_EQ(Gwork.mode, CASINO_MODE_PANEL) << "the winnings are the panels' stake";
  EXPECT_EQ(Gwork.slotPayoutAmount, 40);
  EXPECT_EQ(Gwork.bonusPending, 0);
}

TEST_F(Slot, BetsTheBalanceCannotCoverAreDroppedMiddleLineKeptLongest) {
  enter(0);
  units({1, 1, 1, 1, 1});  // 5 coins of bets
  casino_save_area()->coins = 2;
  s32 k[3];
  // With no winning line the spin goes straight back to betting, where the bets are measured
  // against the 2 coins left.
  ASSERT_TRUE(find(0, [](const std::vector<LineResult> &v) {
    for (const LineResult &r : v)
      if (r.prize) return false;
    return true;
  }, k));
  spin_at(k[0], k[1], k[2]);
  EXPECT_EQ(Gwork.slotPhase, 0);
  // Lines 2 and 1 fit in 2 coins; line 3 passes it, and every line after.
  const s16 want[5] = {0, 1, 1, 0, 0};
  for (s32 l = 0; l < 5; ++l) {
    EXPECT_EQ(Gwork.lineUnits[l], want[l]) << l;
    EXPECT_EQ(Gwork.lineBet[l], want[l]) << l;
  }
  EXPECT_EQ(Gwork.slotTotalPay, 2);
}

TEST_F(Slot, BettingTakesUnitsBelowTheBalanceAndStartsTheReels) {
  enter(10);
  // Three units a line, the tenth unit refused: the total stays below 10.
  const u16 presses[] = {R, R, R, R, D, R, R, R, D, R, R, R, D, R};
  for (u16 p : presses) casino_rig::frame(p);
  EXPECT_EQ(Gwork.slotTotalPay, 9);
  EXPECT_EQ(Gwork.lineUnits[0] + Gwork.lineUnits[1] + Gwork.lineUnits[2], 9);
  EXPECT_EQ(Gwork.lineUnits[3], 0) << "refused";
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({31, 31, 31, 33, 30, 31, 31, 31, 30, 31, 31, 31, 30, 33}));
  casino_rig::frame(L);
  casino_rig::frame(U);
  casino_rig::frame(L);
  EXPECT_EQ(Gwork.lineUnits[2], 2);
  EXPECT_EQ(Gwork.slotTotalPay, 8);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({29, 32}));
  casino_rig::frame(ZGL_PAD_START);
  EXPECT_EQ(Gwork.helpShown, 1);
  zt::StderrCapture err;
  // One Circle both hides the help and starts the spin. The 8 coins leave the balance here, not
  // while the bets are being placed.
  casino_rig::frame(O);
  EXPECT_NE(err.take().find("casino: slot spin, 8 coins bet, balance 2"), std::string::npos);
  EXPECT_EQ(Gwork.helpShown, 0);
  EXPECT_EQ(Gwork.slotPhase, 1);
  EXPECT_EQ(casino_rig::coins(), 2u);
  for (s32 r = 0; r < 3; ++r) EXPECT_EQ(Gwork.reelState[r], 1);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({34}));
  // With nothing bet Circle starts nothing; Cross leaves.
  casino_rig::start();
  enter(10);
  casino_rig::frame(O);
  EXPECT_EQ(Gwork.slotPhase, 0);
  casino_rig::frame(X);
  EXPECT_EQ(Gwork.mode, CASINO_MODE_MENU);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({23}));
}

TEST_F(Slot, StopsRestOnTheNextWholeSymbolAndTheCursorMovesOn) {
  enter(100);
  struct Case {
    s32 reel, at, rest, cursor_after;
  };
  // 100 runs on to 128. A reel exactly on 128 still goes on to 192, and 1300 passes the end of the
  // strip, where 1344 is position 0 again.
  const Case cases[] = {{0, 100, 128, 1}, {1, 128, 192, 2}, {2, 1300, 1344 % 1344, 0}};
  Gwork.slotPhase = 1;
  for (s32 r = 0; r < 3; ++r) Gwork.reelState[r] = 1;
  for (const Case &c : cases) {
    ASSERT_EQ(Gwork.stopReel, c.reel);
    // Set just before the press, since this reel has been turning while the earlier ones were
    // being stopped.
    Gwork.slotReelPositionTable[c.reel] = c.at;
    casino_rig::frame(O);
    EXPECT_EQ(Gwork.reelState[c.reel], 2) << c.at;
    EXPECT_EQ(Gwork.stopReel, c.cursor_after) << "2 wraps to 0";
    for (s32 i = 0; i < 10 && Gwork.reelState[c.reel] == 2; ++i) casino_rig::frame();
    EXPECT_EQ(Gwork.reelState[c.reel], 0) << c.at;
    EXPECT_EQ(Gwork.slotReelPositionTable[c.reel], c.rest) << c.at;
  }
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({35, 35, 35}));
  EXPECT_EQ(Gwork.slotPhase, 0) << "all stopped: evaluated, nothing bet";
}

TEST_F(Slot, TheStopCursorMovesOverTurningReelsAndAStoppedReelOnlyAnswers) {
  enter(100);
  Gwork.slotPhase = 1;
  Gwork.reelState[0] = 0;
  Gwork.reelState[1] = Gwork.reelState[2] = 1;
  // From reel 0, Left wraps to 2 and Right wraps back to 0, which is the stopped reel that Circle
  // is then tried on.
  casino_rig::frame(L);
  EXPECT_EQ(Gwork.stopReel, 2);
  casino_rig::frame(R);
  EXPECT_EQ(Gwork.stopReel, 0);
  casino_rig::frame(O);
  EXPECT_EQ(Gwork.stopReel, 0) << "a stopped reel keeps the cursor";
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({37, 36, 38}));
  const s32 before = Gwork.slotReelPositionTable[1];
  casino_rig::frame();
  // Holds as long as the reel is more than 24 units short of the wrap at 1344.
  EXPECT_EQ(Gwork.slotReelPositionTable[1], before + 24) << "the fixture's reel speed";
}

TEST_F(Slot, TheNormalSetReturnsOnlyBackInBetting) {
  enter(100);
  Gwork.reelSet = 2;
  Gwork.reelsChanged = Gwork.doubleMode = 1;
  Gwork.modeTimer = 2;
  Gwork.slotPhase = 2;
  Gwork.slotPayoutAmount = 4;
  // Four frames pay the four coins, and the timer runs out meanwhile, going from 2 to 1. It waits
  // there, because the reels may not change while winnings are still on show.
  for (s32 i = 0; i < 4; ++i) casino_rig::frame();
  EXPECT_EQ(Gwork.slotPayoutAmount, 0);
  EXPECT_EQ(casino_rig::coins(), 104u) << "one coin a frame";
  EXPECT_EQ(Gwork.modeTimer, 1) << "ran out, held for the betting phase";
  EXPECT_EQ(Gwork.effectState, 0u);
  EXPECT_EQ(Gwork.reelSet, 2);
  casino_rig::frame();
  EXPECT_EQ(Gwork.slotPhase, 2) << "the payout waits for Circle";
  casino_rig::frame(O);
  EXPECT_EQ(Gwork.slotPhase, 0);
  casino_rig::frame();
  EXPECT_EQ(Gwork.effectState, 7u);
  effect_runs_out();
  EXPECT_EQ(Gwork.reelSet + Gwork.doubleMode + Gwork.reelsChanged, 0);
  const std::vector<s32> s = casino_rig::sounds();
  EXPECT_EQ(s.front(), casino_rig::effects_of({39})[0]);
  EXPECT_EQ(s.back(), casino_rig::effects_of({45})[0]);
}

TEST_F(Slot, CirclePaysTheRestAtOnceThroughTheCap) {
  enter(CASINO_COIN_CAP - 10);
  moneyBox[0] = 0;
  Gwork.slotPhase = 2;
  Gwork.slotPayoutAmount = 30;
  // The first frame pays one coin and Circle the other 29. Ten of the 30 fit under the cap, and
  // the remaining 20 go to the money box at the exchange rate.
  casino_rig::frame();
  casino_rig::frame(O);
  EXPECT_EQ(Gwork.slotPayoutAmount, 0);
  EXPECT_EQ(casino_rig::coins(), (u32)CASINO_COIN_CAP);
  EXPECT_EQ(moneyBox[0], (u32)(20 * CASINO_MONEY_PER_COIN));
  EXPECT_EQ(Gwork.slotPhase, 0);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({39}));
}

TEST_F(Slot, TheReelChangeClosesPicksAnotherSetAndOpens) {
  enter(100);
  zglRandSeedInit();
  Gwork.effectState = 1;
  Gwork.reelSet = 3;
  s32 frames = 0;
  while (Gwork.effectState == 1 && frames < 400) casino_rig::frame(), ++frames;
  // The closing effect hands over to the opening one without passing 0, so effect_runs_out() alone
  // would have run through both and missed this step.
  EXPECT_EQ(Gwork.effectState, 6u);
  effect_runs_out();
  EXPECT_NE(Gwork.reelSet, 3);
  EXPECT_GE(Gwork.reelSet, 1);
  EXPECT_LE(Gwork.reelSet, 5);
  EXPECT_EQ(Gwork.reelsChanged, 1);
  EXPECT_EQ(Gwork.modeTimer, 600);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({40, 41, 41, 41, 41, 42}));
}

TEST_F(Slot, ReelSpeedAndDurationOutsideTheirRangeAreHeldWithin) {
  struct Case {
    s32 speed, duration, want_speed, want_duration;
  };
  // The speed is held to 1 .. 1344, at most one whole turn a frame, and the duration to 0 ..
  // 32767. The last row lies on the edge of both ranges and must pass without a message.
  const Case cases[] = {{0, -5, 1, 0}, {-40, 100, 1, 100}, {5000, 40000, 1344, 32767}, {1344, 0, 1344, 0}};
  for (const Case &c : cases) {
    zt::CasinoResFile res;
    res.reelSpeed = c.speed;
    res.modeDuration = c.duration;
    restart(res);
    zt::StderrCapture err;
    enter(100);
    EXPECT_EQ(slot_reel_speed(), c.want_speed);
    EXPECT_EQ(slot_mode_duration(), c.want_duration);
    Gwork.slotPhase = 1;
    for (s32 r = 0; r < 3; ++r) Gwork.reelState[r] = 1;
    for (s32 i = 0; i < 3; ++i) casino_rig::frame();
    for (s32 r = 0; r < 3; ++r) {
      EXPECT_GE(Gwork.slotReelPositionTable[r], 0);
      EXPECT_LT(Gwork.slotReelPositionTable[r], 1344);
    }
    const bool outside = c.speed != c.want_speed || c.duration != c.want_duration;
    EXPECT_EQ(err.take().find("held within") != std::string::npos, outside) << c.speed;
  }
}

}  // namespace

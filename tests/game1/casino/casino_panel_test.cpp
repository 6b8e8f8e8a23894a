// The nine-panel game on the fixture casino files with the engine's seeded
// generator: the deal, games played to their payout (hits, a miss, cash out
// before the spin, the time running out), the stop rule across the strip's
// end, the cursor table and the cursor's advance, the payout through the
// coin cap, and the way back to the slot with its bets.
#include "game1/casino/casino_panel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game1/casino/casino.h"
#include "game1/casino/casino_slot.h"
#include "game1/engine/scalar.h"
#include "support/capture.h"
#include "tests/game1/casino/casino_rig.h"

namespace {

constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, L = ZGL_PAD_LEFT, R = ZGL_PAD_RIGHT, O = ZGL_PAD_CIRCLE,
              X = ZGL_PAD_CROSS;

class Panels : public testing::Test {
 protected:
  void SetUp() override { casino_rig::start(); }
  void TearDown() override { casino_rig::stop(); }
  // The slot's bonus for `stake` coins: the panels dealt on the seeded generator.
  void enter(s32 stake, s32 coins = 0) {
    ASSERT_EQ(MiniG_Init(), 1);
    casino_save_area()->coins = coins;
    GameModeChange(CASINO_MODE_SLOT);
    for (s16 l = 0; l < 5; ++l) Gwork.lineUnits[l] = Gwork.lineBet[l] = (s16)(l % 2);
    Gwork.slotPayoutAmount = stake;
    zglRandSeedInit();
    GameModeChange(CASINO_MODE_PANEL);
    Gwork.panelHelpShown = 0;
    casino_rig::sounds_on();
  }
};

PanelRecord &panel(s32 i) { return Gwork.ngReelStatusWork[i]; }

// The first strip entry of panel i that is (or is not) a hit.
s32 entry_of(s32 i, bool hit) {
  for (s32 e = 0; e < PANEL_STRIP; ++e)
    if (get_ngreal_shape(panel(i).strip, e) == (hit ? 1 : 0)) return e;
  return -1;
}

// Panel i stopped so that it comes to rest on a hit (or a miss): Circle
// pressed when the panel stands two tiles before that entry.
bool stop_on(s32 i, bool hit) {
  const s32 e = entry_of(i, hit);
  if (e < 0) return false;
  Gwork.panelCursor = (s16)i;
  const s32 at = ((e - 2) * PANEL_TILE + PANEL_LENGTH) % PANEL_LENGTH;
  panel(i).position = (s16)((at - 12 + PANEL_LENGTH) % PANEL_LENGTH);  // this frame's move comes first
  casino_rig::frame(O);
  for (s32 f = 0; f < 12 && panel(i).state == 2; ++f) casino_rig::frame();
  return panel(i).state != 2 && panel(i).position == e * PANEL_TILE;
}

void pay_out() {
  for (s32 f = 0; f < 20000 && Gwork.mode == CASINO_MODE_PANEL; ++f) casino_rig::frame();
}

TEST_F(Panels, TheDealTakesNineDifferentStripsAndWaitsOnTheSpinButton) {
  enter(10);
  std::set<s16> strips;
  for (s32 i = 0; i < 9; ++i) {
    EXPECT_GE(panel(i).strip, 0);
    EXPECT_LT(panel(i).strip, 20);
    strips.insert(panel(i).strip);
    EXPECT_EQ(panel(i).state, 1);
    EXPECT_EQ(panel(i).position, 0);
  }
  EXPECT_EQ(strips.size(), 9u);
  EXPECT_EQ(Gwork.panelCursor, PANEL_SPIN);
  EXPECT_EQ(Gwork.panelTime, PANEL_TIME);
  EXPECT_EQ(Gwork.panelHits + Gwork.panelPhase, 0);
  // The same seed deals the same strips.
  std::vector<s16> first;
  for (s32 i = 0; i < 9; ++i) first.push_back(panel(i).strip);
  zglRandSeedInit();
  casino_panel_deal();
  for (s32 i = 0; i < 9; ++i) EXPECT_EQ(panel(i).strip, first[i]);
  EXPECT_EQ(Gwork.panelHelpShown, 1);
}

TEST_F(Panels, GamesOneTable) {
  struct Case {
    const char *what;
    s32 stake;
    s32 hits;       // panels stopped on hits, in order from panel 0
    bool miss;      // then the next panel on a miss
    bool cash_out;  // Circle on the cash-out button (else the time runs out)
    bool spin;
    s32 paid;
  };
  const Case cases[] = {
      {"nine hits then cash out", 7, 9, false, true, true, 7 * 512},
      {"cash out before the spin", 7, 0, false, true, false, 7},
      {"time out with four hits and five turning", 7, 4, false, false, true, 7 * 16},
      {"a miss on the last turning panel", 7, 8, true, true, true, 0},
      {"a miss, then the time runs out", 7, 2, true, false, true, 0},
  };
  for (const Case &c : cases) {
    casino_rig::start();
    enter(c.stake, 100);
    if (c.spin) {
      casino_rig::frame(O);
      ASSERT_EQ(Gwork.panelPhase, 1) << c.what;
      EXPECT_EQ(Gwork.panelCursor, 0) << c.what;
      for (s32 i = 0; i < 9; ++i) EXPECT_EQ(panel(i).state, 0);
      for (s32 i = 0; i < c.hits; ++i) ASSERT_TRUE(stop_on(i, true)) << c.what << " panel " << i;
      EXPECT_EQ(Gwork.panelHits, c.hits) << c.what;
      if (c.miss) {
        ASSERT_TRUE(stop_on(c.hits, false)) << c.what;
        EXPECT_EQ(Gwork.panelHits, -1) << c.what;
        EXPECT_EQ(Gwork.slotPayoutAmount, 0) << c.what;
        EXPECT_EQ(Gwork.panelCursor, PANEL_CASH_OUT) << c.what;
        for (s32 i = c.hits + 1; i < 9; ++i) EXPECT_EQ(panel(i).state, 3) << c.what;
        casino_rig::frame();
        EXPECT_EQ(Gwork.panelPhase, 1) << "phase 2 only after cash-out or time-out";
      }
    }
    if (c.cash_out) {
      if (Gwork.panelPhase == 0) casino_rig::frame(D);
      Gwork.panelCursor = PANEL_CASH_OUT;
      casino_rig::frame(O);
    } else {
      Gwork.panelTime = 1;
      casino_rig::frame();
    }
    ASSERT_EQ(Gwork.panelPhase, 2) << c.what;
    EXPECT_EQ(Gwork.slotPayoutAmount, c.paid) << c.what;
    for (s32 i = 0; i < 9; ++i) EXPECT_NE(panel(i).state, 0) << "nothing turns any more";
    pay_out();
    EXPECT_EQ(casino_rig::coins(), (u32)(100 + c.paid)) << c.what;
    EXPECT_EQ(Gwork.mode, CASINO_MODE_SLOT) << c.what;
    for (s32 l = 0; l < 5; ++l) EXPECT_EQ(Gwork.lineUnits[l], l % 2) << "the slot's bets are kept";
    EXPECT_EQ(Gwork.slotPhase, 0);
    casino_rig::stop();
  }
}

TEST_F(Panels, StopsComeToRestTwoTilesOnAndAcrossTheStripsEnd) {
  struct Case {
    s32 at, counter, rest, entry;
  };
  const Case cases[] = {{1000, 56, 44, 0}, {100, 92, 192, 4}, {48, 96, 144, 3}};
  for (const Case &c : cases) {
    casino_rig::start();
    enter(3);
    casino_rig::frame(O);
    for (s32 i = 0; i < 9; ++i) panel(i).strip = 1;  // all hits: the game goes on
    Gwork.panelCursor = 4;
    panel(4).position = (s16)(c.at - 12);
    casino_rig::frame(O);
    EXPECT_EQ(panel(4).state, 2);
    EXPECT_EQ(panel(4).stopStep, c.counter) << c.at;
    EXPECT_EQ(Gwork.panelCursor, 5) << "on to the next turning panel";
    for (s32 f = 0; f < 12 && panel(4).state == 2; ++f) casino_rig::frame();
    EXPECT_EQ(panel(4).state, 1) << c.at;
    EXPECT_EQ(panel(4).position, c.rest) << c.at;
    EXPECT_EQ(panel(4).position / PANEL_TILE, c.entry) << c.at;
    EXPECT_EQ(Gwork.panelHits, 1);
    casino_rig::stop();
  }
}

TEST_F(Panels, TheCursorMovesByItsTableAndAdvancesOverTurningPanels) {
  enter(3);
  casino_rig::frame(O);
  for (s32 i = 0; i < 3; ++i) {
    Gwork.panelCursor = (s16)i;
    casino_rig::frame(U);
    EXPECT_EQ(Gwork.panelCursor, PANEL_CASH_OUT) << "Up from the top row";
  }
  struct Move {
    s16 from;
    u16 key;
    s16 to;
  };
  const Move moves[] = {{0, L, 2}, {2, R, 0}, {4, D, 7}, {7, D, 10}, {10, U, 6}, {3, U, 0}, {5, L, 4}};
  for (const Move &m : moves) {
    Gwork.panelCursor = m.from;
    casino_rig::frame(m.key);
    EXPECT_EQ(Gwork.panelCursor, m.to) << m.from;
  }
  casino_rig::sounds();
  Gwork.panelCursor = 4;
  casino_rig::frame(X);
  EXPECT_EQ(Gwork.panelCursor, PANEL_CASH_OUT);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({49}));
  // The advance: after c, then from the start; none turning, the cash-out button.
  for (s32 i = 0; i < 9; ++i) panel(i).state = (i == 2 || i == 6) ? 0 : 1;
  Gwork.panelCursor = 6;
  NgFwdGuidPt();
  EXPECT_EQ(Gwork.panelCursor, 2);
  NgFwdGuidPt();
  EXPECT_EQ(Gwork.panelCursor, 6);
  Gwork.panelCursor = PANEL_CASH_OUT;
  NgFwdGuidPt();
  EXPECT_EQ(Gwork.panelCursor, 2);
  panel(2).state = panel(6).state = 1;
  NgFwdGuidPt();
  EXPECT_EQ(Gwork.panelCursor, PANEL_CASH_OUT);
  // Circle on a panel that does not turn only answers.
  Gwork.panelCursor = 3;
  casino_rig::frame(O);
  EXPECT_EQ(casino_rig::sounds(), casino_rig::effects_of({51}));
}

TEST_F(Panels, APayoutCrossingTheCapTurnsTheExcessIntoMoney) {
  enter(20, CASINO_COIN_CAP - 5);
  moneyBox[0] = 0;
  Gwork.panelCursor = PANEL_CASH_OUT;
  casino_rig::frame(O);
  ASSERT_EQ(Gwork.panelPhase, 2);
  casino_rig::frame();
  casino_rig::frame(O);
  EXPECT_EQ(casino_rig::coins(), (u32)CASINO_COIN_CAP);
  EXPECT_EQ(moneyBox[0], (u32)(15 * CASINO_MONEY_PER_COIN));
  casino_rig::frame();
  EXPECT_EQ(Gwork.mode, CASINO_MODE_SLOT);
}

TEST_F(Panels, ShapesAreReadWithinTheirStrips) {
  EXPECT_EQ(get_ngreal_shape(0, 0), 1);
  EXPECT_EQ(get_ngreal_shape(0, 1), 0);
  EXPECT_EQ(get_ngreal_shape(0, 22), 0) << "index 22 is entry 1";
  EXPECT_EQ(get_ngreal_shape(9, -21), 0) << "entry 0 of strip 9";
  EXPECT_EQ(get_ngreal_shape(19, 1), 1);
  EXPECT_EQ(get_ngreal_shape(20, 1), 0) << "no such strip: a miss";
  EXPECT_EQ(get_ngreal_shape(-1, 1), 0);
}

}  // namespace

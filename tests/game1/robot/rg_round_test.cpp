// Matches and their rounds over the battle rig, frame by frame: each frame's
// end gives the test the round's state and the call shown, and lets it set
// lives, the clock and the pads as a round would have them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/robot/rg_announce.h"
#include "game1/robot/rg_battlemgr.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_main.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/zrg_paint2d.h"
#include "game1/robot/zrg_system.h"
#include "support/capture.h"
#include "tests/game1/robot/battle_rig.h"

namespace {

enum : s32 { CALL, WAIT, READY, FIGHT, PAUSED, RESULT, GAME_OVER, STAGE_CLEAR, GAME_CLEAR, OVER };

// One frame as the test saw it at its end: the state its step left.
struct Seen {
  s32 round;  // rounds begun so far
  s32 state;
  f32 clock;  // the manager's remaining time
  s32 call;   // the call shown
};

struct Script {
  std::vector<Seen> frames;
  std::function<void(int frame, s32 state)> act;  // before the next frame
  RgBattleMgr *last = nullptr;
  int rounds = 0;
} g;

void frame_end() {
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  memset(&PadData[1].word1, 0, sizeof PadData[1].word1);
  RgBattleMgr *m = rg_main_battle_for_tests();
  const s32 state = rg_main_round_state_for_tests();
  // A round's first frame ends waiting for READY (the manager may reuse the
  // last one's block).
  if (m && state == WAIT && (g.frames.empty() || g.frames.back().state != WAIT)) ++g.rounds;
  g.last = m;
  g.frames.push_back({g.rounds, state, m ? m->m_fRemainTime : -1.0f, rg_main_call_for_tests()});
  if (g.act) g.act((int)g.frames.size() - 1, state);
  if (g.frames.size() >= 30000) {
    // The match runs away: the debug exit ends it.
    ADD_FAILURE() << "the match runs away in state " << state << ", round " << g.rounds;
    InstanceOfRgDebugFlags()->m_bExit = 1;
    PadData[0].word1.held = 0x100;
    PadData[0].word1.pressed = 0x800;
  }
}

RgRobot *robot(int side) {
  RgBattleMgr *m = rg_main_battle_for_tests();
  return m ? RgPlayerGetRobot(m->m_pList->m_apPlayer[side]) : nullptr;
}
void set_life(int side, f32 l) {
  if (RgRobot *r = robot(side)) r->m_pBody->m_fLife = l;
}
void clock_to(f32 s) {
  if (RgBattleMgr *m = rg_main_battle_for_tests()) m->m_fRemainTime = s;
}
void press(int pad, u16 b) { PadData[pad].word1.pressed = PadData[pad].word1.held = b; }

// What each round does once its fight starts: 'k' side 2 down, 'l' side 1
// down, 'd' both at equal damage until the clock ends, 't' side 2 hurt more
// until the clock ends.
std::function<void(int, s32)> rounds_of(const std::string &plan) {
  return [plan](int, s32 state) {
    if (state != FIGHT || g.rounds < 1 || g.rounds > (int)plan.size()) return;
    switch (plan[(size_t)g.rounds - 1]) {
      case 'k': set_life(1, 0); break;
      case 'l': set_life(0, 0); break;
      case 'd': clock_to(0.01f); break;
      case 't':
        set_life(1, 50);
        clock_to(0.01f);
        break;
    }
  };
}

class RgRoundTest : public robot_rig::BattleRig {
 protected:
  void SetUp() override {
    BattleRig::SetUp();
    g = Script{};
    zrg_sleep_set_for_tests(frame_end);
  }
  void TearDown() override {
    zrg_sleep_set_for_tests(nullptr);
    g.act = nullptr;
    BattleRig::TearDown();
  }
  // One match of `mode` at `stage` with the record as given; its log.
  std::string play(u32 mode, RgMatchRecord *m, int hard = 0, s32 *result = nullptr) {
    RgBattleInit b = setup(mode);
    zt::StderrCapture cap;
    const s32 r = _OneGame(&b, m, hard);
    if (result) *result = r;
    return cap.take();
  }
  static std::vector<std::string> calls(const std::string &log) {
    std::vector<std::string> out;
    for (size_t at = 0; (at = log.find("robot: ", at)) != std::string::npos;) {
      const size_t end = log.find('\n', at);
      const std::string line = log.substr(at + 7, end - at - 7);
      at = end;
      static const char *const kCalls[] = {"ROUND", "READY", "FIGHT", "YOU", "DRAW", "GAME", "TIME OVER", "STAGE"};
      for (const char *c : kCalls)
        if (line.rfind(c, 0) == 0) out.push_back(line);
    }
    return out;
  }
  // Frames of a round in a state (showing a call, when given).
  static int frames_in(int round, s32 state, s32 call = -2) {
    int n = 0;
    for (const Seen &f : g.frames) n += f.round == round && f.state == state && (call == -2 || f.call == call);
    return n;
  }
  // Frames from the first one in `from` to the first later one in `to`.
  static int frames_between(s32 from, s32 to, int round = 1) {
    int a = -1;
    for (size_t i = 0; i < g.frames.size(); ++i) {
      if (g.frames[i].round != round) continue;
      if (a < 0 && g.frames[i].state == from) a = (int)i;
      if (a >= 0 && g.frames[i].state == to) return (int)i - a;
    }
    return -1;
  }
};

using V = std::vector<std::string>;

TEST_F(RgRoundTest, RoundsOneTable) {
  static const struct Case {
    const char *what;
    u32 mode;
    std::string plan;
    V calls;
    s32 wins[2], rounds;
  } cases[] = {
      {"two knock-outs", 1, "kk",
       {"ROUND 1", "READY", "FIGHT", "YOU WIN", "ROUND 2", "READY", "FIGHT", "YOU WIN", "STAGE CLEAR"},
       {2, 0},
       2},
      {"a draw replays under the same call", 1, "dkk",
       {"ROUND 1", "READY", "FIGHT", "DRAW", "ROUND 1", "READY", "FIGHT", "YOU WIN", "ROUND 2", "READY", "FIGHT",
        "YOU WIN", "STAGE CLEAR"},
       {2, 0},
       2},
      {"one each and a lost third: game over", 1, "kll",
       {"ROUND 1", "READY", "FIGHT", "YOU WIN", "ROUND 2", "READY", "FIGHT", "YOU LOSE", "ROUND 3", "READY",
        "FIGHT", "YOU LOSE", "GAME OVER"},
       {1, 2},
       3},
      {"by time: time over, then the call", 1, "tk",
       {"ROUND 1", "READY", "FIGHT", "TIME OVER", "YOU WIN", "ROUND 2", "READY", "FIGHT", "YOU WIN", "STAGE CLEAR"},
       {2, 0},
       2},
      {"two players: left wins, right loses", 3, "kk",
       {"ROUND 1", "READY", "FIGHT", "YOU WIN / YOU LOSE", "ROUND 2", "READY", "FIGHT", "YOU WIN / YOU LOSE",
        "GAME OVER"},
       {2, 0},
       2},
      {"mode 2 (side 2 on pad 2): side 1's wins are losses, no end call", 2, "kk",
       {"ROUND 1", "READY", "FIGHT", "YOU LOSE", "ROUND 2", "READY", "FIGHT", "YOU LOSE"},
       {2, 0},
       2},
      {"mode 0 (two CPUs): no result calls", 0, "lk" "l",
       {"ROUND 1", "READY", "FIGHT", "ROUND 2", "READY", "FIGHT", "ROUND 3", "READY", "FIGHT"},
       {1, 2},
       3},
      {"two players: right wins", 3, "ll",
       {"ROUND 1", "READY", "FIGHT", "YOU LOSE / YOU WIN", "ROUND 2", "READY", "FIGHT", "YOU LOSE / YOU WIN",
        "GAME OVER"},
       {0, 2},
       2},
  };
  for (const Case &c : cases) {
    g = Script{};
    g.act = rounds_of(c.plan);
    RgMatchRecord m = {};
    s32 r = -1;
    const std::string log = play(c.mode, &m, 0, &r);
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(calls(log), c.calls) << c.what;
    EXPECT_EQ(m.m_anWin[0], c.wins[0]) << c.what;
    EXPECT_EQ(m.m_anWin[1], c.wins[1]) << c.what;
    EXPECT_EQ(m.m_nRound, c.rounds) << c.what << ": draws do not count";
    EXPECT_GT(m.m_anTime[0], 0) << "every round's time adds up: " << c.what;
  }
}

TEST_F(RgRoundTest, ADrawAddsItsTimeAndDamageAndTheTimedCallsLastTheirSeconds) {
  // Round 1: side 1 takes 30 and the clock ends, equal damage: a draw.
  g.act = [](int, s32 state) {
    if (state != FIGHT) return;
    if (g.rounds == 1) {
      set_life(0, 70);
      set_life(1, 70);
      clock_to(0.01f);
    } else {
      set_life(1, 0);
    }
  };
  RgMatchRecord m = {};
  play(1, &m);
  // 180 s of the draw (the clock ran to 0) plus the two knock-outs' frames.
  EXPECT_GE(m.m_anTime[0], 18000);
  EXPECT_LT(m.m_anTime[0], 18000 + 200);
  EXPECT_FLOAT_EQ(m.m_afDamage[0], 30.0f) << "side 1's damage of the draw";
  // The calls' timing: 1 s to READY, 1.5 s to FIGHT, 3 s of result.
  EXPECT_NEAR(frames_between(WAIT, READY), 30, 1);
  EXPECT_NEAR(frames_between(READY, FIGHT), 45, 1);
  EXPECT_NEAR(frames_in(1, RESULT), 90, 1);
}

TEST_F(RgRoundTest, TimeOverShowsForOneAndAHalfSecondsAKnockOutsCallForThree) {
  g.act = rounds_of("tk");
  RgMatchRecord m = {};
  play(1, &m);
  enum : s32 { YOU_WIN = 5, TIME_OVER = 9 };
  EXPECT_NEAR(frames_in(1, RESULT, TIME_OVER), 45, 1) << "time over for the first 1.5 s";
  EXPECT_NEAR(frames_in(1, RESULT, YOU_WIN), 45, 1) << "then the call";
  EXPECT_NEAR(frames_in(2, RESULT, YOU_WIN), 90, 1) << "a knock-out's call for the whole 3 s";
  EXPECT_EQ(frames_in(2, RESULT, TIME_OVER), 0);
}

TEST_F(RgRoundTest, StartPausesOnlyInTheFightAndThePauseFreezesTheClock) {
  int paused_at = -1;
  f32 clock_at_pause = 0, call_at_pause = 0;
  g.act = [&](int f, s32 state) {
    if (g.rounds != 1) {
      if (state == FIGHT) set_life(1, 0);
      return;
    }
    if (state == READY) press(0, ZGL_PAD_START);  // no pause before the fight
    if (state == FIGHT && paused_at < 0) {  // while FIGHT shows its half second
      press(0, ZGL_PAD_START);
      paused_at = f;
    }
    if (state == PAUSED) {
      const f32 shown = rg_main_announce_for_tests()->m_fTime;
      if (clock_at_pause == 0) clock_at_pause = g.frames[(size_t)f].clock, call_at_pause = shown;
      EXPECT_FLOAT_EQ(g.frames[(size_t)f].clock, clock_at_pause) << "the clock stands";
      EXPECT_FLOAT_EQ(shown, call_at_pause) << "the call's time stands";
      EXPECT_GT(shown, 0.0f);
      if (f == paused_at + 40) press(1, ZGL_PAD_START);  // the other pad: nothing
      if (f == paused_at + 60) press(0, ZGL_PAD_START);  // the pausing pad resumes
    }
    if (state == FIGHT && paused_at >= 0 && f > paused_at + 60 && g.frames[(size_t)f].clock < 170.0f) {
      // Decided in this frame's time step: the next frame reads the result,
      // and Start in it does not pause.
      if (RgBattleMgrGetResult(rg_main_battle_for_tests()) != 0)
        press(0, ZGL_PAD_START);
      else
        set_life(1, 0);
    }
  };
  RgMatchRecord m = {};
  play(1, &m);
  ASSERT_GE(paused_at, 0);
  int before_fight = 0, paused = 0;
  for (const Seen &s : g.frames) {
    if (s.round != 1) continue;
    before_fight += s.state == PAUSED && s.clock == 180.0f;
    paused += s.state == PAUSED;
  }
  EXPECT_EQ(before_fight, 0) << "Start during READY did not pause";
  EXPECT_NEAR(paused, 60, 1) << "paused until the pausing pad's Start";
  EXPECT_EQ(m.m_anWin[0], 2);
  // After the decision's Start the round went to its result, not to a pause.
  bool result_after_pause = false;
  for (size_t i = 1; i < g.frames.size(); ++i)
    if (g.frames[i].round == 1 && g.frames[i].state == RESULT && g.frames[i - 1].state == FIGHT)
      result_after_pause = true;
  EXPECT_TRUE(result_after_pause);
}

TEST_F(RgRoundTest, ThePausingPadFollowsTheMode) {
  static const struct {
    u32 mode;
    int pad;
    bool pauses;
  } cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 0, false}, {3, 1, true}, {0, 0, true}};
  for (const auto &c : cases) {
    g = Script{};
    int presses = 0;
    bool paused = false;
    g.act = [&](int, s32 state) {
      if (state == PAUSED) {
        paused = true;
        press(c.pad, ZGL_PAD_START);  // and out again on the same pad
        return;
      }
      if (state != FIGHT) return;
      if (presses++ < 3)
        press(c.pad, ZGL_PAD_START);
      else
        set_life(1, 0);
    };
    RgMatchRecord m = {};
    play(c.mode, &m);
    EXPECT_EQ(paused, c.pauses) << "mode " << c.mode << ", pad " << c.pad + 1;
  }
}

TEST_F(RgRoundTest, TheFourthStageWonShowsStageClearThenGameClearWithFourRows) {
  g.act = [](int, s32 state) {
    if (state == FIGHT) set_life(1, 0);
  };
  RgMatchRecord m = {};
  m.m_nStage = 3;
  for (int s = 0; s < 3; ++s) m.m_anTime[s] = 1000 * (s + 1), m.m_afDamage[s] = 10.0f * (s + 1);
  const std::string log = play(1, &m);
  EXPECT_EQ(calls(log).back(), "GAME CLEAR") << log;
  EXPECT_NE(log.find("robot: STAGE CLEAR"), std::string::npos);
  EXPECT_NE(log.find("robot: totals of 4 stages: 1000 2000 3000 "), std::string::npos) << log;
  // A third stage shows the stage clear only.
  g = Script{};
  g.act = [](int, s32 state) {
    if (state == FIGHT) set_life(1, 0);
  };
  RgMatchRecord m2 = {};
  m2.m_nStage = 2;
  EXPECT_EQ(calls(play(1, &m2)).back(), "STAGE CLEAR");
}

TEST_F(RgRoundTest, HardModeIsWrittenWithTheWeaponFontAtEightAndAHundred) {
  auto *paint = (ZrgPaint2D *)InstanceOfZrgPaint2D();
  ASSERT_NE(paint, nullptr);
  RgDrawJob(InstanceOfRgDraw());
  ASSERT_EQ(paint->m_uReqNum, 0u);
  _disp_hardmode();
  ASSERT_GE(paint->m_uReqNum, 8u) << "a glyph a letter";
  EXPECT_EQ(paint->m_aReq[0].m_anPos[0], 8);
  EXPECT_EQ(paint->m_aReq[0].m_anPos[1], 100);
  EXPECT_EQ(paint->m_aReq[0].m_pPic->m_pOwner, RgBattleCommonDataGetDispTex(InstanceOfRgBattleCommonData()));
  RgDrawJob(InstanceOfRgDraw());
}

TEST_F(RgRoundTest, ASetUpThatMakesNoRoundEndsTheMatchAsTheDebugExitWould) {
  RgBattleInit b = setup(1);
  b.m_aSide[1].m_szName[0] = '\0';
  RgMatchRecord m = {};
  EXPECT_EQ(_OneGame(&b, &m, 0), 0);
  EXPECT_EQ(m.m_nRound, 0);
  EXPECT_EQ(rg_main_battle_for_tests(), nullptr);
}

}  // namespace

// The battle rules both programs share: the ring index, the mover's axis
// rule, the draw and the capped scaling, the unit table's bodies over a
// program's own record, the pad's hidden edges and the extra-step count.
#include "common/battle/battle_common.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/engine/pad_core.h"
#include "common/math/scalar.h"

namespace {

TEST(BattleRing, ARingOfFourTakesFourRefusesTheFifthAndWrapsToZero) {
  sFifo f;
  fifoInit(&f, 4);
  // Both bounds are inclusive, so a ring of four has its last index at 3.
  EXPECT_EQ(f.lo, 0);
  EXPECT_EQ(f.hi, 3);
  int slots[4] = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_LT(fifoNumGet(&f), 4);
    slots[fifoEdGet(&f)] = i;  // a writer stores at the write index, then pushes
    // The push returns the moved write index, so the fourth push returns 0. Write and read index
    // are then both 0, as in an empty ring, and only the entry count tells the two apart.
    EXPECT_EQ(fifoPush(&f), (i + 1) % 4);
  }
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[3], 3);
  EXPECT_EQ(fifoPush(&f), -1) << "a full ring refuses";
  EXPECT_EQ(fifoNumGet(&f), 4);
  EXPECT_EQ(slots[fifoStGet(&f)], 0) << "the oldest entry is read first";
  EXPECT_EQ(fifoPop(&f), 1);
  EXPECT_EQ(fifoEdGet(&f), 0) << "the next entry goes to index 0 again";
  EXPECT_EQ(fifoPush(&f), 1);
  // One pop and one push have left the count at four, so four more pops must succeed before the
  // ring refuses.
  for (int i = 0; i < 4; ++i) EXPECT_NE(fifoPop(&f), -1);
  EXPECT_EQ(fifoPop(&f), -1) << "an empty ring refuses";
  EXPECT_EQ(fifoNumGet(&f), 0);
}

TEST(BattleMove, AxesEndOnTheirGoalsWhenAtPastOrNearThem) {
  struct Case {
    f32 pos, vel, acc, goal;
    bool there;
    f32 after;
  };
  // Worked rows: from 5 at -2 the step would reach 3, past the goal 4, so the axis is put on 4.
  // With acc 0.5 and no speed, the speed becomes 0.5 first and the position reaches 0.5 in the
  // same call.
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f, 0.5f, true, 0.5f},      // overshoots: set precisely
      {0.0f, 1.0f, 0.0f, 5.0f, false, 1.0f},     // on its way
      {5.0f, -2.0f, 0.0f, 4.0f, true, 4.0f},     // passes going down
      {0.0f, 0.0f, 0.5f, 0.5f, true, 0.5f},      // the acceleration first
      {0.0f, 0.0f, 0.0f, 1.0f, false, 0.0f},     // nothing moves it: never there
      {1.0f, 0.0f, 0.0f, 1.0f + 5e-7f, true, 1.0f + 5e-7f},  // within 1e-6
      {0.0f, -1.0f, 0.0f, 3.0f, true, 3.0f},     // going away counts as passed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << " v" << c.vel << " a" << c.acc << " -> " << c.goal);
    // The other two axes rest at 0 with goal 0 and count as there, so the result depends on the
    // first axis alone.
    f32 pos[3] = {c.pos, 0, 0}, vel[3] = {c.vel, 0, 0};
    const f32 acc[3] = {c.acc, 0, 0}, goal[3] = {c.goal, 0, 0};
    EXPECT_EQ(battleStdMove(pos, vel, acc, goal), c.there ? 1 : 0);
    EXPECT_EQ(pos[0], c.after);
  }
  // All three axes must be there.
  f32 pos[3] = {0, 0, 0}, vel[3] = {1, 1, 0};
  // At speed 1 the first axis arrives on call one and the second on call three. The first must go
  // on counting as there meanwhile, or the third call could not return 1.
  const f32 acc[3] = {0, 0, 0}, goal[3] = {1, 3, 0};
  EXPECT_EQ(battleStdMove(pos, vel, acc, goal), 0);
  EXPECT_EQ(battleStdMove(pos, vel, acc, goal), 0);
  EXPECT_EQ(battleStdMove(pos, vel, acc, goal), 1);
}

TEST(BattleMove, HatoVelocitiesReachTheGoalInTheFramesAndSnapCloseAxes) {
  f32 pos[3] = {0.0f, 2.0f, -1.0f}, vel[3] = {};
  const f32 goal[3] = {8.0f, 2.4f, -9.0f}, acc[3] = {};
  // The speed is distance over frames: (8 - 0) / 4 = 2 and (-9 + 1) / 4 = -2. The middle axis is
  // only 0.4 away, so it is moved at once.
  battleHatoVec(pos, vel, goal, 4);
  EXPECT_FLOAT_EQ(vel[0], 2.0f);
  EXPECT_EQ(pos[1], 2.4f) << "closer than 0.5: on the goal at once";
  EXPECT_FLOAT_EQ(vel[2], -2.0f);
  // The count starts at 1 because the call that reports arrival does not run the loop's body. The
  // limit of 10 keeps a mover that never arrives from hanging the test.
  int steps = 1;
  while (!battleStdMove(pos, vel, acc, goal) && steps < 10) ++steps;
  EXPECT_EQ(steps, 4);
}

TEST(BattleDraw, RndStaysInRangeAndScaleCapsBeforeItMultiplies) {
  // Both seed words are set so that the draws do not depend on tests that ran earlier.
  iRandSeed[0] = ZGL_RAND_SEED, iRandSeed[1] = 0;
  bool seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    const s32 v = rnd(3);
    // These two checks are fatal because v indexes `seen`, which has room for 0 to 3 only.
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    seen[v] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s) << "every value 0..n comes";
  EXPECT_EQ(rnd(0), 0);
  EXPECT_EQ(rnd(-5), 0) << "no division by zero";
  // 500 x 2 is 1000 and comes out as the cap 999. A value of -4 comes back as it is, not as -12.
  // The last row's full product, 6000000000, would not fit in an s32.
  const struct {
    s32 value, factor, cap, out;
  } cases[] = {
      {100, 1, 999, 100},     {100, 2, 999, 200},      {500, 2, 999, 999},
      {0, 3, 999, 0},         {-4, 3, 999, -4},        {99999, 2, 99999, 99999},
      {2000000000, 3, 99999999, 99999999},  // no 32-bit overflow
  };
  for (const auto &c : cases) EXPECT_EQ(scale(c.value, c.factor, c.cap), c.out) << c.value << " x" << c.factor;
}

struct FakeUnit {
  int id;
};

TEST(BattleUnits, TheTableBodiesWorkOverAProgramsOwnRecord) {
  FakeUnit *units[BATTLE_UNIT_PLACES];
  // The counters and, below, the places start with leftovers, so the checks after battleUnitInit
  // prove that it clears them.
  s32 pl = 7, en = 9;
  FakeUnit a{1}, b{2}, c{3};
  for (FakeUnit *&u : units) u = &a;
  const BattleUnitTable<FakeUnit> t = {units, &pl, &en};
  battleUnitInit(t);
  for (FakeUnit *u : units) EXPECT_EQ(u, nullptr);
  EXPECT_EQ(pl, 0);
  EXPECT_EQ(en, 0);
  // The units are placed by hand, so the counters must be set to match: one unit in places 0 to 2,
  // two in places 3 to 7.
  units[1] = &a, units[4] = &b, units[7] = &c;
  pl = 1, en = 2;
  // Side 0 is three places from 0 and side 1 five places from 3. The other values tried, 2 and -1,
  // give the whole table of eight, with both counters added: 1 + 2 = 3.
  const struct {
    s32 side, first, count, num;
  } sides[] = {{0, 0, 3, 1}, {1, 3, 5, 2}, {2, 0, 8, 3}, {-1, 0, 8, 3}};
  for (const auto &s : sides) {
    FakeUnit **first = nullptr;
    EXPECT_EQ(battleUnitTblGet(t, s.side, &first), s.count);
    EXPECT_EQ(first, &units[s.first]);
    EXPECT_EQ(battleUnitNumGet(t, s.side), s.num);
  }
  // The unit is found by its address, and its place decides which counter drops: b stood in place
  // 4, so `en` goes from 2 to 1.
  EXPECT_EQ(battleUnitTblRemove(t, &b), 1);
  EXPECT_EQ(units[4], nullptr);
  EXPECT_EQ(en, 1);
  EXPECT_EQ(battleUnitTblRemove(t, &a), 1);
  EXPECT_EQ(pl, 0) << "places 0-2 count as the party";
  EXPECT_EQ(battleUnitTblRemove(t, &a), 0) << "not in the table any more";
  EXPECT_EQ(battleUnitTblRemove(t, (FakeUnit *)nullptr), 0) << "an empty place is not a unit";
  EXPECT_EQ(en, 1);
}

TEST(BattlePad, HidingClearsTheSixEdgeWordsAndRestoringPutsThemBack) {
  // A button set as both programs lay it out: held, then the three edges.
  u16 set1[4] = {0x11, 0x22, 0x33, 0x44}, set2[4] = {0x55, 0x66, 0x77, 0x88};
  // The pointers go to the first edge word, not to the start of the set. Three words are cleared
  // from there, which is why the held word at index 0 survives.
  battlePadHide(&set1[1], &set2[1]);
  EXPECT_EQ(set1[0], 0x11) << "held words stay visible";
  EXPECT_EQ(set2[0], 0x55);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(set1[i], 0);
    EXPECT_EQ(set2[i], 0);
  }
  // The arrays hold zeros by now, so the values come from what battlePadHide kept; a restore
  // relies on the hide before it.
  battlePadRestore(&set1[1], &set2[1]);
  EXPECT_EQ(set1[1], 0x22);
  EXPECT_EQ(set1[3], 0x44);
  EXPECT_EQ(set2[2], 0x77);
}

TEST(BattleExtraSteps, SpeedGivesOneAndFastForwardThreeWhileHeldAndTwelveFramesAfterAPress) {
  constexpr u16 CIRCLE = 0x20, CROSS = 0x40, SQUARE = 0x80;
  struct Frame {
    bool speed, ff, exec;
    u16 pressed, held;
    s32 steps;
  };
  // The count after a press lives on between calls, so no row here may start it. The CIRCLE press
  // comes while not executing, and the CROSS row has the button held but not newly pressed.
  const Frame off[] = {
      {false, false, false, 0, 0, 0},
      {true, false, false, 0, 0, 1},
      {true, true, false, CIRCLE, CIRCLE, 1},   // not executing: the plain speed
      {false, true, true, 0, 0, 0},
      {false, true, true, 0, CROSS, 3},         // held
      {true, true, true, SQUARE, SQUARE, 1},    // another button
  };
  for (const Frame &f : off) EXPECT_EQ(battleExtraSteps(f.speed, f.ff, f.exec, f.pressed, f.held), f.steps);
  // A press gives 3 in its frame and the 11 after it, then the speed again.
  EXPECT_EQ(battleExtraSteps(false, true, true, CIRCLE, CIRCLE), 3);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(battleExtraSteps(false, true, true, 0, 0), 3) << "frame " << i + 1;
  // The press frame and the eleven after it make twelve; the thirteenth call falls back to the
  // plain speed, which is off here.
  EXPECT_EQ(battleExtraSteps(false, true, true, 0, 0), 0);
  // A stop of execution ends the count.
  EXPECT_EQ(battleExtraSteps(true, true, true, CROSS, CROSS), 3);
  // One call without execution drops the eleven frames still left, so the next executing call
  // gives the speed's 1 and not 3.
  EXPECT_EQ(battleExtraSteps(true, true, false, 0, 0), 1);
  EXPECT_EQ(battleExtraSteps(true, true, true, 0, 0), 1);
}

// A program's unit as the hit rule sees it: changers clamping to 0 .. 100.
struct HitUnit {
  s32 hp, ep;
};
// The return value tells whether the unit still has hp. battleHpDmg hands on the target's: 50 - 60
// clamps to 0, and the row expects result 0.
s32 hit_hp(HitUnit *u, s32 d) {
  u->hp = std::clamp(u->hp + d, 0, 100);
  return u->hp > 0 ? 1 : 0;
}
// Returns 1 whatever is left, so running out of ep does not read as a defeat.
s32 hit_ep(HitUnit *u, s32 d) {
  u->ep = std::clamp(u->ep + d, 0, 100);
  return 1;
}

TEST(BattleHit, EachHitTypeChangesItsValuesThroughTheProgramsChangers) {
  // Types 7 and 8 move hp from target to user, 9 and 10 ep. With type 8 and 60, the target ends at
  // 0 and the user at 100, both clamped. Types 0, 5, 6 and 11 change nothing and still return 1.
  const struct {
    s32 type, amount;
    s32 result, userHp, userEp, targetHp, targetEp;
  } cases[] = {
      {1, 30, 1, 50, 50, 20, 50}, {1, 60, 0, 50, 50, 0, 50}, {2, 70, 1, 50, 50, 100, 50},
      {3, 20, 1, 50, 50, 50, 30}, {4, 20, 1, 50, 50, 50, 70}, {7, 30, 1, 80, 50, 20, 50},
      {8, 60, 0, 100, 50, 0, 50}, {9, 10, 1, 50, 60, 50, 40}, {10, 10, 1, 50, 60, 50, 40},
      {5, 30, 1, 50, 50, 50, 50}, {6, 30, 1, 50, 50, 50, 50}, {0, 30, 1, 50, 50, 50, 50},
      {11, 30, 1, 50, 50, 50, 50},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    HitUnit user = {50, 50}, target = {50, 50};
    EXPECT_EQ(battleHpDmg(&user, &target, c.type, c.amount, hit_hp, hit_ep), c.result);
    EXPECT_EQ(user.hp, c.userHp);
    EXPECT_EQ(user.ep, c.userEp);
    EXPECT_EQ(target.hp, c.targetHp);
    EXPECT_EQ(target.ep, c.targetEp);
  }
}

TEST(BattleVirtualPad, WhileOnEveryKindReadsItsWordOfTheFourteenScriptBits) {
  const u16 held = 0x0010, pressed = 0x0020, repeat = 0x0040;
  dataVPadModeSet(0);
  EXPECT_EQ(battlePadWord(0, held, pressed, repeat), held);
  EXPECT_EQ(battlePadWord(1, held, pressed, repeat), pressed);
  EXPECT_EQ(battlePadWord(2, held, pressed, repeat), repeat);
  EXPECT_EQ(battlePadWord(3, held, pressed, repeat), 0);
  EXPECT_EQ(dataVPadModeGet(), 0);
  dataVPadModeSet(1);
  EXPECT_EQ(dataVPadModeGet(), 1);
  struct Case {
    u32 bits;
    u16 word;
  };
  // The script's bit order is not the pad's, so each bit is mapped on its own. With all bits set,
  // L3 and R3 stay out, since none of the fourteen bits stands for them.
  const Case cases[] = {
      {0x0001, ZGL_PAD_UP},       {0x0002, ZGL_PAD_DOWN},   {0x0004, ZGL_PAD_LEFT},     {0x0008, ZGL_PAD_RIGHT},
      {0x0010, ZGL_PAD_TRIANGLE}, {0x0020, ZGL_PAD_CROSS},  {0x0040, ZGL_PAD_SQUARE},   {0x0080, ZGL_PAD_CIRCLE},
      {0x0100, ZGL_PAD_L1},       {0x0200, ZGL_PAD_L2},     {0x0400, ZGL_PAD_R1},       {0x0800, ZGL_PAD_R2},
      {0x1000, ZGL_PAD_START},    {0x2000, ZGL_PAD_SELECT}, {0xFFFFC000u, 0},  // not pad bits
      {0xFFFFFFFFu, (u16)(0xFFFF & ~(ZGL_PAD_L3 | ZGL_PAD_R3))},
  };
  for (const Case &c : cases) {
    dataVPadSet(c.bits);
    for (s32 kind = 0; kind < 4; ++kind) EXPECT_EQ(battlePadWord(kind, held, pressed, repeat), c.word) << c.bits << " " << kind;
  }
  // The last row left nearly every button set, so a 0 here can only come from the mode call, even
  // though the mode was already 1.
  dataVPadModeSet(1);
  EXPECT_EQ(battlePadWord(1, held, pressed, repeat), 0) << "switching clears the word";
  dataVPadModeSet(0);
  EXPECT_EQ(battlePadWord(1, held, pressed, repeat), pressed);
}

TEST(BattleValueEdit, UpDownAndTheShouldersStepAndWrapPastEitherEnd) {
  struct Case {
    bool lr;
    s32 value, min, max, step;
    u16 repeat;
    s32 after, changed;
  };
  // UP lowers the value and DOWN raises it. With step 1 a shoulder button moves it by ten, and R1
  // with RIGHT by eleven: 50 to 61. A wrap lands on the opposite end and drops the excess: 995 +
  // 10 gives 0, not 5, and 5 - 10 gives 999.
  const Case cases[] = {
      {false, 0, 0, 19, 1, ZGL_PAD_UP, 19, 1},     {false, 19, 0, 19, 1, ZGL_PAD_DOWN, 0, 1},
      {false, 4, 0, 19, 2, ZGL_PAD_DOWN, 6, 1},    {false, 4, 0, 19, 1, ZGL_PAD_RIGHT, 4, 0},
      {true, 5, 0, 999, 1, ZGL_PAD_R1, 15, 1},     {true, 999, 0, 999, 1, ZGL_PAD_RIGHT, 0, 1},
      {true, 0, 0, 999, 1, ZGL_PAD_LEFT, 999, 1},  {true, 5, 0, 999, 1, ZGL_PAD_L1, 999, 1},
      {true, 995, 0, 999, 1, ZGL_PAD_R1, 0, 1},    {true, 50, 0, 99, 1, ZGL_PAD_R1 | ZGL_PAD_RIGHT, 61, 1},
      {true, 50, 0, 99, 1, ZGL_PAD_RIGHT | ZGL_PAD_LEFT, 51, 1},  // right first, left not after it
      {true, 7, 0, 99, 1, ZGL_PAD_DOWN, 7, 0},     {true, 7, 0, 99, 1, 0, 7, 0},
  };
  for (const Case &c : cases) {
    s32 v = c.value;
    const s32 r = c.lr ? battleValLR(&v, c.min, c.max, c.step, c.repeat) : battleValUD(&v, c.min, c.max, c.step, c.repeat);
    EXPECT_EQ(v, c.after) << c.value << " " << c.repeat;
    EXPECT_EQ(r, c.changed) << c.value << " " << c.repeat;
  }
}

}  // namespace

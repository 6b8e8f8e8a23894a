// The elevators: the owner "id" and its natives called from scripts, the
// per-frame motion of a bound record, the arrival notice, and numbers out
// of range.
#include "game2/field/elevator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game2/field/game_work.h"
#include "game2/field/scene_script.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"
#include "support/game2_collision.h"

namespace {

// Drives the elevators as scripts and the field do, and checks the global state they leave behind.
// A test starts a native through call, which assembles and runs a small script, then calls
// elvUpdateMotion once per simulated frame for the bound record. Both meet in elvRecords, the
// masks and gameWork, which outlive a call. Scripts count elevators from 1, elvRecords and
// elvGetPosition from 0, so elevator 3 is elvRecords[2].
constexpr s32 OMIT = 0x7FFF0000;  // an argument passed with tag 0

// memcpy is used because the word sits at a byte offset in gameWork and need not be aligned.
u16 arrival_word() {
  u16 w;
  memcpy(&w, (const u8 *)&gameWork + ELV_ARRIVAL_BYTE, 2);
  return w;
}

class Elevators : public zt::SbMachine {
 protected:
  std::string block;
  std::unique_ptr<u32[]> words;
  // Static storage outlives a test, so SetUp zeroes it again before the player's record points at
  // it.
  alignas(16) static inline u8 actor_bytes[sizeof(ZorvActor)];
  UwamonoRecord *bound = nullptr;

  void SetUp() override {
    zt::SbMachine::SetUp();
    elvReset();
    memset(elvRecords, 0, sizeof elvRecords);
    memset(&gameWork, 0, sizeof gameWork);
    block = zt::undu2_block(zt::undu2_fixture());
    words.reset(new u32[block.size() / 4]);
    memcpy(words.get(), block.data(), block.size());
    mapLoadBlock(words.get(), (u32)block.size());
    // The player stands on ground of attribute `standing`.
    memset(actor_bytes, 0, sizeof actor_bytes);
    uwamonoCurrentIndex = 0;
    uwamonoRecords[0].actor = (ZorvActor *)(void *)actor_bytes;
    bound = &uwamonoRecords[1];
    bound->position = {10, 20, 30, 1};
  }
  void TearDown() override {
    // The map goes first, while words still owns the memory it was loaded from.
    mapLoadBlock(nullptr, 0);
    uwamonoRecords[0].actor = nullptr;
    uwamonoCurrentIndex = -1;
    memset(&gameWork, 0, sizeof gameWork);
  }
  void standing(s32 attribute) { ((ZorvActor *)(void *)actor_bytes)->ground.attribute = attribute; }
  // The native of owner "id" with these arguments (OMIT: tag 0); its result.
  s32 call(const char *name, std::vector<s32> args) {
    sbInit();  // a fresh thread table; the owner again
    // elvReset registers the natives again but also zeroes frames, which would stop a move under
    // way, so the counts are saved before it and put back after.
    const f32 moving[ELV_RECORDS] = {elvRecords[0].frames, elvRecords[1].frames, elvRecords[2].frames,
                                     elvRecords[3].frames, elvRecords[4].frames, elvRecords[5].frames,
                                     elvRecords[6].frames, elvRecords[7].frames};
    elvReset();
    for (int i = 0; i < ELV_RECORDS; ++i) elvRecords[i].frames = moving[i];
    std::string src = std::string(".import f id ") + name + "\n.globals 1\n";
    // Each argument is a value and then its tag, with the count last: {3, 1} pushes 3, 1, 1, 1, 2.
    // An omitted one pushes 0, 0 and is still counted.
    for (s32 a : args)
      src += a == OMIT ? " push 0\n push 0\n" : " push " + std::to_string(a) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *l.global(0);
  }
};

// Ground attribute 512 + i is the floor of elvRecords[i], so 514 matches elevator 3 and 513 does
// not. Coordinates are in hundredths, 150 being 1.5. With zero frames the position and the notice
// are there without any elvUpdateMotion.
TEST_F(Elevators, MoveWithZeroFramesPlacesAtOnceAndNotifiesAPlayerOnTheFloor) {
  struct Case {
    s32 standing;
    bool notified;
  } cases[] = {{512 + 2, true}, {512 + 1, false}, {0, false}, {3, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.standing);
    memset(&gameWork, 0, sizeof gameWork);
    standing(c.standing);
    EXPECT_EQ(call("elvMove", {3, 150, -250, 400, 0}), 1);
    const ElvRecord &e = elvRecords[2];
    EXPECT_FLOAT_EQ(e.current[0], 1.5f);
    EXPECT_FLOAT_EQ(e.current[1], -2.5f);
    EXPECT_FLOAT_EQ(e.current[2], 4.0f);
    EXPECT_EQ(e.frames, 0.0f);
    EXPECT_EQ((arrival_word() & ELV_ARRIVAL_BIT) != 0, c.notified);
    EXPECT_EQ(arrival_word() & ~ELV_ARRIVAL_BIT, 0) << "only the notice bit";
  }
}

// Elevator 2 rises from y 20 to 24 in four frames: 21, 22, 23, 24, a travel of 1 each.
TEST_F(Elevators, AMoveOfFFramesReachesProgressOneOnFrameF) {
  standing(512 + 1);
  bound->elevatorLink.elevator = 2;
  elvUpdateMotion(bound);  // bound: the record's position is the start
  EXPECT_EQ(call("elvMove", {2, 1000, 2400, 3000, 4}), 1);
  const ElvRecord &e = elvRecords[1];
  EXPECT_EQ(e.frames, 4.0f);
  for (int f = 1; f <= 4; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(elvUpdateMotion(bound), 4);
    // Arrival changes frames, start and the notice, so the last frame is checked after the loop.
    if (f < 4) {
      EXPECT_FLOAT_EQ(e.progress, f / 4.0f);
      EXPECT_FLOAT_EQ(e.current[1], 20 + (24 - 20) * f / 4.0f);
      EXPECT_FALSE(arrival_word() & ELV_ARRIVAL_BIT);
    }
    EXPECT_FLOAT_EQ(bound->position.y, e.current[1]) << "the record moves with it";
    f32 at[3], travel[3];
    elvGetPosition(1, at, travel);
    EXPECT_FLOAT_EQ(travel[1], 1.0f);
    EXPECT_FLOAT_EQ(at[1], e.current[1]);
  }
  EXPECT_EQ(e.progress, 1.0f);
  EXPECT_EQ(e.frames, 0.0f);
  EXPECT_FLOAT_EQ(e.start[1], 24.0f);
  EXPECT_FLOAT_EQ(e.current[0], 10.0f);
  EXPECT_FLOAT_EQ(e.current[2], 30.0f);
  EXPECT_TRUE(arrival_word() & ELV_ARRIVAL_BIT) << "arrived with the player on it";
  // Stopped: it stays.
  elvUpdateMotion(bound);
  EXPECT_FLOAT_EQ(bound->position.y, 24.0f);
  f32 travel[3];
  // A null position asks for the travel alone.
  elvGetPosition(1, nullptr, travel);
  EXPECT_EQ(travel[1], 0.0f);
}

// Only y is driven, from 20 to 30, so it is 23 on frame 3. Axes with tag 0 get axisMoves 0 and
// must keep the x 13 and z 27 written there from outside.
TEST_F(Elevators, AnAxisLeftOutFollowsTheBoundRecord) {
  bound->elevatorLink.elevator = 1;
  elvUpdateMotion(bound);
  call("elvMove", {1, OMIT, 2000 + 1000, OMIT, 10});
  EXPECT_EQ(elvRecords[0].axisMoves[0], 0);
  EXPECT_EQ(elvRecords[0].axisMoves[1], 1);
  for (int f = 1; f <= 3; ++f) {
    bound->position.x = 10.0f + f;  // something else moves the record in x
    bound->position.z = 30.0f - f;
    elvUpdateMotion(bound);
    EXPECT_FLOAT_EQ(bound->position.x, 10.0f + f);
    EXPECT_FLOAT_EQ(bound->position.z, 30.0f - f);
    EXPECT_FLOAT_EQ(bound->position.y, 20 + 10 * f / 10.0f);
  }
}

TEST_F(Elevators, APausedFieldHoldsThem) {
  bound->elevatorLink.elevator = 1;
  elvUpdateMotion(bound);
  call("elvMove", {1, 0, 0, 0, 2});
  // Without the pause flag the first of two frames from x 10 to 0 would bring the record to 5.
  gameWork.flags |= GAME_FLAG_PAUSE;
  elvUpdateMotion(bound);
  EXPECT_EQ(elvRecords[0].frame, 0.0f);
  EXPECT_FLOAT_EQ(bound->position.x, 10.0f);
}

// Elevator n owns bit n - 1: 3 sets 0x04, 8 sets 0x80, and switching 3 off leaves 0x80.
TEST_F(Elevators, MasksSlopesKeepOffAndJumps) {
  call("elvActive", {3, 1});
  call("elvActive", {8, 1});
  call("elvActive", {3, 0});
  EXPECT_EQ(elvActiveMask, 0x80);
  call("elvNoOut", {1, 5});
  EXPECT_EQ(elvNoOutMask, 1);
  call("slopeSet", {4, 9000, 50, -25});
  // 9000 is 90 degrees in hundredths; the tolerance absorbs the rounding of sine and cosine.
  EXPECT_NEAR(gameWork.slope[3][0], -1.0f, 1e-6f);
  EXPECT_NEAR(gameWork.slope[3][1], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(gameWork.slope[3][2], 0.5f);
  EXPECT_FLOAT_EQ(gameWork.slope[3][3], -0.25f);
  // The flag word combines the area header's address with the low bit of the value: 3 gives area |
  // 1, 2 gives area, 0 clears it. Area 7 contributes no address.
  const u32 area = (u32)(uintptr_t)UnduDataGetHeader(0xB00, zt::undu2::KEEPOFF_AREA);
  ASSERT_NE(area, 0u);
  struct Case {
    s32 area, value;
    u32 want;
  } cases[] = {{5, 3, area | 1}, {5, 2, area}, {5, 0, 0}, {7, 1, 1}, {7, 2, 0}};
  for (const Case &c : cases) {
    call("keepoff", {c.area, c.value});
    EXPECT_EQ(elvKeepOffFlags[c.area], c.want) << c.area << " " << c.value;
  }
  // "preren" only with a map loaded.
  call("preren", {12, -7});
  EXPECT_EQ(elvPrerenOffsets[0], 0);
  gameWork.mapHandle = 0x1000000;
  call("preren", {12, -7});
  EXPECT_EQ(elvPrerenOffsets[0], 12);
  EXPECT_EQ(elvPrerenOffsets[1], -7);
  call("preload", {0, 7002, 100, 200, 300, 400});
  EXPECT_EQ(resJumpRecords[0].target, 7002);
  EXPECT_FLOAT_EQ(resJumpRecords[0].position[2], 3.0f);
}

// An even "keepoff" keeps only the body's centre out; an odd one its radius.
TEST_F(Elevators, KeepOffValueChoosesCentreOrRadius) {
  struct Case {
    s32 value;
    f32 x;
  } cases[] = {{1, 3.5f}, {2, 4.0f}, {0, 4.3f}};
  // The centre starts 0.3 past an edge at x 4. Value 2 moves it back to the edge, 1 half a unit
  // farther to 3.5, and 0 leaves it.
  for (const Case &c : cases) {
    call("keepoff", {zt::undu2::KEEPOFF_AREA, c.value});
    sUnduParam q;
    UnduParamInit(&q);
    ZglVector p = {4.3f, 0, 5, 1};
    UnduCheck(&p, nullptr, &q);
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.value;
  }
}

// Lane clamp: elevators 7 and 8 hold bodies within 7 of elevator 1 in z.
TEST_F(Elevators, TheLaneClampAroundElevatorOne) {
  struct Case {
    f32 elevatorZ;
    u8 mask;
    f32 z, want;
  } cases[] = {{10, 0x80, 1.0f, 3.5f}, {10, 0x40, 7.9f, 7.9f}, {0, 0x40, 7.9f, 6.5f}, {10, 0, 1.0f, 1.0f},
               {-10, 0x80, 1.0f, 1.0f}};
  // The limit also allows for half a unit of body. Around z 10, bit 0x80 allows no less than 10 -
  // 7 + 0.5 = 3.5; around z 0, bit 0x40 allows no more than 0 + 7 - 0.5 = 6.5.
  for (const Case &c : cases) {
    elvRecords[0].current[2] = c.elevatorZ;
    elvActiveMask = c.mask;
    sUnduParam q;
    UnduParamInit(&q);
    ZglVector p = {0.5f, 0, c.z, 1};
    UnduCheck(&p, nullptr, &q);
    EXPECT_FLOAT_EQ(p.z, c.want) << c.elevatorZ << " " << (int)c.mask;
  }
}

TEST_F(Elevators, NumbersOutOfRangeTouchNothing) {
  struct Case {
    const char *name;
    std::vector<s32> args;
    const char *condition;
  } cases[] = {
      {"elvMove", {0, 1, 2, 3, 0}, "(no > 0) && (no < 9)"},
      {"elvMove", {9, 1, 2, 3, 5}, "(no > 0) && (no < 9)"},
      {"elvActive", {-1, 1}, "(no > 0) && (no < 9)"},
      {"elvNoOut", {9, 1}, "(no > 0) && (no < 9)"},
      {"slopeSet", {100, 9000, 1, 1}, "(no > 0) && (no < 9)"},
      {"keepoff", {32, 1}, "(no > 0) && (no < UNDUFLAGKEEPOFF_MAX)"},
      {"keepoff", {0, 1}, "(no > 0) && (no < UNDUFLAGKEEPOFF_MAX)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::to_string(c.args[0]));
    std::vector<u8> records(sizeof elvRecords), flags(sizeof elvKeepOffFlags), work(sizeof gameWork);
    // Whole byte copies are compared afterwards, so a stray write to any field shows, not only to
    // those named in other tests.
    memcpy(records.data(), elvRecords, records.size());
    memcpy(flags.data(), elvKeepOffFlags, flags.size());
    memcpy(work.data(), &gameWork, work.size());
    const u8 active = elvActiveMask, noOut = elvNoOutMask;
    zt::StdoutCapture out;
    zt::StderrCapture err;
    // The native answers 1 for a refused number too, so the refusal shows only in the printed
    // assertion and the trap message.
    EXPECT_EQ(call(c.name, c.args), 1);
    const std::string printed = out.take(), said = err.take();
    EXPECT_EQ(zt::times_said(printed, std::string("Assert(") + c.condition + ")"), 1u) << printed;
    EXPECT_EQ(zt::times_said(printed, "    file = elevator.cpp  line = "), 1u);
    EXPECT_EQ(zt::times_said(said, "debug trap"), 1u) << said;
    EXPECT_EQ(memcmp(records.data(), elvRecords, records.size()), 0);
    EXPECT_EQ(memcmp(flags.data(), elvKeepOffFlags, flags.size()), 0);
    EXPECT_EQ(memcmp(work.data(), &gameWork, work.size()), 0);
    EXPECT_EQ(elvActiveMask, active);
    EXPECT_EQ(elvNoOutMask, noOut);
  }
  // A record bound to no elevator: the banner, nothing moved.
  bound->elevatorLink.elevator = -1;
  zt::StdoutCapture out;
  elvUpdateMotion(bound);
  EXPECT_EQ(zt::times_said(out.take(), "Assert((no > 0) && (no < 9))"), 1u);
  EXPECT_FLOAT_EQ(bound->position.x, 10.0f);
  // Index 8 is one past the last record, and one array serves as both outputs, so a write to its
  // first element through either would show.
  f32 untouched[3] = {7, 7, 7};
  elvGetPosition(8, untouched, untouched);
  EXPECT_EQ(untouched[0], 7.0f);
}

TEST_F(Elevators, ResetRegistersTheOwnerAndStopsThem) {
  elvRecords[4].frames = 9;
  elvReset();
  EXPECT_EQ(elvRecords[4].frames, 0.0f);
  for (const char *n : {"elvActive", "elvMove", "elvNoOut", "slopeSet", "keepoff", "preren", "preload"})
    EXPECT_GE(sbFindNative("id", n), 0) << n;
  // -1 is the answer for a name the owner lacks.
  EXPECT_EQ(sbFindNative("id", "elvStop"), -1);
}

// Ground 512 + i answers i whichever index is asked, but notifies only when the two agree: 516
// answers 4 for index 3 without a notice. 37 is ordinary ground and 520 is past the eight
// elevators, so both come back unchanged.
TEST_F(Elevators, StatusFlagAnswers) {
  struct Case {
    s32 standing, index, answer;
    bool notified;
  } cases[] = {{512 + 4, 4, 4, true}, {512 + 4, 3, 4, false}, {37, 0, 37, false}, {520, 8, 520, false}};
  for (const Case &c : cases) {
    memset(&gameWork, 0, sizeof gameWork);
    standing(c.standing);
    EXPECT_EQ(elvSetStatusFlag(c.index), c.answer) << c.standing;
    EXPECT_EQ((arrival_word() & ELV_ARRIVAL_BIT) != 0, c.notified) << c.standing;
  }
}

}  // namespace

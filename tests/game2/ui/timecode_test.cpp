// The time-code widget: rolling digits and clock fields, the split, the box
// width and digit count, starting, counting toward a limit and the pause.
#include "game2/ui/timecode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "game2/field/game_work.h"
#include "game2/ui/msg_widgets.h"

namespace {

// Frames at 30 a second, so a minute is 1800 and an hour 108000: HMS(0, 59, 59, 29) is 107999, one
// frame short of an hour.
constexpr s64 HMS(s64 h, s64 m, s64 s, s64 f) { return h * 108000 + m * 1800 + s * 30 + f; }

// The flags in gameWork are global, so they are cleared on both sides of a test; a pause bit left
// set would stop the counting in the next one.
struct Timecode : ::testing::Test {
  MessageSlot slot{};
  void SetUp() override {
    gameWork.flags = 0;
    std::memset(&slot, 0, sizeof slot);
  }
  void TearDown() override { gameWork.flags = 0; }
  // Runs updates until the opening flag falls, with 40 as a bound so that a slot that never opens
  // fails instead of hanging. A failed ASSERT here returns from this helper only, and the calling
  // test goes on.
  void open() {
    for (int i = 0; i < 40 && (slot.flags & MSG_OPENING); ++i) timecodeUpdate(&slot);
    ASSERT_TRUE(slot.flags & MSG_SHOWN);
  }
  // The cursor's move and the digit's roll each take several updates; this runs them out, under
  // the same bound as open().
  void settle() {
    for (int i = 0; i < 40 && (slot.flags & (MSG_CURSOR_MOVING | MSG_ENTRY_ROLLING)); ++i) timecodeUpdate(&slot);
    ASSERT_FALSE(slot.flags & (MSG_CURSOR_MOVING | MSG_ENTRY_ROLLING));
  }
};

TEST_F(Timecode, RollsADigitOrAFieldWithoutCarrying) {
  struct Case {
    s32 mode, digits;
    s64 value;
    s32 phase, d;
    s64 want;
  } const cases[] = {
      {0, 4, 1299, 2, +1, 1209},
      {0, 4, 1299, 4, -1, 299},
      {0, 4, 299, 4, -1, 9299},
      {0, 4, 1299, 1, +1, 1290},
      {0, 4, 1290, 1, -1, 1299},
      {0, 9, 123456789, 9, +1, 223456789},
      {0, 4, -25, 1, +1, -26},           // the shown magnitude's digit
      {0, 4, 123456, 1, +1, 9990},       // kept to the four shown digits first
      {0, 9, LLONG_MIN, 9, +1, -99999999},  // -999999999 with its top 9 rolled to 0
      {2, 0, HMS(0, 59, 59, 29), 11, +1, HMS(0, 59, 0, 29)},
      {2, 0, HMS(0, 59, 59, 29), 10, +1, HMS(0, 59, 59, 0)},
      {2, 0, HMS(0, 0, 0, 0), 12, -1, HMS(0, 59, 0, 0)},
      {1, 0, HMS(23, 5, 5, 0), 13, +1, HMS(0, 5, 5, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value << " phase " << c.phase);
    // A start on a slot in use is refused, so each case needs a zeroed one.
    std::memset(&slot, 0, sizeof slot);
    ASSERT_EQ(timecodeStartAtFrame(&slot, c.value), 1);
    timecodeSetMode(&slot, c.mode);
    // Zero marks the clock cases, which have no digit count to set.
    if (c.digits) timecodeSetDigits(&slot, c.digits);
    timecodeSetPhase(&slot, c.phase);
    timecodeStart(&slot, c.d);
    // The new value is there at once, while the rolling flag is still up. Too large a value is
    // clamped, not cut: 123456 in four digits becomes 9999, and its units 9 rolls to 0, giving
    // 9990.
    EXPECT_EQ(timecodeGetFrames(&slot), c.want);
    EXPECT_TRUE(slot.flags & MSG_ENTRY_ROLLING);
    EXPECT_EQ(slot.entry.digit, c.phase);
  }
  // Phase 9 is a digit place, not one of the clock fields 10 to 13, so the result is 0.
  EXPECT_EQ(timecodeAddToField(HMS(1, 2, 3, 4), 9, 1), 0);
  // LLONG_MAX is first held to eighteen nines, then the units 9 wraps to 0 with no carry.
  EXPECT_EQ(timecodeAddToDigit(LLONG_MAX, 1, 1), 999999999999999990LL);
}

TEST_F(Timecode, SplitsFramesIntoClockFields) {
  timecodeInit(&slot);
  timecodeSetFrames(&slot, 108000 + 1800 + 30 + 15);
  // Starting from -1 shows that each output is really written.
  s32 h = -1, m = -1, s = -1, hs = -1;
  timecodeSplit(&slot, &h, &m, &s, &hs);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 1);
  // The 15 frames left over are half a second, yet read as 49 hundredths, not 50.
  EXPECT_EQ(hs, 49);
  timecodeSetHmsf(&slot, 2, 3, 4, 5);
  EXPECT_EQ(timecodeGetFrames(&slot), HMS(2, 3, 4, 5));
  timecodeSetHms(&slot, 2, 3, 4);
  // The 5 frames set just before are gone: setting without frames zeroes them.
  EXPECT_EQ(timecodeGetFrames(&slot), HMS(2, 3, 4, 0));
}

TEST_F(Timecode, FitsTheBoxToTheDigitsAndIgnoresBadCounts) {
  ASSERT_EQ(timecodeStartAtFrame(&slot, 0), 1);
  struct Case {
    s32 digits, wantDigits, wantWidth;
  } const cases[] = {{4, 4, 170}, {6, 6, 184}, {9, 9, 244}, {10, 9, 244}, {0, 9, 244}, {1, 1, 170}, {-1, 1, 170}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits);
    msgChoiceSetIndex(&slot, c.digits);
    EXPECT_EQ(slot.entry.digits, c.wantDigits);
    EXPECT_EQ(slot.width, c.wantWidth);
  }
  timecodeSetMode(&slot, 2);
  EXPECT_EQ(slot.width, 150);
  EXPECT_EQ(timecodeGetPhase(&slot), 12);  // a digit place is no clock field
}

TEST_F(Timecode, StartingAUsedSlotChangesNothing) {
  ASSERT_EQ(timecodeStartAtFrame(&slot, 77), 1);
  EXPECT_EQ(slot.entry.normalColor, TIMECODE_COLOUR);
  EXPECT_EQ(slot.x, 184);
  EXPECT_EQ(slot.entry.digits, 4);
  // Differs from the 184 a start sets, so a refused start that still wrote the position would
  // show.
  slot.x = 5;
  const MessageSlot before = slot;
  EXPECT_EQ(timecodeStartAtFrame(&slot, 1), 0);
  EXPECT_EQ(timecodeStartAtHms(&slot, 1, 2, 3), 0);
  EXPECT_EQ(std::memcmp(&before, &slot, sizeof slot), 0);

  MessageSlot clock{};
  ASSERT_EQ(timecodeStartAtHms(&clock, 1, 2, 3), 1);
  EXPECT_EQ(timecodeGetFrames(&clock), HMS(1, 2, 3, 0));
  EXPECT_EQ(clock.entry.mode, 2);
  EXPECT_EQ(clock.x, 337);
  EXPECT_EQ(clock.width, 150);
  EXPECT_EQ(clock.entry.phase, 11);
  EXPECT_EQ(clock.entry.normalColor, TIMECODE_COLOUR);
}

TEST_F(Timecode, OpensInTwelveFramesAndClosesToNothing) {
  ASSERT_EQ(timecodeStartAtFrame(&slot, 0), 1);
  for (int i = 0; i < 11; ++i) timecodeUpdate(&slot);
  EXPECT_TRUE(slot.flags & MSG_OPENING);
  timecodeUpdate(&slot);
  EXPECT_FALSE(slot.flags & MSG_OPENING);
  EXPECT_TRUE(slot.flags & MSG_SHOWN);
  EXPECT_TRUE(slot.flags & MSG_ENTRY_SELECTING);  // editable 2
  timecodeBeginClose(&slot);
  // Both flags fall in the call itself, before any update runs the closing.
  EXPECT_EQ(slot.flags & (MSG_SHOWN | MSG_ENTRY_SELECTING), 0u);
  for (int i = 0; i < 40 && slot.flags; ++i) timecodeUpdate(&slot);
  EXPECT_EQ(slot.flags, 0u);
  EXPECT_EQ(slot.counter, 0);
}

TEST_F(Timecode, CountsTowardItsLimitAndPausesWithTheGame) {
  ASSERT_EQ(timecodeStartAtHms(&slot, 0, 0, 0), 1);
  open();
  // Up to 0:00:02 by one second a frame: 30, 60, then held at the limit.
  timecodeSetFramePairFromHms(&slot, 0, 0, 2, 0, 0, 30);
  // The last argument counts frames, so the step is 30, while the 2 seconds make a limit of 60.
  ASSERT_EQ(slot.entry.step, 30);
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 30);
  gameWork.flags |= GAME_FLAG_PAUSE;
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 30);
  gameWork.flags = 0;
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 60);
  // Landing exactly on the limit does not end the count; the next step, to 90, would pass it, so
  // the value stays at 60 and the flag falls.
  EXPECT_TRUE(slot.flags & MSG_ENTRY_ADVANCING);
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 60);
  EXPECT_FALSE(slot.flags & MSG_ENTRY_ADVANCING);
  // Down past the limit is held there too.
  timecodeSetFramePair(&slot, 10, -25);
  // From 60 down by 25: 35, then 10. A third step would give -15 and is held at 10.
  timecodeUpdate(&slot);
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 10);
  EXPECT_TRUE(slot.flags & MSG_ENTRY_ADVANCING);  // on the limit, not past it
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 10);
  EXPECT_FALSE(slot.flags & MSG_ENTRY_ADVANCING);
}

TEST_F(Timecode, TheCursorEasesToTheSelectedPlaceAndWraps) {
  ASSERT_EQ(timecodeStartAtFrame(&slot, 0), 1);
  open();
  EXPECT_EQ(slot.entry.cursorX, 60);  // units of four digits
  msgChoiceStepSelection(&slot, 1);
  ASSERT_TRUE(slot.flags & MSG_CURSOR_MOVING);
  msgChoiceStepSelection(&slot, 1);  // ignored while moving
  msgChoiceStepValue(&slot, 1);      // and so is a roll
  EXPECT_EQ(timecodeGetFrames(&slot), 0);
  timecodeUpdate(&slot);
  // Strictly between the two places after one update, so the cursor glides and does not jump.
  EXPECT_GT(slot.entry.cursorX, 40);
  EXPECT_LT(slot.entry.cursorX, 60);
  settle();
  EXPECT_EQ(timecodeGetPhase(&slot), 2);
  EXPECT_EQ(slot.entry.cursorX, 40);
  // From place 2 this asks for 0, below the units at 1, and so wraps to 4, the leftmost digit.
  msgChoiceStepSelection(&slot, -2);
  settle();
  EXPECT_EQ(timecodeGetPhase(&slot), 4);  // below the units wraps to the first place
  EXPECT_EQ(slot.entry.cursorX, 0);
}

TEST_F(Timecode, TheBlinkCounterRunsThroughTwentyFrames) {
  ASSERT_EQ(timecodeStartAtFrame(&slot, 0), 1);
  open();
  timecodeStartCounter(&slot, 0x808080);
  // Stops one update short of the period; the next one must bring the counter back to 0.
  for (int i = 0; i < TIMECODE_BLINK_FRAMES - 1; ++i) timecodeUpdate(&slot);
  EXPECT_EQ(slot.entry.flashCounter, TIMECODE_BLINK_FRAMES - 1);
  timecodeUpdate(&slot);
  EXPECT_EQ(slot.entry.flashCounter, 0);
}

TEST_F(Timecode, OtherKindsAreLeftAlone) {
  msgSlotInit(&slot, MSG_KIND_TEXT);
  // A nonzero field makes the byte comparison below notice a call that clears or resets the slot.
  slot.x = 9;
  const MessageSlot before = slot;
  timecodeSetDigits(&slot, 5);
  timecodeSetMode(&slot, 1);
  timecodeSetFrames(&slot, 44);
  timecodeStart(&slot, 1);
  timecodeUpdate(&slot);
  EXPECT_EQ(timecodeGetFrames(&slot), 0);
  EXPECT_EQ(std::memcmp(&before, &slot, sizeof slot), 0);
}

}  // namespace

// The second game's engine services: flags in the save record's 256-byte
// event area, the callback queue, the clock's inverse, the event counters,
// the text-width copy, and timer 1 counting on the device thread.
#include "game2/engine/services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/engine/clock.h"
#include "game2/menu/party.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/live_gs.h"

namespace {

TEST(Game2Flags, FieldsLieInTheEventAreaAndStopAtItsEnd) {
  zglFlagsInitial();
  u8 *f = SaveData.saveEventFlags;
  // Position 6, width 4: bits 6-7 of byte 0 and 0-1 of byte 1.
  EXPECT_EQ(zglFlagsSet(6, 4, 0xF), 0u);
  EXPECT_EQ(f[0], 0xC0);
  EXPECT_EQ(f[1], 0x03);
  EXPECT_EQ(zglFlagsGet(6, 4), 0xFu);
  EXPECT_EQ(zglFlagsSet(6, 4, 0x5), 0xFu);
  // Width 32 at position 3: all 32 bits across five bytes.
  zglFlagsInitial();
  zglFlagsSet(3, 32, 0xDEADBEEF);
  EXPECT_EQ(zglFlagsGet(3, 32), 0xDEADBEEFu);
  EXPECT_EQ(f[0], u8(0xDEADBEEFu << 3));
  EXPECT_EQ(f[4], u8(0xDEADBEEFu >> 29));
  // The last bit is 2047; a field past it reads 0 and writes nothing.
  EXPECT_EQ(zglFlagsSet(2047, 1, 1), 0u);
  EXPECT_EQ(f[255], 0x80);
  zt::StderrCapture cap;
  EXPECT_EQ(zglFlagsSet(2046, 4, 0xF), 0u);
  EXPECT_EQ(zglFlagsGet(2048, 1), 0u);
  const std::string err = cap.take();
  EXPECT_EQ(f[255], 0x80);
  EXPECT_EQ(SaveData.saveGameThumbnail[0], 0);
  EXPECT_NE(err.find("outside the 2048 flag bits"), std::string::npos) << err;
}

// The fixed widths over the same area: each form reads and writes its
// width at any bit; the 64-bit pair puts the low word first; a 64-bit field
// reaching past bit 2047 writes only the word that fits.
TEST(Game2Flags, TheFixedWidthFormsWriteTheirWidthAndThe64BitPairLowWordFirst) {
  u8 *f = SaveData.saveEventFlags;
  const struct {
    u32 (*set)(u32, u32);
    u32 (*get)(u32);
    u32 width;
  } forms[] = {{zglFlagsSet1, zglFlagsGet1, 1},   {zglFlagsSet2, zglFlagsGet2, 2},   {zglFlagsSet4, zglFlagsGet4, 4},
               {zglFlagsSet8, zglFlagsGet8, 8},   {zglFlagsSet16, zglFlagsGet16, 16}, {zglFlagsSet32, zglFlagsGet32, 32}};
  for (const auto &c : forms) {
    zglFlagsInitial();
    const u32 all = c.width == 32 ? 0xFFFFFFFFu : (1u << c.width) - 1;
    EXPECT_EQ(c.set(13, 0xFFFFFFFFu), 0u) << c.width;
    EXPECT_EQ(zglFlagsGet(13, c.width), all) << c.width;
    EXPECT_EQ(zglFlagsGet(12, 1), 0u) << c.width << ": the bit before untouched";
    EXPECT_EQ(zglFlagsGet(13 + c.width, 1), 0u) << c.width << ": the bit after untouched";
    EXPECT_EQ(c.get(13), all) << c.width;
    EXPECT_EQ(c.set(13, 0), all) << c.width << ": the old value";
  }
  zglFlagsInitial();
  EXPECT_EQ(zglFlagsSet64(5, 0x89ABCDEFu, 0x01234567u), 0u);
  EXPECT_EQ(zglFlagsGet(5, 32), 0x89ABCDEFu);
  EXPECT_EQ(zglFlagsGet(37, 32), 0x01234567u);
  EXPECT_EQ(zglFlagsGet64(5), 0x0123456789ABCDEFull);
  EXPECT_EQ(zglFlagsSet64(5, 1, 2), 0x0123456789ABCDEFull);
  zt::StderrCapture cap;
  EXPECT_EQ(zglFlagsSet64(2000, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(zglFlagsGet64(2000), 0xFFFFFFFFull) << "the high word lies past the area";
  EXPECT_EQ(f[253], 0xFF) << "the low word's last byte, bits 2024-2031";
  EXPECT_EQ(f[254], 0x00) << "none of the high word";
  EXPECT_EQ(f[255], 0x00);
  EXPECT_NE(cap.take().find("outside the 2048 flag bits"), std::string::npos);
  EXPECT_EQ(SaveData.saveGameThumbnail[0], 0);
}

int runs[4];
void cb0() { ++runs[0]; }
void cb1() { ++runs[1]; }
void cb2() { ++runs[2]; }
void cb3() { ++runs[3]; }

TEST(Game2CallbackQueue, RunsWhatWasAddedSinceTheLastRunAndRefusesAFourth) {
  memset(runs, 0, sizeof runs);
  EXPECT_EQ(zglCallbackQueueAdd(nullptr), 0);
  zglCallbackQueueRun();
  EXPECT_EQ(runs[0] + runs[1] + runs[2] + runs[3], 0);
  // Two in one frame, one in the next: the second run calls only the last.
  EXPECT_EQ(zglCallbackQueueAdd(cb0), 1);
  EXPECT_EQ(zglCallbackQueueAdd(cb1), 2);
  zglCallbackQueueRun();
  EXPECT_EQ(zglCallbackQueueAdd(cb2), 1);
  zglCallbackQueueRun();
  EXPECT_EQ(runs[0], 1);
  EXPECT_EQ(runs[1], 1);
  EXPECT_EQ(runs[2], 1);
  // A fourth is refused; the end mark stays.
  zt::StderrCapture cap;
  zglCallbackQueueAdd(cb0);
  zglCallbackQueueAdd(cb1);
  zglCallbackQueueAdd(cb2);
  EXPECT_EQ(zglCallbackQueueAdd(cb3), 3);
  EXPECT_EQ(zglCallbackQueue[3], nullptr);
  zglCallbackQueueRun();
  EXPECT_EQ(runs[3], 0);
  EXPECT_EQ(runs[2], 2);
  EXPECT_NE(cap.take().find("holds three callbacks"), std::string::npos);
}

// The drive's answer (BCD) as the clock's next read takes it.
void drive_clock(u8 year, u8 month, u8 day, u8 hour, u8 minute, u8 second) {
  auto bcd = [](u8 v) { return (u8)(v / 10 << 4 | v % 10); };
  const u8 t[8] = {0, bcd(second), bcd(minute), bcd(hour), 0, bcd(day), bcd(month), bcd(year)};
  memcpy(PresentTime, t, sizeof t);
  ReadClockInterval = 10;  // the drive is not asked again: its last answer is read
}

// A sample keeps the clock's seconds; the accumulation adds what passed
// since to the current record's play time and samples again; with no
// current record it only samples.
TEST(Game2Clock, PlayTimeGrowsByTheSecondsBetweenASampleAndTheAccumulation) {
  PartyProgress record{};
  record.joinedMask = 0x1111;
  record.playStart = 100;
  PartyProgress *const before = ptState.progress;
  ptState.progress = &record;
  drive_clock(7, 12, 31, 23, 59, 30);
  const u32 start = zglClockSampleDayTime();
  sZglDate d = {0, 30, 59, 23, 31, 12, 2007};
  EXPECT_EQ(start, zglClockDayTime2UInt(&d));
  EXPECT_EQ(zglClockLastDayTime, start);
  drive_clock(8, 1, 1, 1, 2, 5);  // past the year's end: 1 h 2 min 35 s later
  zglClockAccumulate();
  EXPECT_EQ(record.playStart, 100u + 3755u);
  EXPECT_EQ(record.joinedMask, 0x1111u) << "only the second word";
  EXPECT_EQ(zglClockLastDayTime, start + 3755u);
  drive_clock(8, 1, 1, 1, 2, 45);
  zglClockAccumulate();
  EXPECT_EQ(record.playStart, 100u + 3795u) << "counted from the last accumulation";
  ptState.progress = nullptr;
  drive_clock(8, 1, 1, 1, 3, 0);
  zglClockAccumulate();
  EXPECT_EQ(zglClockLastDayTime, start + 3810u);
  EXPECT_EQ(record.playStart, 100u + 3795u);
  ptState.progress = before;
}

TEST(Game2Clock, SecondsBackToADate) {
  struct Case {
    u32 seconds;
    u16 year;
    u8 month, day, hour, minute, second;
  };
  const Case cases[] = {
      {0, 2000, 1, 1, 0, 0, 0},
      {31622400, 2001, 1, 1, 0, 0, 0},  // 2000 has 366 days
      {31622399, 2000, 12, 31, 23, 59, 59},
  };
  for (const Case &c : cases) {
    sZglDate d{};
    zglClockUInt2DayTime(&d, c.seconds);
    EXPECT_EQ(d.year, c.year) << c.seconds;
    EXPECT_EQ(d.month, c.month) << c.seconds;
    EXPECT_EQ(d.day, c.day) << c.seconds;
    EXPECT_EQ(d.hour, c.hour) << c.seconds;
    EXPECT_EQ(d.minute, c.minute) << c.seconds;
    EXPECT_EQ(d.second, c.second) << c.seconds;
  }
}

TEST(Game2Interrupts, CountsAnswerOnlyForKnownCausesAndChannels) {
  zglIntrInit();
  const s32 before = zglIntcGetEventCount(0);
  zglIntcHandlerGs(0);
  EXPECT_EQ(zglIntcGetEventCount(0), before + 1);
  EXPECT_EQ(zglIntcRecords[10].count, zglIntcGetEventCount(0));  // cause 0 maps to its last record
  EXPECT_EQ(zglIntcGetEventCount(1), -1);                        // no record
  EXPECT_EQ(zglIntcGetEventCount(11), -1);
  EXPECT_EQ(zglIntcGetEventCount(-1), -1);
  EXPECT_EQ(zglDmaGetEventCount(16), -1);
  EXPECT_EQ(zglDmaGetEventCount(5), -1);
  EXPECT_EQ(zglIntcEnable(11), 0);
  EXPECT_EQ(zglDmaEnable(16), 0);
  EXPECT_EQ(zglIntcEnable(5), 1);
  zglIntcDisable(5);
  // Out of range, nothing of the maps is touched.
  zglIntcHandlerVif0(40);
  zglDmaHandlerGif(99);
  for (s32 m : zglDmaSlotMap) EXPECT_GE(m, -1);
}

s32 width_of(const char *s) { return s32(strlen(s)); }

TEST(Game2Font, TextWidthMeasuresTheTextBehindTheControlCodeAndCopiesAtMost253Bytes) {
  EXPECT_EQ(zgl_text_width_with("abc", width_of), 5);
  const std::string long_text(400, 'x');
  EXPECT_EQ(zgl_text_width_with(long_text.c_str(), width_of), 2 + 253);
}

TEST(Game2Timer, TimerOneAdvancesOnTheDeviceThread) {
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  volatile u32 *t1 = (volatile u32 *)(uintptr_t)0x10000800;
  *(volatile u32 *)(uintptr_t)0x10000810 = 2;  // 1/256 of the bus clock: 576 counts a millisecond
  // The thread polls once the GS is up: wait for its first count (a hang guard).
  const u32 first = *t1;
  for (int i = 0; i < 2000 && *t1 == first; ++i) usleep(500);
  // And counts on: a loaded host may leave the thread unscheduled for a
  // while, so the next count is waited for too (the same guard).
  const u32 a = *t1;
  for (int i = 0; i < 2000 && *t1 == a; ++i) usleep(500);
  const u32 b = *t1;
  EXPECT_NE(first, a) << "the thread never counted";
  EXPECT_NE(a, b) << "the count stopped";
  EXPECT_LE(b, 0xFFFFu);
}

TEST(Game2HostFiles, StubsSayDontUseAndFail) {
  zt::StderrCapture cap;
  EXPECT_EQ(zglDebFileRead(), -1);
  fflush(stdout);
  const std::string err = cap.take();
  EXPECT_NE(err.find("asm2"), std::string::npos) << err;
}

}  // namespace

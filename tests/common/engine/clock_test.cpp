/*
 * Checks the conversion between calendar dates and seconds since 2000 in both directions, the
 * throttled clock read and the timer registers. The clock read works on two shared globals: while
 * ReadClockInterval is above zero it converts the answer kept in PresentTime, and at zero it asks
 * the drive again. The tests set both by hand to choose the path taken. The timer test reads and
 * writes the mapped hardware addresses directly.
 */
#include "common/engine/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "support/console_memory.h"

namespace {

sZglDate date(u16 year, u8 month, u8 day, u8 hour = 0, u8 minute = 0, u8 second = 0) {
  sZglDate d{};
  d.year = year, d.month = month, d.day = day, d.hour = hour, d.minute = minute, d.second = second;
  return d;
}

TEST(Clock, SecondsSince2000AndBack) {
  static const struct {
    sZglDate d;
    u32 seconds;
  } cases[] = {
      {date(2000, 1, 1), 0},
      {date(2004, 3, 1), 131414400},
      {date(2000, 2, 29, 23, 59, 59), 60 * 86400 - 1},
      {date(2000, 12, 31), 365 * 86400},
      {date(2001, 1, 1), 366 * 86400},
      {date(2004, 2, 29, 12, 30, 15), 131414400 - 86400 + 12 * 3600 + 30 * 60 + 15},
      {date(2023, 7, 14, 8, 9, 10), 742637350},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(zglClockDayTime2UInt(&c.d), c.seconds) << c.d.year << "-" << (int)c.d.month << "-" << (int)c.d.day;
    sZglDate back{};
    // A marker in a byte the conversion does not own, to show that it fills in the fields without
    // clearing the structure.
    back.zero = 0x5A;
    zglClockUInt2DayTime(&back, c.seconds);
    EXPECT_EQ(back.zero, 0x5A) << "byte 0 untouched";
    EXPECT_EQ(back.year, c.d.year) << c.seconds;
    EXPECT_EQ(back.month, c.d.month) << c.seconds;
    EXPECT_EQ(back.day, c.d.day) << c.seconds;
    EXPECT_EQ(back.hour, c.d.hour) << c.seconds;
    EXPECT_EQ(back.minute, c.d.minute) << c.seconds;
    EXPECT_EQ(back.second, c.d.second) << c.seconds;
  }
}

TEST(Clock, TwoReadsInATurnAskTheDriveOnce) {
  // Zero makes the first read ask, whatever an earlier read left behind.
  ReadClockInterval = 0;
  sZglDate a{};
  zglClockRead(&a);
  EXPECT_EQ(ReadClockInterval, 10);
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  EXPECT_EQ(a.year, 1900 + t.tm_year);
  // A made-up answer stands in the last one: the second read converts it.
  const u8 made_up[8] = {0, 0x59, 0x58, 0x23, 0, 0x31, 0x12, 0x07};
  // The bytes are binary-coded decimal, so 0x59 means 59 seconds, and the year 0x07 counts from
  // 2000. Getting 2007 back proves that the drive was not asked.
  memcpy(PresentTime, made_up, 8);
  sZglDate b{};
  zglClockRead(&b);
  EXPECT_EQ(b.year, 2007);
  EXPECT_EQ(b.month, 12);
  EXPECT_EQ(b.day, 31);
  EXPECT_EQ(b.hour, 23);
  EXPECT_EQ(b.minute, 58);
  EXPECT_EQ(b.second, 59);
  ReadClockInterval = 0;
  zglClockRead(&b);
  EXPECT_EQ(b.year, 1900 + t.tm_year) << "asked again once the throttle ran out";
}

TEST(Clock, Timer0IsResetAndReadInTheHardwareWindow) {
  // The raw addresses below can only be touched when the console's memory windows are mapped.
  ASSERT_TRUE(zt::console_windows());
  *zt::words_at(0x10000000) = 0x12345;
  zglTimer0Reset(2);
  EXPECT_EQ(*zt::words_at(0x10000010), 130u);
  // The count written beforehand must be gone, so the reset clears the counter as well as setting
  // the mode.
  EXPECT_EQ(zglTimer0Get(), 0u);
  *zt::words_at(0x10000000) = 0x12345;
  EXPECT_EQ(zglTimer0Get(), 0x2345u) << "the low 16 bits";
}

}  // namespace

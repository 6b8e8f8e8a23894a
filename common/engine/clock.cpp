/*
 * Turns the drive's BCD answer into dates, and dates into seconds since 2000 and back.
 * zglClockRead asks the drive only when ReadClockInterval is 0; between those reads it decodes the
 * bytes kept in PresentTime, so the date can lag behind the drive.
 */
#include "common/engine/clock.h"

#include <cstring>

#include "platform/console/cdvd.h"

extern "C" {
u8 ReadClockInterval;
u8 PresentTime[8];
}

namespace {

constexpr u8 CLOCK_TURNS = 10;
constexpr u32 DAY = 86400, YEAR = 365 * DAY;
constexpr u32 T0_COUNT = 0x10000000, T0_MODE = 0x10000010;
constexpr u32 T0_COUNT_ENABLE = 128;

// Counts for a common year; leap days are added separately.
const u16 days_before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The high nibble holds the tens: 0x59 gives 5 * 10 + 9 = 59.
u8 from_bcd(u8 b) { return (u8)((b >> 4) * 10 + (b & 15)); }
bool leap(u32 year) { return year % 4 == 0; }
volatile u32 &reg(u32 addr) { return *(volatile u32 *)(uintptr_t)addr; }

}  // namespace

extern "C" {

void zglClockRead(sZglDate *date) {
  if (ReadClockInterval == 0) {
    ReadClockInterval = CLOCK_TURNS;
    cdvd_clock c;
    sceCdReadClock(&c);
    static_assert(sizeof c == sizeof PresentTime);
    memcpy(PresentTime, &c, sizeof PresentTime);
  }
  if (!date) return;
  date->zero = 0;
  date->second = from_bcd(PresentTime[1]);
  date->minute = from_bcd(PresentTime[2]);
  date->hour = from_bcd(PresentTime[3]);
  date->day = from_bcd(PresentTime[5]);
  date->month = from_bcd(PresentTime[6]);
  date->year = (u16)(2000 + from_bcd(PresentTime[7]));
}

u32 zglClockDayTime2UInt(const sZglDate *d) {
  // A month outside 1 to 12 counts as January, which keeps the table index in range.
  const u32 month = d->month >= 1 && d->month <= 12 ? d->month : 1;
  const s32 year = d->year;
  // Leap days of the years already over: 0 for 2000, 1 for 2001 to 2004, 2 from 2005.
  s32 leap_days = (year - 1997) / 4;
  if (month > 2 && leap((u32)year)) ++leap_days;
  return (u32)d->hour * 3600 + (u32)d->minute * 60 + d->second + (days_before[month - 1] + (u32)d->day - 1) * DAY +
         (u32)(year - 2000) * YEAR + (u32)leap_days * DAY;
}

u32 zgl_clock_now(void) {
  sZglDate d;
  zglClockRead(&d);
  return zglClockDayTime2UInt(&d);
}

u32 zgl_clock_play_hours(const sZglDate *d) { return d->hour + (d->day != 0 ? (u32)(d->day - 1) * 24 : 0); }

void zglClockUInt2DayTime(sZglDate *d, u32 seconds) {
  u32 days = seconds / DAY, rest = seconds % DAY;
  d->hour = (u8)(rest / 3600);
  d->minute = (u8)(rest / 60 % 60);
  d->second = (u8)(rest % 60);
  u32 year = 2000;
  if (seconds >= 366 * DAY) {
    for (;;) {
      const u32 len = leap(year) ? 366 : 365;
      if (days < len) break;
      days -= len;
      ++year;
    }
  }
  u32 month = 0;
  // December is never measured: it takes the days left, and the table has no entry after it.
  for (; month < 11; ++month) {
    // Day index 59 of 2000 loses January's 31; the remaining 28 is below 29, giving 29 February.
    const u32 len = month == 1 ? (leap(year) ? 29 : 28) : (u32)(days_before[month + 1] - days_before[month]);
    if (days < len) break;
    days -= len;
  }
  d->year = (u16)year;
  d->month = (u8)(month + 1);
  d->day = (u8)(days + 1);
}

void zglTimer0Reset(u32 mode) {
  reg(T0_COUNT) = 0;
  reg(T0_MODE) = mode + T0_COUNT_ENABLE;
}

u32 zglTimer0Get(void) { return reg(T0_COUNT) & 0xFFFF; }

}  // extern "C"

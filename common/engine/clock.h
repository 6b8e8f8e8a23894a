// The drive's real-time clock, seconds since 2000, and timer 0.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// A date as the game keeps it.
struct sZglDate {
  u8 zero;  // always 0
  u8 second, minute, hour;
  u8 day, month;  // from 1
  u16 year;       // full year
};
static_assert(sizeof(sZglDate) == 8);
static_assert(offsetof(sZglDate, year) == 6);

extern "C" {
// CD-thread turns until the drive's clock may be read again.
extern u8 ReadClockInterval;
// The drive's last answer in BCD: status, seconds, minutes, hours, a byte
// not read, day, month, two-digit year.
extern u8 PresentTime[8];

// Asks the drive at most once every 10 CD-thread turns.
void zglClockRead(sZglDate *date);
// Seconds since 2000-01-01 00:00:00, every year divisible by 4 a leap year.
u32 zglClockDayTime2UInt(const sZglDate *date);
// The clock's time now as a count of seconds (zglClockRead, then the count).
u32 zgl_clock_now(void);
void zglClockUInt2DayTime(sZglDate *date, u32 seconds);
// The hours of an elapsed-time record: its hour plus 24 for each day past
// the first (a day of 0 counts none).
u32 zgl_clock_play_hours(const sZglDate *date);

// Timer 0 in the hardware window, which nothing advances here.
void zglTimer0Reset(u32 mode);
u32 zglTimer0Get(void);
}

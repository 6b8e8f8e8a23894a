// The drive's real-time clock and timer 0.
#pragma once
#include "platform/core/types.h"

extern "C" {
// CD-thread turns until the drive's clock may be read again.
extern u8 ReadClockInterval;
}

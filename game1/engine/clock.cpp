// Least form of the clock until it lands: only the read throttle, which the
// CD control thread counts down.
#include "game1/engine/clock.h"

extern "C" {
u8 ReadClockInterval;
}

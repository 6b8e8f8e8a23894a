// Whole numbers from outside text (the environment, the control file, timed
// presses): one parser, which takes a value outside the reader's range to
// the range's nearest end and says so.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

enum PcNumberResult : u8 {
  PC_NUMBER_NONE,     // null, empty or not a whole number: *out untouched
  PC_NUMBER_OK,       // within [lo, hi]
  PC_NUMBER_CLAMPED,  // outside: *out is the nearest end
};

// Reads all `len` bytes of `text` as a whole number: an optional sign, then
// decimal digits (base 10), or with base 0 C notation too (0x hexadecimal,
// leading-0 octal). Leading blanks are skipped; anything else after the
// digits makes it no number. Values past 64 bits clamp like any other.
PcNumberResult pc_parse_number(const char *text, size_t len, int base, s64 lo, s64 hi, s64 *out);
// The same for a whole C string (null reads as none).
PcNumberResult pc_parse_number(const char *text, int base, s64 lo, s64 hi, s64 *out);

// The time at the head of a caption line, as both games' caption files
// write it: a frame count at 30 a second, split by ":" into minutes,
// seconds and frames (the first ":" multiplies what came before by 60,
// every later one by 30). What differs between the games is the record.
#pragma once
#include "platform/console/types.h"

struct CaptionTimeRules {
  bool plus_relative;    // a leading "+" counts from the previous caption's time
  bool ends_at_line_end; // CR, LF or the text's end close the time as a blank does
};

// The frames of the time at `p` (moved to where the time ends), or -1 when
// it is malformed or passes 0xFFFFFF frames. `previous` is the time a "+"
// counts from.
s64 caption_time_parse(const char *&p, const char *end, const CaptionTimeRules &rules, s64 previous);

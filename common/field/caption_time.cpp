/*
 * Reads digits and colons up to the closing character, adding up frames and refusing anything
 * else.
 */
#include "common/field/caption_time.h"

namespace {

constexpr s64 TIME_MAX = 0xFFFFFF;

bool caption_digit(char c) { return c >= '0' && c <= '9'; }
bool caption_blank(char c) { return c == ' ' || c == '\t'; }
bool caption_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

s64 caption_time_parse(const char *&p, const char *end, const CaptionTimeRules &rules, s64 previous) {
  s64 base = 0;
  if (rules.plus_relative && p < end && *p == '+') {
    // A negative previous time counts as 0.
    base = previous < 0 ? 0 : previous;
    ++p;
  }
  s64 total = 0, number = 0;
  bool first_colon = true, any = false;
  while (p < end && !caption_blank(*p) && !(rules.ends_at_line_end && caption_line_end(*p))) {
    if (caption_digit(*p)) {
      number = number * 10 + (*p - '0');
      any = true;
      // Checked at each digit, so long numbers cannot overflow.
      if (number > TIME_MAX) return -1;
    } else if (*p == ':') {
      // "1:02:15" gives 60, then (60 + 2) * 30 = 1860, and 1875 with the last 15.
      total = (total + number) * (first_colon ? 60 : 30);
      first_colon = false;
      number = 0;
      if (total > TIME_MAX) return -1;
    } else {
      return -1;
    }
    ++p;
  }
  if (!any) return -1;
  // Here only a blank may close the time.
  if (p == end && !rules.ends_at_line_end) return -1;
  const s64 t = base + total + number;
  return t > TIME_MAX ? -1 : t;
}

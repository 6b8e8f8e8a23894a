/*
 * Reads the sign and base prefix first, then gathers the digits as an unsigned magnitude, and
 * applies sign and range last, so *out is written only once every character has passed.
 */
#include "platform/core/number.h"

#include <cstdint>
#include <cstring>

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above bases 8, 10 and 16, so the caller's single test d >= b refuses non-digits as well
  // as an 8 in octal.
  return 99;
}

}  // namespace

PcNumberResult pc_parse_number(const char *s, size_t n, int base, s64 lo, s64 hi, s64 *out) {
  if (!s) return PC_NUMBER_NONE;
  size_t i = 0;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int b = base == 0 ? 10 : base;
  if (base == 0 && i < n && s[i] == '0') {
    if (i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      b = 16;
      i += 2;
    } else {
      // The 0 itself is left to be read as a digit, so a lone "0" counts as a number, while "0x"
      // with nothing after it does not.
      b = 8;
    }
  }
  const size_t first = i;
  u64 magnitude = 0;
  bool past = false;  // more than 64 bits
  for (; i < n; ++i) {
    int d = digit_value(s[i]);
    if (d >= b) return PC_NUMBER_NONE;
    if (magnitude > (UINT64_MAX - (u64)d) / (u64)b)
      past = true;
    else
      magnitude = magnitude * (u64)b + (u64)d;
  }
  if (i == first) return PC_NUMBER_NONE;
  s64 v;
  if (negative)
    v = past || magnitude > (u64)INT64_MAX + 1 ? INT64_MIN : (s64)(0 - magnitude);
  else
    v = past || magnitude > (u64)INT64_MAX ? INT64_MAX : (s64)magnitude;
  if (v < lo || v > hi) {
    *out = v < lo ? lo : hi;
    return PC_NUMBER_CLAMPED;
  }
  *out = v;
  return PC_NUMBER_OK;
}

PcNumberResult pc_parse_number(const char *text, int base, s64 lo, s64 hi, s64 *out) {
  return text ? pc_parse_number(text, strlen(text), base, lo, hi, out) : PC_NUMBER_NONE;
}

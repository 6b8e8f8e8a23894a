/*
 * Splits text in place into tokens, cuts words at blanks and reads integers in a given radix. The
 * tokenizer keeps its position and last delimiter in one shared state, so only one text can be
 * split at a time and it must stay in memory until the last token is read.
 */
#include "game1/menu/text_token.h"

#include <cstring>

namespace {

struct TokenState {
  char *current = nullptr;
  char *limit = nullptr;
  char type = 0;
};
TokenState ts;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool in_number(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-' || c == '.';
}

}  // namespace

extern "C" {

char *STR_tokenGetNext(char *text, const char *delimiters) {
  // A text starts a new run, null continues the last one; the end is fixed here, before zeros are
  // written into the text.
  if (text) {
    ts.current = text;
    ts.limit = text + strlen(text);
  }
  if (!delimiters) delimiters = "";
  if (!ts.current || ts.current >= ts.limit) return nullptr;
  char *start = ts.current, *p = ts.current;
  bool compared = false;
  while (p < ts.limit) {
    const char c = *p;
    if (c == '"') {
      // Quoted parts are skipped whole, so a delimiter inside them doesn't split.
      ++p;
      while (p < ts.limit && *p && *p != '"') ++p;
      if (p < ts.limit && *p == '"') ++p;
      continue;
    }
    if (is_digit(c) || (c == '-' && p + 1 < ts.limit && is_digit(p[1]))) {
      ++p;
      if (c == '0' && p < ts.limit && (*p == 'x' || *p == 'X')) ++p;
      while (p < ts.limit && in_number(*p)) ++p;
      continue;
    }
    if (c == 0) {
      ts.current = p + 1;
      return start;
    }
    compared = true;
    if (strchr(delimiters, c)) {
      *p = 0;
      ts.type = c;
      ts.current = p + 1;
      return start;
    }
    ++p;
  }
  ts.current = ts.limit;
  return compared ? start : nullptr;
}

char STR_tokenGetType(void) { return ts.type; }

char *STR_trim(char *text) {
  if (!text) return nullptr;
  while (*text && (unsigned char)*text < 33) ++text;
  for (char *p = text; *p; ++p)
    if ((unsigned char)*p < 33) *p = 0;
  return text;
}


s32 PARSE_int(const char *text, s32 length, s32 radix) {
  if (!text) return 0;
  const u8 *t = (const u8 *)text;
  const u32 n = length < 0 ? (u32)strlen(text) : (u32)length;
  u32 i = 0;
  bool negative = false;
  if (n && t[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i >= n) return 0;
  auto digit = [](u8 c) -> s32 {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return (s32)(s8)c;
  };
  if (radix == 0) return 0;
  // Digits add up below zero, because the smallest s32 has no positive counterpart: "123" goes -1,
  // -12, -123 and is negated at the end.
  const s64 limit = negative ? -2147483648LL : -2147483647LL;
  s64 v = -(s64)digit(t[i++]);
  for (; i < n; ++i) {
    const s32 d = digit(t[i]);
    // Tested before multiplying; a number out of range gives 0.
    if (v < limit / radix) return 0;
    v *= radix;
    if (v < limit + d) return 0;
    v -= d;
  }
  if (v < -2147483648LL || v > 2147483647LL) return 0;
  return negative ? (s32)v : (s32)-v;
}
}  // extern "C"

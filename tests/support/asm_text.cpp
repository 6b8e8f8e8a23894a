/*
 * Cuts source text into lines and a line into a name and operands, asm_split relying on asm_trim
 * and asm_lower; no state is kept between calls.
 */
#include "support/asm_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace zt {

std::string asm_trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && isspace((unsigned char)s[a])) ++a;
  while (b > a && isspace((unsigned char)s[b - 1])) --b;
  return s.substr(a, b - a);
}

std::string asm_lower(std::string s) {
  for (char &c : s) c = (char)tolower((unsigned char)c);
  return s;
}

std::vector<std::string> asm_source_lines(const std::string &source) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The <= lets an empty source, or one ending in a newline, give a last empty line: "a\n" yields
  // "a" and "".
  while (at <= source.size()) {
    size_t nl = source.find('\n', at);
    lines.push_back(source.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    at = nl == std::string::npos ? source.size() + 1 : nl + 1;
  }
  return lines;
}

std::string asm_split(const std::string &text, std::vector<std::string> *ops) {
  size_t sp = 0;
  while (sp < text.size() && !isspace((unsigned char)text[sp])) ++sp;
  std::string rest = asm_trim(text.substr(sp));
  size_t at = 0;
  while (!rest.empty() && at <= rest.size()) {
    size_t comma = rest.find(',', at);
    std::string op = asm_trim(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    // Appends to what ops already holds, as nothing here clears it.
    if (!op.empty()) ops->push_back(asm_lower(op));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return asm_lower(text.substr(0, sp));
}

bool asm_number(const std::string &s, long long *v) {
  if (s.empty()) return false;
  char *end = nullptr;
  // strtoll sets errno on overflow but never resets it, so an old error would reject a good
  // number.
  errno = 0;
  *v = strtoll(s.c_str(), &end, 0);
  // Base 0 reads a leading 0 as octal: "010" gives 8. *v is written even on failure.
  return *end == '\0' && errno == 0;
}

}  // namespace zt

// Text helpers the test assemblers share: source lines, operand lists,
// numbers.
#pragma once
#include <string>
#include <vector>

namespace zt {

std::string asm_trim(const std::string &s);
std::string asm_lower(std::string s);
// The source's lines, without their line ends (line i is line number i + 1).
std::vector<std::string> asm_source_lines(const std::string &source);
// "name a, b, c" (already trimmed): the lower-cased name; its operands,
// trimmed and lower-cased, empty ones dropped.
std::string asm_split(const std::string &text, std::vector<std::string> *ops);
// A whole string as a number: decimal or 0x hex, with an optional sign.
bool asm_number(const std::string &s, long long *v);

}  // namespace zt

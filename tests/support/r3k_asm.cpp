#include "support/r3k_asm.h"

#include <cctype>
#include <stdexcept>

#include "support/asm_text.h"

namespace zt {
namespace {

struct Line {
  int number;
  std::string text;
  std::string name;
  std::vector<std::string> ops;
  u32 addr;
};

[[noreturn]] void fail(const Line &l, const std::string &why) {
  throw std::runtime_error("r3k asm line " + std::to_string(l.number) + " (" + asm_trim(l.text) + "): " + why);
}

const char *const REG_NAMES[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                   "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                   "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

// Names are tried before numbers, so $29, 29 and sp all give 29. s8 is handled apart because the
// table calls register 30 fp.
u32 reg(const Line &l, const std::string &op) {
  std::string s = op.size() > 1 && op[0] == '$' ? op.substr(1) : op;
  if (s == "s8") return 30;
  for (u32 i = 0; i < 32; ++i)
    if (s == REG_NAMES[i]) return i;
  long long n = 0;
  if (!s.empty() && isdigit((unsigned char)s[0]) && asm_number(s, &n) && n >= 0 && n < 32) return (u32)n;
  fail(l, "not a register: " + op);
}

struct Ctx {
  const std::map<std::string, u32> &symbols;
};

// A number, a symbol, or "%hi(x)" / "%lo(x)" of either.
long long value(const Line &l, const std::string &op, const Ctx &c) {
  // Adding 0x8000 makes up for the sign extension of the low half. For 0x80018004, %hi gives
  // 0x8002 and %lo gives 0x8004, which addiu adds as -0x7FFC: 0x80020000 - 0x7FFC is the address
  // again.
  for (const char *half : {"%hi(", "%lo("}) {
    if (op.rfind(half, 0) == 0) {
      if (op.back() != ')') fail(l, "unclosed " + op);
      u32 v = (u32)value(l, op.substr(4, op.size() - 5), c);
      return half[1] == 'h' ? ((v + 0x8000u) >> 16) & 0xFFFF : v & 0xFFFF;
    }
  }
  long long n = 0;
  if (asm_number(op, &n)) return n;
  auto it = c.symbols.find(op);
  if (it == c.symbols.end()) fail(l, "unknown symbol or bad number: " + op);
  return it->second;
}

// A 16-bit immediate: signed ones take -32768..32767, unsigned ones
// 0..65535; %lo and %hi give their 16 bits to either.
u32 imm16(const Line &l, const std::string &op, const Ctx &c, bool is_signed) {
  // The halves are exempt from the signed range because %lo can give 0x8004, above 32767, and is
  // meant as a bit pattern. Otherwise addiu takes -1 but refuses 65535, and ori does the reverse.
  long long v = value(l, op, c);
  bool half = op.rfind("%hi(", 0) == 0 || op.rfind("%lo(", 0) == 0;
  long long lo = is_signed && !half ? -32768 : 0, hi = is_signed && !half ? 32767 : 65535;
  if (v < lo || v > hi) fail(l, "immediate out of range: " + op);
  return (u32)v & 0xFFFF;
}

// The code field starts at bit 6: syscall 0x20 becomes 0x800 | 12 = 0x80C.
u32 code20(const Line &l, const Ctx &c) {
  if (l.ops.empty()) return 0;
  long long v = value(l, l.ops[0], c);
  if (v < 0 || v > 0xFFFFF) fail(l, "code out of range");
  return (u32)v << 6;
}

void want(const Line &l, size_t n) {
  if (l.ops.size() != n) fail(l, "wants " + std::to_string(n) + " operands");
}

// Branch offset from the delay slot to the target.
u32 branch_offset(const Line &l, const std::string &op, const Ctx &c) {
  // A branch to itself at 0x1000 has the difference 0x1000 - 0x1004 = -4, so the offset is -1,
  // encoded as 0xFFFF. 64-bit arithmetic keeps the difference from wrapping for addresses far
  // apart.
  u32 target = (u32)value(l, op, c);
  s64 diff = (s64)target - (s64)(l.addr + 4);
  if (diff & 3) fail(l, "branch target not word-aligned");
  diff /= 4;
  if (diff < -32768 || diff > 32767) fail(l, "branch target out of reach");
  return (u32)diff & 0xFFFF;
}

// "off(base)" or "(base)".
void mem_operand(const Line &l, const std::string &op, const Ctx &c, u32 *base, u32 *off) {
  // The base's parentheses are the last ones: "%lo(x)(a0)".
  size_t open = op.rfind('(');
  if (open == std::string::npos || op.back() != ')') fail(l, "want off(base): " + op);
  size_t close = op.size() - 1;
  *base = reg(l, asm_trim(op.substr(open + 1, close - open - 1)));
  std::string o = asm_trim(op.substr(0, open));
  *off = o.empty() ? 0 : imm16(l, o, c, true);
}

// Fields are not masked here, so callers must pass registers and shifts below 32.
u32 r_type(u32 rs, u32 rt, u32 rd, u32 sa, u32 fn) { return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn; }
// The mask lets li pass its full 32-bit value and keep the low half.
u32 i_type(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }

// The code is the function number in the forms with opcode 0 (R, V, S, M, D, T) and the opcode in
// I, U, L, B and J; Z packs the opcode and the rt field together.
struct Op {
  const char *name;
  char form;  // see encode()
  u32 code;
};

// Forms: 'R' rd, rs, rt; 'V' rd, rt, rs (variable shifts); 'S' rd, rt, sa;
// 'M' rs, rt (multiply, divide); 'D' rd (mfhi, mflo); 'T' rs (mthi, mtlo,
// jr); 'I' rt, rs, signed imm; 'U' rt, rs, unsigned imm; 'L' rt, off(rs);
// 'B' rs, rt, target; 'Z' rs, target (code: opcode << 8 | rt field);
// 'J' target.
const Op OPS[] = {
    {"sll", 'S', 0},     {"srl", 'S', 2},     {"sra", 'S', 3},    {"sllv", 'V', 4},   {"srlv", 'V', 6},
    {"srav", 'V', 7},    {"jr", 'T', 8},      {"mfhi", 'D', 16},  {"mthi", 'T', 17},  {"mflo", 'D', 18},
    {"mtlo", 'T', 19},   {"mult", 'M', 24},   {"multu", 'M', 25}, {"div", 'M', 26},   {"divu", 'M', 27},
    {"add", 'R', 32},    {"addu", 'R', 33},   {"sub", 'R', 34},   {"subu", 'R', 35},  {"and", 'R', 36},
    {"or", 'R', 37},     {"xor", 'R', 38},    {"nor", 'R', 39},   {"slt", 'R', 42},   {"sltu", 'R', 43},
    {"bltz", 'Z', 1 << 8 | 0},  {"bgez", 'Z', 1 << 8 | 1},  {"bltzal", 'Z', 1 << 8 | 16},
    {"bgezal", 'Z', 1 << 8 | 17}, {"blez", 'Z', 6 << 8},   {"bgtz", 'Z', 7 << 8},
    {"j", 'J', 2},       {"jal", 'J', 3},     {"beq", 'B', 4},    {"bne", 'B', 5},
    {"addi", 'I', 8},    {"addiu", 'I', 9},   {"slti", 'I', 10},  {"sltiu", 'I', 11}, {"andi", 'U', 12},
    {"ori", 'U', 13},    {"xori", 'U', 14},   {"lb", 'L', 32},    {"lh", 'L', 33},    {"lwl", 'L', 34},
    {"lw", 'L', 35},     {"lbu", 'L', 36},    {"lhu", 'L', 37},   {"lwr", 'L', 38},   {"sb", 'L', 40},
    {"sh", 'L', 41},     {"swl", 'L', 42},    {"sw", 'L', 43},    {"swr", 'L', 46},
};

// Words a line takes (li always two, so addresses are known before encoding).
u32 size_of(const Line &l) { return l.name == "li" ? 2 : 1; }

// In the comma expressions want runs first, so a wrong operand count throws before o is indexed. A
// new instruction that takes more than one word must also be added to size_of, or the addresses of
// later labels go wrong.
void encode(const Line &l, const Ctx &c, std::vector<u32> *out) {
  const auto &o = l.ops;
  const std::string &n = l.name;
  if (n == "nop") return want(l, 0), out->push_back(0);
  if (n == ".word") return want(l, 1), out->push_back((u32)value(l, o[0], c));
  if (n == "move") return want(l, 2), out->push_back(r_type(reg(l, o[1]), 0, reg(l, o[0]), 0, 33));
  if (n == "li") {
    want(l, 2);
    long long v = value(l, o[1], c);
    // Both readings of 32 bits are accepted, so -1 and 0xFFFFFFFF give the same two words. ori
    // zero-extends, so the upper half needs no correction of the kind %hi makes.
    if (v < -0x80000000ll || v > 0xFFFFFFFFll) fail(l, "immediate out of range");
    u32 rt = reg(l, o[0]);
    out->push_back(i_type(15, 0, rt, (u32)v >> 16));
    out->push_back(i_type(13, rt, rt, (u32)v));
    return;
  }
  if (n == "b") return want(l, 1), out->push_back(i_type(4, 0, 0, branch_offset(l, o[0], c)));
  if (n == "lui") return want(l, 2), out->push_back(i_type(15, 0, reg(l, o[0]), imm16(l, o[1], c, false)));
  if (n == "syscall" || n == "break") {
    if (o.size() > 1) fail(l, "wants at most a code");
    return out->push_back(code20(l, c) | (n == "syscall" ? 12 : 13));
  }
  if (n == "jalr") {
    if (o.size() == 1) return out->push_back(r_type(reg(l, o[0]), 0, 31, 0, 9));
    return want(l, 2), out->push_back(r_type(reg(l, o[1]), 0, reg(l, o[0]), 0, 9));
  }
  if (n == "mfc0" || n == "mtc0") {
    want(l, 2);
    return out->push_back(16u << 26 | (n == "mfc0" ? 0u : 4u) << 21 | reg(l, o[0]) << 16 | reg(l, o[1]) << 11);
  }
  if (n == "rfe") return want(l, 0), out->push_back(16u << 26 | 1u << 25 | 16);
  for (const Op &op : OPS) {
    if (n != op.name) continue;
    u32 base = 0, off = 0;
    switch (op.form) {
      case 'R': want(l, 3); return out->push_back(r_type(reg(l, o[1]), reg(l, o[2]), reg(l, o[0]), 0, op.code));
      // The shifted register is written before the amount, so rs and rt are swapped against form
      // R.
      case 'V': want(l, 3); return out->push_back(r_type(reg(l, o[2]), reg(l, o[1]), reg(l, o[0]), 0, op.code));
      case 'S': {
        want(l, 3);
        long long sa = value(l, o[2], c);
        if (sa < 0 || sa > 31) fail(l, "shift out of range");
        return out->push_back(r_type(0, reg(l, o[1]), reg(l, o[0]), (u32)sa, op.code));
      }
      case 'M': want(l, 2); return out->push_back(r_type(reg(l, o[0]), reg(l, o[1]), 0, 0, op.code));
      case 'D': want(l, 1); return out->push_back(r_type(0, 0, reg(l, o[0]), 0, op.code));
      case 'T': want(l, 1); return out->push_back(r_type(reg(l, o[0]), 0, 0, 0, op.code));
      case 'I':
      case 'U':
        want(l, 3);
        // sltiu counts as signed here too, since the CPU sign-extends its immediate before
        // comparing unsigned.
        return out->push_back(i_type(op.code, reg(l, o[1]), reg(l, o[0]), imm16(l, o[2], c, op.form == 'I')));
      case 'L':
        want(l, 2);
        mem_operand(l, o[1], c, &base, &off);
        return out->push_back(i_type(op.code, base, reg(l, o[0]), off));
      case 'B':
        want(l, 3);
        return out->push_back(i_type(op.code, reg(l, o[0]), reg(l, o[1]), branch_offset(l, o[2], c)));
      case 'Z':
        want(l, 2);
        // bgezal is 1 << 8 | 17: opcode 1, with 17 in the rt field to select the condition and the
        // link.
        return out->push_back(i_type(op.code >> 8, reg(l, o[0]), op.code & 31, branch_offset(l, o[1], c)));
      case 'J': {
        want(l, 1);
        u32 target = (u32)value(l, o[0], c);
        if (target & 3) fail(l, "jump target not word-aligned");
        // A jump holds 26 bits of word address and takes the top four bits from the delay slot's
        // address. For a jump at 0x8FFFFFFC that slot is 0x90000000, so its target must lie in
        // 0x9xxxxxxx.
        if ((target ^ (l.addr + 4)) & 0xF0000000u) fail(l, "jump target in another 256 MiB segment");
        return out->push_back(op.code << 26 | (target >> 2 & 0x03FFFFFF));
      }
    }
  }
  fail(l, "unknown instruction: " + n);
}

}  // namespace

// Names from the caller are lower-cased and count as taken, so a source that defines one of them
// as a label fails. Labels are written back as they are found, which means a throw can leave some
// of them in the caller's map.
std::vector<u32> r3k_asm(const std::string &source, u32 base, std::map<std::string, u32> *symbols) {
  std::map<std::string, u32> known;
  if (symbols)
    for (const auto &[name, at] : *symbols) known[asm_lower(name)] = at;
  std::vector<Line> lines;
  u32 addr = base;
  int number = 0;
  for (const std::string &raw : asm_source_lines(source)) {
    Line l{++number, raw, {}, {}, addr};
    // Comments go first, so a colon inside one is not taken for a label.
    std::string s = raw.substr(0, raw.find_first_of("#;"));
    s = asm_trim(s);
    for (size_t colon; (colon = s.find(':')) != std::string::npos;) {
      std::string label = asm_lower(asm_trim(s.substr(0, colon)));
      if (label.empty() || label.find_first_of(" \t,()") != std::string::npos) fail(l, "bad label");
      if (!known.emplace(label, addr).second) fail(l, "repeated label " + label);
      if (symbols) (*symbols)[label] = addr;
      s = asm_trim(s.substr(colon + 1));
    }
    // The address has not moved, so a label alone on its line belongs to the next instruction.
    if (s.empty()) continue;
    l.name = asm_split(s, &l.ops);
    addr += 4 * size_of(l);
    lines.push_back(l);
  }
  Ctx c{known};
  std::vector<u32> out;
  for (const Line &l : lines) encode(l, c, &out);
  return out;
}

}  // namespace zt

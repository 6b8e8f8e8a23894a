/*
 * Turns microprogram text into instruction pairs in two passes. The first cuts each source line
 * into label, E mark, upper and lower text and gives each label the index of the pair that follows
 * it; the second encodes, so a branch can name a label further down. The upper side looks its
 * mnemonic up in a table of opcodes and operand shapes, while the lower side tests names one after
 * another until one returns a word. Operand helpers check register numbers as they read, and what
 * they refuse ends in an exception that quotes the line.
 */
#include "support/vu1_asm.h"

#include "support/asm_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace zt {
namespace {

// A source line that holds a pair. `number` counts from 1 and also passes over lines without a
// pair, and `text` stays as written, so both serve error messages; the pair's address is its index
// in the vector instead.
struct Line {
  int number;
  std::string text;
  std::string upper, lower;
  bool ebit = false;
};

[[noreturn]] void fail(const Line &l, const std::string &why) {
  throw std::runtime_error("vu1 asm line " + std::to_string(l.number) + " (" + asm_trim(l.text) + "): " + why);
}

// Splits "name.dest operands" into the name, dest bits and operand list.
struct Parsed {
  std::string name;
  unsigned dest;
  std::vector<std::string> ops;
};

// The broadcast letter belongs to the name, not to dest: "maddax.xyz" splits into the name
// "maddax" and dest 14.
Parsed parse(const Line &l, const std::string &text, unsigned default_dest) {
  Parsed p;
  std::string head = asm_split(asm_trim(text), &p.ops);
  p.dest = default_dest;
  size_t dot = head.find('.');
  if (dot != std::string::npos) {
    // A written suffix replaces the default instead of adding to it: ".xz" gives 8 | 2 = 10.
    p.dest = 0;
    for (char c : head.substr(dot + 1)) {
      switch (c) {
        case 'x': p.dest |= 8; break;
        case 'y': p.dest |= 4; break;
        case 'z': p.dest |= 2; break;
        case 'w': p.dest |= 1; break;
        default: fail(l, "bad dest in " + head);
      }
    }
    head = head.substr(0, dot);
  }
  p.name = head;
  return p;
}

long number(const Line &l, const std::string &s) {
  long long v = 0;
  if (!asm_number(s, &v)) fail(l, "not a number: " + s);
  return (long)v;
}

// "vf12" or "vf12x": register and (when given) component.
unsigned vf(const Line &l, const std::string &s, int *comp = nullptr) {
  // rfind from position 0 can match only at the start, so this is a prefix test.
  if (s.rfind("vf", 0) != 0) fail(l, "want a VF register: " + s);
  size_t i = 2;
  unsigned r = 0;
  if (i >= s.size() || !isdigit((unsigned char)s[i])) fail(l, "want a VF register: " + s);
  while (i < s.size() && isdigit((unsigned char)s[i])) r = r * 10 + (unsigned)(s[i++] - '0');
  if (r > 31) fail(l, "no such VF register: " + s);
  // -1 tells the caller that no component was written; comp_of turns that into an error.
  if (comp) *comp = -1;
  if (i < s.size()) {
    static const char comps[] = "xyzw";
    const char *c = strchr(comps, s[i]);
    // A null `comp` means the operand is a whole register, so "vf12x" is refused there.
    if (!c || i + 1 != s.size() || !comp) fail(l, "bad VF operand: " + s);
    *comp = (int)(c - comps);
  }
  return r;
}

unsigned vi(const Line &l, const std::string &s) {
  if (s.rfind("vi", 0) != 0 || s.size() < 3) fail(l, "want a VI register: " + s);
  unsigned r = (unsigned)number(l, s.substr(2));
  // A negative number wraps to a large unsigned value and fails this check too.
  if (r > 15) fail(l, "no such VI register: " + s);
  return r;
}

// The result counts x, y, z, w as 0 to 3, the form fsf_ftf wants, unlike the one-bit-each dest
// mask.
unsigned comp_of(const Line &l, const std::string &s, unsigned *reg) {
  int c = -1;
  *reg = vf(l, s, &c);
  if (c < 0) fail(l, "want a component: " + s);
  return (unsigned)c;
}

// Memory operands: "imm(viN)", "(viN)", "(viN++)", "(--viN)".
void mem_operand(const Line &l, const std::string &s, const char *form, unsigned *reg, long *imm) {
  // `form` picks the accepted spelling: empty for a plain base, "++" or "--" for the stepping
  // ones. In "16(vi3)", `off` is "16" and `inside` is "vi3".
  size_t open = s.find('('), close = s.rfind(')');
  if (open == std::string::npos || close != s.size() - 1) fail(l, "want a memory operand: " + s);
  std::string inside = s.substr(open + 1, close - open - 1);
  std::string off = asm_trim(s.substr(0, open));
  if (!strcmp(form, "++")) {
    if (inside.size() < 3 || inside.substr(inside.size() - 2) != "++" || !off.empty()) fail(l, "want (viN++): " + s);
    inside = inside.substr(0, inside.size() - 2);
  } else if (!strcmp(form, "--")) {
    if (inside.rfind("--", 0) != 0 || !off.empty()) fail(l, "want (--viN): " + s);
    inside = inside.substr(2);
  }
  *reg = vi(l, asm_trim(inside));
  // A base without a number reads as offset 0; the stepping forms have refused an offset already
  // and pass a null `imm`.
  if (imm) *imm = off.empty() ? 0 : number(l, off);
}

// ---- upper ----

struct UpperDef {
  unsigned code;  // opcode (bits 0-5), or the extended index when ext
  bool ext;
  // Operands in the order they are written; encode_upper assigns the register fields from it, and
  // FT_FS and FS_FT differ only in that order.
  enum Shape { FD_FS_FT, FD_FS, ACC_FS_FT, ACC_FS, FT_FS, FS_FT, NONE } shape;
};

// Builds mnemonics from a base name and a suffix. "madd" gives maddx to maddw at 0x08 to 0x0B,
// maddq at 0x21, maddi at 0x23 and madd at 0x29, then the ACC forms with an "a" before the suffix,
// such as maddax.
std::map<std::string, UpperDef> upper_table() {
  std::map<std::string, UpperDef> t;
  const char bcs[] = "xyzw";
  struct Base {
    const char *name;
    unsigned bc;      // broadcast opcodes from here
    int q, i, vec;    // opcodes, -1 none
    int acc_bc;       // extended index of the ACC broadcast forms, -1 none
    int acc_q, acc_i, acc_vec;
  };
  static const Base bases[] = {
      {"add", 0x00, 0x20, 0x22, 0x28, 0x00, 0x20, 0x22, 0x28},
      {"sub", 0x04, 0x24, 0x26, 0x2C, 0x04, 0x24, 0x26, 0x2C},
      {"madd", 0x08, 0x21, 0x23, 0x29, 0x08, 0x21, 0x23, 0x29},
      {"msub", 0x0C, 0x25, 0x27, 0x2D, 0x0C, 0x25, 0x27, 0x2D},
      {"max", 0x10, -1, 0x1D, 0x2B, -1, -1, -1, -1},
      {"mini", 0x14, -1, 0x1F, 0x2F, -1, -1, -1, -1},
      {"mul", 0x18, 0x1C, 0x1E, 0x2A, 0x18, 0x1C, 0x1E, 0x2A},
  };
  for (const Base &b : bases) {
    std::string n = b.name;
    // The component index is the low two bits of the opcode, so bcs has to stay in x, y, z, w
    // order.
    for (unsigned c = 0; c < 4; ++c) t[n + bcs[c]] = {b.bc + c, false, UpperDef::FD_FS_FT};
    if (b.q >= 0) t[n + "q"] = {(unsigned)b.q, false, UpperDef::FD_FS};
    t[n + "i"] = {(unsigned)b.i, false, UpperDef::FD_FS};
    t[n] = {(unsigned)b.vec, false, UpperDef::FD_FS_FT};
    if (b.acc_bc >= 0) {
      for (unsigned c = 0; c < 4; ++c) t[n + "a" + bcs[c]] = {(unsigned)b.acc_bc + c, true, UpperDef::ACC_FS_FT};
      t[n + "aq"] = {(unsigned)b.acc_q, true, UpperDef::ACC_FS};
      t[n + "ai"] = {(unsigned)b.acc_i, true, UpperDef::ACC_FS};
      t[n + "a"] = {(unsigned)b.acc_vec, true, UpperDef::ACC_FS_FT};
    }
  }
  static const char *scales[] = {"0", "4", "12", "15"};
  // The index into scales, not the scale itself, goes into the opcode: itof12 is 0x10 + 2 = 0x12.
  for (unsigned s = 0; s < 4; ++s) {
    t[std::string("itof") + scales[s]] = {0x10 + s, true, UpperDef::FT_FS};
    t[std::string("ftoi") + scales[s]] = {0x14 + s, true, UpperDef::FT_FS};
  }
  t["abs"] = {0x1D, true, UpperDef::FT_FS};
  t["clipw"] = {0x1F, true, UpperDef::FS_FT};
  t["clip"] = {0x1F, true, UpperDef::FS_FT};
  t["opmula"] = {0x2E, true, UpperDef::ACC_FS_FT};
  t["opmsub"] = {0x2E, false, UpperDef::FD_FS_FT};
  t["nop"] = {0x2B, true, UpperDef::NONE};
  return t;
}

unsigned encode_upper(const Line &l, const std::string &text) {
  static const std::map<std::string, UpperDef> table = upper_table();
  Parsed p = parse(l, text, 15);
  auto it = table.find(p.name);
  if (it == table.end()) fail(l, "unknown upper instruction " + p.name);
  const UpperDef &d = it->second;
  unsigned fd = 0, fs = 0, ft = 0;
  auto reg = [&](size_t k) {
    if (k >= p.ops.size()) fail(l, "missing operand");
    // A component letter is accepted and then dropped: in "mulax acc, vf1, vf6x" the broadcast
    // comes from the mnemonic.
    int c;
    return vf(l, p.ops[k], &c);
  };
  auto want = [&](size_t n) {
    if (p.ops.size() != n) fail(l, "wants " + std::to_string(n) + " operands");
  };
  // acc counts as an operand but has no register field; the opcode implies it.
  auto want_acc = [&]() {
    if (p.ops.empty() || p.ops[0] != "acc") fail(l, "first operand must be acc");
  };
  // q and i operands are named for readability and implied by the mnemonic.
  if (!p.ops.empty() && (p.ops.back() == "q" || p.ops.back() == "i")) p.ops.pop_back();
  // Operands are counted after a trailing q or i is gone: "mulq vf7, vf7, q" arrives here with two
  // and matches FD_FS.
  switch (d.shape) {
    case UpperDef::FD_FS_FT: want(3); fd = reg(0); fs = reg(1); ft = reg(2); break;
    case UpperDef::FD_FS: want(2); fd = reg(0); fs = reg(1); break;
    case UpperDef::ACC_FS_FT: want(3); want_acc(); fs = reg(1); ft = reg(2); break;
    case UpperDef::ACC_FS: want(2); want_acc(); fs = reg(1); break;
    case UpperDef::FT_FS: want(2); ft = reg(0); fs = reg(1); break;
    case UpperDef::FS_FT: want(2); fs = reg(0); ft = reg(1); break;
    case UpperDef::NONE: want(0); break;
  }
  unsigned dest = p.dest;
  if (d.shape == UpperDef::NONE) dest = 0;
  // The clip test compares x, y and z with w, so dest is fixed at xyz whatever suffix was written.
  if (p.name == "clip" || p.name == "clipw") dest = 0xE;
  // Extended instructions have no fd: the index is split, its low two bits beside 0x3C and the
  // rest in fd's place. For abs, 0x1D gives 0x3D | (7 << 6) = 0x1FD before registers and dest.
  if (d.ext) {
    return (0x3C | (d.code & 3)) | ((d.code >> 2) << 6) | (fs << 11) | (ft << 16) | (dest << 21);
  }
  return d.code | (fd << 6) | (fs << 11) | (ft << 16) | (dest << 21);
}

// ---- lower ----

unsigned lw(unsigned op, unsigned dest, unsigned t, unsigned s, unsigned d, unsigned low11) {
  // `d` and the top five bits of `low11` share bits 6 to 10, so a caller fills one or the other.
  // The mask cuts a negative offset to 11 bits: -1 becomes 0x7FF.
  return (op << 25) | (dest << 21) | (t << 16) | (s << 11) | (d << 6) | (low11 & 0x7FF);
}
unsigned special(unsigned fn, unsigned t, unsigned s, unsigned d) { return lw(0x40, 0, t, s, d, fn); }
// The index is split as in the upper extended form, here under major opcode 0x40.
unsigned ext(unsigned idx, unsigned dest, unsigned t, unsigned s) {
  return (0x40u << 25) | (dest << 21) | (t << 16) | (s << 11) | ((idx >> 2) << 6) | 0x3C | (idx & 3);
}
// The selectors lie in bits 21 to 24, which are the dest field, so they go with a dest of 0.
unsigned fsf_ftf(unsigned fsf, unsigned ftf) { return (fsf << 21) | (ftf << 23); }

struct Encoded {
  unsigned word;
  bool ibit;
};

Encoded encode_lower(const Line &l, const std::string &text, unsigned pc, const std::map<std::string, unsigned> &labels) {
  Parsed p = parse(l, text, 15);
  const auto &o = p.ops;
  auto want = [&](size_t n) {
    if (o.size() != n) fail(l, p.name + " wants " + std::to_string(n) + " operands");
  };
  auto target = [&](const std::string &s) -> unsigned {
    long t;
    auto it = labels.find(s);
    // Labels win over numbers, and a number is an absolute pair index, not a distance.
    if (it != labels.end())
      t = (long)it->second;
    else
      t = number(l, s);
    // Distances count from the pair after the branch: a branch at 20 to a label at 10 stores 10 -
    // 21 = -11, which is 0x7F5 in 11 bits.
    long off = t - (long)(pc + 1);
    if (off < -1024 || off > 1023) fail(l, "branch out of reach");
    return (unsigned)off & 0x7FF;
  };
  const std::string &n = p.name;
  unsigned reg = 0, reg2 = 0;
  long imm = 0;
  if (n == "nop") return {0x8000033C, false};  // MOVE.0 VF0, VF0: changes nothing
  if (n == "loi") {
    want(1);
    char *end = nullptr;
    float f = strtof(o[0].c_str(), &end);
    // strtof stops at the first character it cannot use, so leftover text means a bad number.
    if (*end) fail(l, "not a float: " + o[0]);
    unsigned bits;
    // The bit pattern is wanted, not a converted integer: 1.5 gives 0x3FC00000.
    memcpy(&bits, &f, 4);
    return {bits, true};
  }
  if (n == "lq" || n == "sq" || n == "ilw" || n == "isw") {
    want(2);
    mem_operand(l, o[1], "", &reg, &imm);
    if (imm < -1024 || imm > 1023) fail(l, "offset out of range");
    if (n == "lq") return {lw(0x00, p.dest, vf(l, o[0]), reg, 0, (unsigned)imm), false};
    // A quadword store has its base in t and its source in s, the reverse of the load above; sqi
    // and sqd do the same.
    if (n == "sq") return {lw(0x01, p.dest, reg, vf(l, o[0]), 0, (unsigned)imm), false};
    return {lw(n == "ilw" ? 0x04 : 0x05, p.dest, vi(l, o[0]), reg, 0, (unsigned)imm), false};
  }
  if (n == "lqi" || n == "lqd") {
    want(2);
    mem_operand(l, o[1], n == "lqi" ? "++" : "--", &reg, nullptr);
    return {ext(n == "lqi" ? 0x34 : 0x36, p.dest, vf(l, o[0]), reg), false};
  }
  if (n == "sqi" || n == "sqd") {
    want(2);
    mem_operand(l, o[1], n == "sqi" ? "++" : "--", &reg, nullptr);
    return {ext(n == "sqi" ? 0x35 : 0x37, p.dest, reg, vf(l, o[0])), false};
  }
  if (n == "ilwr" || n == "iswr") {
    want(2);
    mem_operand(l, o[1], "", &reg, &imm);
    return {ext(n == "ilwr" ? 0x3E : 0x3F, p.dest, vi(l, o[0]), reg), false};
  }
  if (n == "iaddiu" || n == "isubiu") {
    want(3);
    imm = number(l, o[2]);
    if (imm < 0 || imm > 0x7FFF) fail(l, "imm15 out of range");
    // The 15-bit immediate is split: bits 11 to 14 take the dest field and lw masks the rest to 11
    // bits. 0x1234 becomes 2 and 0x234.
    return {lw(n == "iaddiu" ? 0x08 : 0x09, ((unsigned)imm >> 11) & 15, vi(l, o[0]), vi(l, o[1]), 0, (unsigned)imm), false};
  }
  if (n == "iaddi") {
    want(3);
    imm = number(l, o[2]);
    if (imm < -16 || imm > 15) fail(l, "imm5 out of range");
    // The 5-bit immediate sits where the three-register forms have their destination; -1 is stored
    // as 31.
    return {special(0x32, vi(l, o[0]), vi(l, o[1]), (unsigned)imm & 31), false};
  }
  static const std::map<std::string, unsigned> three = {{"iadd", 0x30}, {"isub", 0x31}, {"iand", 0x34}, {"ior", 0x35}};
  if (auto it = three.find(n); it != three.end()) {
    want(3);
    return {special(it->second, vi(l, o[2]), vi(l, o[1]), vi(l, o[0])), false};
  }
  static const std::map<std::string, unsigned> clipf = {{"fceq", 0x10}, {"fcand", 0x12}, {"fcor", 0x13}};
  if (auto it = clipf.find(n); it != clipf.end()) {
    want(2);
    // vi1 is the implied destination and has no field in the word, so another register could not
    // be encoded.
    if (vi(l, o[0]) != 1) fail(l, n + " writes vi1");
    imm = number(l, o[1]);
    return {(it->second << 25) | ((unsigned)imm & 0xFFFFFF), false};
  }
  if (n == "fcset") {
    want(1);
    return {(0x11u << 25) | ((unsigned)number(l, o[0]) & 0xFFFFFF), false};
  }
  if (n == "fcget") {
    want(1);
    return {lw(0x1C, 0, vi(l, o[0]), 0, 0, 0), false};
  }
  // A 12-bit immediate does not fit below the register fields, so bit 11 moves to bit 21: 0x801
  // becomes (1 << 21) | 1.
  auto imm12 = [&](long v) { return (((unsigned)v >> 11) & 1) << 21 | ((unsigned)v & 0x7FF); };
  static const std::map<std::string, unsigned> statf = {{"fseq", 0x14}, {"fsand", 0x16}, {"fsor", 0x17}};
  if (auto it = statf.find(n); it != statf.end()) {
    want(2);
    return {(it->second << 25) | (vi(l, o[0]) << 16) | imm12(number(l, o[1])), false};
  }
  if (n == "fsset") {
    want(1);
    return {(0x15u << 25) | imm12(number(l, o[0])), false};
  }
  static const std::map<std::string, unsigned> macf = {{"fmeq", 0x18}, {"fmand", 0x1A}, {"fmor", 0x1B}};
  if (auto it = macf.find(n); it != macf.end()) {
    want(2);
    return {lw(it->second, 0, vi(l, o[0]), vi(l, o[1]), 0, 0), false};
  }
  if (n == "b") {
    want(1);
    return {lw(0x20, 0, 0, 0, 0, target(o[0])), false};
  }
  if (n == "bal") {
    want(2);
    return {lw(0x21, 0, vi(l, o[0]), 0, 0, target(o[1])), false};
  }
  if (n == "jr") {
    want(1);
    return {lw(0x24, 0, 0, vi(l, o[0]), 0, 0), false};
  }
  if (n == "jalr") {
    want(2);
    return {lw(0x25, 0, vi(l, o[0]), vi(l, o[1]), 0, 0), false};
  }
  if (n == "ibeq" || n == "ibne") {
    want(3);
    return {lw(n == "ibeq" ? 0x28 : 0x29, 0, vi(l, o[0]), vi(l, o[1]), 0, target(o[2])), false};
  }
  static const std::map<std::string, unsigned> zbr = {{"ibltz", 0x2C}, {"ibgtz", 0x2D}, {"iblez", 0x2E}, {"ibgez", 0x2F}};
  if (auto it = zbr.find(n); it != zbr.end()) {
    want(2);
    return {lw(it->second, 0, 0, vi(l, o[0]), 0, target(o[1])), false};
  }
  if (n == "move" || n == "mr32") {
    want(2);
    return {ext(n == "move" ? 0x30 : 0x31, p.dest, vf(l, o[0]), vf(l, o[1])), false};
  }
  if (n == "mfir") {
    want(2);
    return {ext(0x3D, p.dest, vf(l, o[0]), vi(l, o[1])), false};
  }
  if (n == "mtir") {
    want(2);
    // comp_of also fills `reg`, so it has to run before the word is built.
    unsigned c = comp_of(l, o[1], &reg);
    return {ext(0x3C, 0, vi(l, o[0]), reg) | fsf_ftf(c, 0), false};
  }
  if (n == "div" || n == "rsqrt") {
    want(3);
    if (o[0] != "q") fail(l, "first operand must be q");
    // The text gives fs before ft: "div q, vf0w, vf7w" puts vf0 in s and vf7 in t, with both
    // selectors 3.
    unsigned cs = comp_of(l, o[1], &reg), ct = comp_of(l, o[2], &reg2);
    return {ext(n == "div" ? 0x38 : 0x3A, 0, reg2, reg) | fsf_ftf(cs, ct), false};
  }
  if (n == "sqrt") {
    want(2);
    if (o[0] != "q") fail(l, "first operand must be q");
    // The square root reads its operand through ft, so register and selector both go on the t
    // side.
    unsigned ct = comp_of(l, o[1], &reg2);
    return {ext(0x39, 0, reg2, 0) | fsf_ftf(0, ct), false};
  }
  if (n == "waitq") return {ext(0x3B, 0, 0, 0), false};
  if (n == "waitp") return {ext(0x7B, 0, 0, 0), false};
  if (n == "rnext" || n == "rget") {
    want(2);
    if (o[1] != "r") fail(l, "second operand must be r");
    return {ext(n == "rnext" ? 0x40 : 0x41, p.dest, vf(l, o[0]), 0), false};
  }
  if (n == "rinit" || n == "rxor") {
    want(2);
    if (o[0] != "r") fail(l, "first operand must be r");
    unsigned c = comp_of(l, o[1], &reg);
    return {ext(n == "rinit" ? 0x42 : 0x43, 0, 0, reg) | fsf_ftf(c, 0), false};
  }
  if (n == "mfp") {
    want(2);
    if (o[1] != "p") fail(l, "second operand must be p");
    return {ext(0x64, p.dest, vf(l, o[0]), 0), false};
  }
  if (n == "xtop" || n == "xitop") {
    want(1);
    return {ext(n == "xtop" ? 0x68 : 0x69, 0, vi(l, o[0]), 0), false};
  }
  if (n == "xgkick") {
    want(1);
    return {ext(0x6C, 0, 0, vi(l, o[0])), false};
  }
  static const std::map<std::string, unsigned> efu_vec = {{"esadd", 0x70}, {"ersadd", 0x71}, {"eleng", 0x72},
                                                          {"erleng", 0x73}, {"eatanxy", 0x74}, {"eatanxz", 0x75},
                                                          {"esum", 0x76}};
  if (auto it = efu_vec.find(n); it != efu_vec.end()) {
    want(2);
    if (o[0] != "p") fail(l, "first operand must be p");
    // These take a whole register: vf without a component pointer refuses a suffix.
    return {ext(it->second, 0, 0, vf(l, o[1])), false};
  }
  static const std::map<std::string, unsigned> efu_one = {{"esqrt", 0x78}, {"ersqrt", 0x79}, {"ercpr", 0x7A},
                                                          {"esin", 0x7C},  {"eatan", 0x7D},  {"eexp", 0x7E}};
  if (auto it = efu_one.find(n); it != efu_one.end()) {
    want(2);
    if (o[0] != "p") fail(l, "first operand must be p");
    unsigned c = comp_of(l, o[1], &reg);
    return {ext(it->second, 0, 0, reg) | fsf_ftf(c, 0), false};
  }
  fail(l, "unknown lower instruction " + n);
}

}  // namespace

std::vector<vu1_insn> vu1_asm(const std::string &source) {
  std::vector<Line> lines;
  std::map<std::string, unsigned> labels;
  int number = 0;
  for (const std::string &raw : asm_source_lines(source)) {
    ++number;
    Line l;
    l.number = number;
    l.text = raw;
    std::string s = raw.substr(0, raw.find(';'));
    // The marks are cut out because the rest is parsed as instruction text; searching a lowered
    // copy lets "[E]" count too.
    for (size_t e; (e = asm_lower(s).find("[e]")) != std::string::npos;) {
      l.ebit = true;
      s.erase(e, 3);
    }
    s = asm_trim(s);
    size_t colon = s.find(':');
    if (colon != std::string::npos) {
      std::string label = asm_lower(asm_trim(s.substr(0, colon)));
      if (label.empty() || labels.count(label)) fail(l, "bad or repeated label");
      // This is the index the next pair will get, so a label on a line of its own names the pair
      // below it.
      labels[label] = (unsigned)lines.size();
      s = asm_trim(s.substr(colon + 1));
    }
    if (s.empty()) {
      if (l.ebit) fail(l, "[e] without an instruction");
      continue;
    }
    size_t bar = s.find('|');
    l.upper = asm_trim(s.substr(0, bar));
    l.lower = bar == std::string::npos ? "nop" : asm_trim(s.substr(bar + 1));
    lines.push_back(l);
  }
  if (lines.size() > VU1_CODE_INSNS) throw std::runtime_error("vu1 asm: program longer than code memory");
  std::vector<vu1_insn> out;
  for (size_t pc = 0; pc < lines.size(); ++pc) {
    const Line &l = lines[pc];
    unsigned upper = encode_upper(l, l.upper);
    Encoded low = encode_lower(l, l.lower, (unsigned)pc, labels);
    if (low.ibit) upper |= 1u << 31;
    if (l.ebit) upper |= 1u << 30;
    out.push_back(vu1_insn{low.word, upper});
  }
  return out;
}

}  // namespace zt

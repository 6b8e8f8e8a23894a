/*
 * Assembles script source into a binary image and packs text libraries. One pass over the lines
 * emits 16-bit code units and notes each label operand as a fixup over a zero placeholder; once
 * all labels are known the fixups are patched, and then the tables, code and globals are laid out
 * behind a head written last. A pc is an index into the code units, not a byte offset. Faults in
 * the source end the run by an exception, so no partial image is returned.
 */
#include "support/sb_asm.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/asm_text.h"

namespace zt {

namespace {

// Mnemonics by opcode.
const char *const kOps[46] = {
    "nop",   "binary", "nop02", "push",  "push04", "nop05", "push06", "push07", "pushg", "pushl",
    "stg",   "stl",    "stgk",  "stlk",  "jmp",    "jz",    "jnz",    "enter",  "call",  "ret",
    "retv",  "native", "spawn", "kill",  "dup",    "drop",  "ldg",    "ldl",    "end",   "yield",
    "wait",  "send",   "recv",  "incg",  "incl",   "decg",  "decl",   "switch", "const0", "const0b",
    "const1", "const2", "const3", "const4", "const5", "const6",
};
// Units per instruction, opcode included: 3 is an opcode and a 32-bit operand. The 5 of switch
// covers only its opcode, case count and default target; each case adds four more units.
const int kLengths[46] = {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 3, 3, 3, 1, 3, 1, 1, 3, 1,
                          1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1};
// The index is the operation number that follows opcode 1, so the order must not change.
const char *const kBinary[19] = {"",   "add", "sub", "mul", "div", "mod", "or", "and", "sar", "shl",
                                 "neg", "eq",  "gt",  "lt",  "ge",  "le",  "ne", "lor", "land"};

// Starts at 1 because slot 0 is an empty name that must not match.
int binary_op(const std::string &name) {
  for (int i = 1; i < 19; ++i)
    if (name == kBinary[i]) return i;
  return -1;
}

struct Fixup {
  size_t unit;     // where the 32-bit value goes
  std::string label;
  int32_t offset;  // label+N
  // Kept because a missing label is only found after the whole source has been read.
  int line;
};

struct Import {
  std::string sym, owner, name;
};

// Being noreturn, it lets callers go on after a failed check without a branch of their own, as
// when the opcode indexes kLengths.
[[noreturn]] void fail(int line, const std::string &what) {
  throw std::runtime_error("sb asm line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> words(const std::string &s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Writing at the end of the buffer appends; a gap before the position is filled with zeros.
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  memcpy(&b[at], &v, 4);
}

}  // namespace

// The position in kOps is the opcode. The comparison is exact, so an upper-case name gives -1.
int sb_opcode(const std::string &name) {
  for (int i = 0; i < 46; ++i)
    if (name == kOps[i]) return i;
  return -1;
}

int32_t SbAsmImage::pc(const std::string &label) const {
  auto it = labels.find(asm_lower(label));
  if (it == labels.end()) throw std::runtime_error("sb asm: no label " + label);
  return it->second;
}

// With code_offset 60, pc 3 is byte 66. The bound is the end of the image, not of the code, so a
// pc past the last unit can reach the globals.
void SbAsmImage::set_unit(int32_t at, uint16_t v) {
  const size_t byte = code_offset + 2 * (size_t)at;
  bytes.at(byte + 1);  // inside the image
  memcpy(&bytes[byte], &v, 2);
}

// Low half first, the order in which the assembler emits 32-bit values. If only the second unit
// lies outside the image, the first is already changed when the exception comes.
void SbAsmImage::set_word(int32_t at, int32_t v) {
  set_unit(at, (uint16_t)(v & 0xFFFF));
  set_unit(at + 1, (uint16_t)((uint32_t)v >> 16));
}

SbAsmImage sb_assemble(const std::string &source) {
  std::vector<uint16_t> code;
  std::vector<Fixup> fixups;
  std::vector<Import> imports;
  std::vector<std::pair<std::string, std::string>> entries;  // name, label
  std::map<std::string, int32_t> labels;
  std::map<int64_t, int32_t> globals;
  // The larger of the .globals counts and the highest .global index plus one: .globals 4 with a
  // .global 6 gives 7.
  int64_t global_count = 0;
  std::string main_label;
  auto emit32 = [&](int32_t v) {
    code.push_back((uint16_t)(v & 0xFFFF));
    code.push_back((uint16_t)((uint32_t)v >> 16));
  };
  // A number, else a label to fill in later.
  auto value = [&](const std::string &op, int line) {
    long long v;
    if (asm_number(op, &v)) {
      emit32((int32_t)v);
    } else {
      const size_t plus = op.find('+');
      long long off = 0;
      if (plus != std::string::npos && !asm_number(asm_trim(op.substr(plus + 1)), &off))
        fail(line, "LABEL+N takes a number: " + op);
      // The position is taken before the placeholder is emitted, so it points at the placeholder's
      // low unit. For loop+2 the label is loop and the offset 2.
      fixups.push_back({code.size(), asm_lower(asm_trim(op.substr(0, plus))), (int32_t)off, line});
      emit32(0);
    }
  };
  const auto lines = asm_source_lines(source);
  for (size_t li = 0; li < lines.size(); ++li) {
    const int line = (int)li + 1;
    std::string text = lines[li];
    const size_t semi = text.find(';');
    if (semi != std::string::npos) text = text.substr(0, semi);
    text = asm_trim(text);
    if (text.empty()) continue;
    // "label:" alone or before the instruction it names.
    const size_t colon = text.find(':');
    // A colon counts as a label's only when no blank stands before it; otherwise the colons in the
    // cases of a switch would be taken for labels.
    if (colon != std::string::npos && text.find_first_of(" \t") > colon) {
      const std::string label = asm_lower(text.substr(0, colon));
      if (label.empty() || labels.count(label)) fail(line, "label " + label + " empty or twice");
      labels[label] = (int32_t)code.size();
      text = asm_trim(text.substr(colon + 1));
      if (text.empty()) continue;
    }
    if (text[0] == '.') {
      const auto w = words(text);
      const std::string d = asm_lower(w[0]);
      long long a = 0, b = 0;
      if (d == ".main" && w.size() == 2) {
        main_label = asm_lower(w[1]);
      } else if (d == ".entry" && w.size() == 3) {
        // The label is looked up only at layout, so an entry may name one defined further down.
        entries.push_back({w[1], asm_lower(w[2])});
      } else if (d == ".import" && w.size() == 4) {
        imports.push_back({asm_lower(w[1]), w[2], w[3]});
      } else if (d == ".globals" && w.size() == 2 && asm_number(w[1], &a) && a >= 0) {
        global_count = std::max<int64_t>(global_count, a);
      } else if (d == ".global" && w.size() == 3 && asm_number(w[1], &a) && asm_number(w[2], &b) && a >= 0) {
        globals[a] = (int32_t)b;
        global_count = std::max<int64_t>(global_count, a + 1);
      } else if (d == ".unit" && w.size() == 2 && asm_number(w[1], &a)) {
        code.push_back((uint16_t)a);
      } else if (d == ".word" && w.size() == 2) {
        value(w[1], line);
      } else {
        fail(line, "a directive it does not know: " + text);
      }
      continue;
    }
    std::vector<std::string> ops;
    const std::string name = asm_split(text, &ops);
    // Binary names are tried before opcodes and expand to opcode 1 with their number: sub emits
    // the units 1, 2, 0.
    const int bin = binary_op(name);
    if (bin > 0) {
      if (!ops.empty()) fail(line, name + " takes no operand");
      code.push_back(1);
      emit32(bin);
      continue;
    }
    const int op = sb_opcode(name);
    if (op < 0) fail(line, "no opcode " + name);
    code.push_back((uint16_t)op);
    // Layout after the opcode: case count, default target, then a key and a target for each case,
    // all 32-bit. Two cases make 1 + 2 + 2 + 2 * 4 = 13 units.
    if (op == 37) {
      if (ops.empty()) fail(line, "switch needs its default target");
      std::vector<std::pair<int32_t, std::string>> cases;
      for (size_t i = 1; i < ops.size(); ++i) {
        const size_t colon = ops[i].find(':');
        long long k;
        if (colon == std::string::npos || !asm_number(asm_trim(ops[i].substr(0, colon)), &k))
          fail(line, "a switch case is KEY:LABEL");
        cases.push_back({(int32_t)k, asm_trim(ops[i].substr(colon + 1))});
      }
      // Sorted by signed key. Equal keys are both kept, in no set order.
      std::sort(cases.begin(), cases.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
      emit32((int32_t)cases.size());
      value(ops[0], line);
      for (const auto &c : cases) {
        emit32(c.first);
        value(c.second, line);
      }
      continue;
    }
    if (kLengths[op] == 1) {
      if (!ops.empty()) fail(line, name + " takes no operand");
      continue;
    }
    if (ops.size() != 1) fail(line, name + " takes one operand");
    if (op == 21) {
      // The operand is settled here and not by a fixup, so an .import must stand above the native
      // that names it. Its index is its place among the .import lines, and a symbol wins over a
      // number of the same spelling.
      auto it = std::find_if(imports.begin(), imports.end(), [&](const Import &im) { return im.sym == ops[0]; });
      long long n;
      if (it != imports.end())
        emit32((int32_t)(it - imports.begin()));
      else if (asm_number(ops[0], &n))
        emit32((int32_t)n);
      else
        fail(line, "no import " + ops[0]);
      continue;
    }
    if (op == 1) {
      long long n;
      // Not passed to value(), which would take an unknown word for a label.
      if (!asm_number(ops[0], &n)) fail(line, "binary takes an operation number");
      emit32((int32_t)n);
      continue;
    }
    value(ops[0], line);
  }
  // Runs after the last line so that forward references resolve. A label at pc 6 with +2 becomes
  // the units 8, 0.
  for (const Fixup &f : fixups) {
    auto it = labels.find(f.label);
    if (it == labels.end()) fail(f.line, "no label " + f.label);
    const uint32_t v = (uint32_t)(it->second + f.offset);
    code[f.unit] = (uint16_t)(v & 0xFFFF);
    code[f.unit + 1] = (uint16_t)(v >> 16);
  }
  // The code starts on a 4-byte boundary, so an even number of units keeps the globals on one. The
  // added unit counts in code_units.
  if (code.size() % 2) code.push_back(0);  // the globals start on a word

  // Head, named entries and their names, imports and their pool, code, globals.
  SbAsmImage out;
  std::vector<uint8_t> &b = out.bytes;
  b.assign(40, 0);
  const uint32_t entry_table = 40;
  std::string names;
  std::vector<uint8_t> entry_bytes;
  // Name offsets count from the start of the entry table, past its 8-byte records: with two
  // entries the first name is at 16, and if it is "init" the second is at 21.
  const uint32_t names_at = 8 * (uint32_t)entries.size();
  for (const auto &e : entries) {
    auto it = labels.find(e.second);
    if (it == labels.end()) throw std::runtime_error("sb asm: entry " + e.first + " names no label");
    const int32_t rec[2] = {(int32_t)(names_at + names.size()), it->second};
    entry_bytes.insert(entry_bytes.end(), (const uint8_t *)rec, (const uint8_t *)rec + 8);
    names += e.first;
    names.push_back('\0');
  }
  b.insert(b.end(), entry_bytes.begin(), entry_bytes.end());
  b.insert(b.end(), names.begin(), names.end());
  while (b.size() % 4) b.push_back(0);
  const uint32_t import_table = (uint32_t)b.size();
  std::string pool;
  std::vector<uint32_t> import_words;
  for (const auto &im : imports) {
    const uint32_t owner = (uint32_t)pool.size();
    pool += im.owner;
    pool.push_back('\0');
    const uint32_t name = (uint32_t)pool.size();
    pool += im.name;
    pool.push_back('\0');
    // Both offsets count from the start of the pool and share one word, so each must fit in 16
    // bits. For owner "sys" and name "print" the word is 0x00000004, and the next owner starts at
    // 10.
    import_words.push_back(owner << 16 | name);
  }
  for (uint32_t w : import_words) put32(b, b.size(), w);
  b.insert(b.end(), pool.begin(), pool.end());
  while (b.size() % 4) b.push_back(0);
  out.code_offset = (uint32_t)b.size();
  for (uint16_t u : code) {
    b.push_back((uint8_t)(u & 0xFF));
    b.push_back((uint8_t)(u >> 8));
  }
  out.globals_offset = (uint32_t)b.size();
  out.code_units = (int32_t)code.size();
  b.resize(b.size() + 4 * (size_t)global_count, 0);
  // The resize has zeroed all globals and the count covers the highest index, so these writes stay
  // inside the buffer.
  for (const auto &g : globals) put32(b, out.globals_offset + 4 * (size_t)g.first, (uint32_t)g.second);
  int32_t main_pc = 0;
  if (!main_label.empty()) {
    auto it = labels.find(main_label);
    if (it == labels.end()) throw std::runtime_error("sb asm: .main names no label " + main_label);
    main_pc = it->second;
  }
  // Fills the 40 bytes reserved at the start, now that the table and section offsets are known.
  const uint32_t head[10] = {0x20204253u, 0, (uint32_t)main_pc, (uint32_t)entries.size(), (uint32_t)imports.size(),
                             out.code_offset, out.globals_offset, 0, entry_table, import_table};
  memcpy(b.data(), head, sizeof head);
  out.labels = labels;
  return out;
}

// The table's offsets count from the start of the text data, not of the file: "ab" and "c" get 0
// and 3, with the table at 28 and the data at 36.
std::vector<uint8_t> sb_library(const std::vector<std::string> &texts) {
  std::vector<uint8_t> b(28, 0);
  const uint32_t table = 28;
  const uint32_t data = table + 4 * (uint32_t)texts.size();
  std::string blob;
  for (size_t i = 0; i < texts.size(); ++i) {
    put32(b, table + 4 * i, (uint32_t)blob.size());
    blob += texts[i];
    blob.push_back('\0');
  }
  b.resize(data);
  b.insert(b.end(), blob.begin(), blob.end());
  const uint32_t head[7] = {0x204C4253u, 0, (uint32_t)texts.size(), 0, 0, table, data};
  memcpy(b.data(), head, sizeof head);
  return b;
}

}  // namespace zt

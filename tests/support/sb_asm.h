// An assembler of the second game's script images for tests and the demo
// disc: opcodes by name, labels, named entries, imports as owner/name
// pairs, globals; and text libraries. Source, one statement a line (";"
// starts a comment):
//   .main LABEL               the main thread's entry (default: pc 0)
//   .entry NAME LABEL         a named entry (NAME as written)
//   .import SYM OWNER NAME    an import; `native SYM` calls it
//   .globals N                at least N globals (zero)
//   .global INDEX VALUE       a global's value
//   LABEL:                    the next instruction's pc
//   OP [OPERAND]              an instruction; OPERAND a number, a label or LABEL+N
//   switch DEFAULT, KEY:LABEL, ...   keys sorted by the assembler
//   .unit V / .word V         a raw code unit / two
// Binary operations have names of their own (add, sub, mul, div, mod, or,
// and, sar, shl, neg, eq, gt, lt, ge, le, ne, lor, land); `binary N` takes
// any number.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zt {

struct SbAsmImage {
  std::vector<uint8_t> bytes;
  std::map<std::string, int32_t> labels;  // lower-cased label -> pc
  uint32_t code_offset = 0, globals_offset = 0;
  int32_t code_units = 0;
  int32_t pc(const std::string &label) const;
  // The code unit at pc, for tests that break an image on purpose.
  void set_unit(int32_t pc, uint16_t v);
  void set_word(int32_t pc, int32_t v);  // the two units from pc
};

// Throws std::runtime_error naming the line on a fault of the source.
SbAsmImage sb_assemble(const std::string &source);
// A text library ("SBL ") of the texts, in order.
std::vector<uint8_t> sb_library(const std::vector<std::string> &texts);
// The key of text i of a library.
constexpr int32_t sb_text_key(int32_t i) { return 0x00200000 | i; }
// The opcode of a mnemonic, -1 for none.
int sb_opcode(const std::string &name);

}  // namespace zt

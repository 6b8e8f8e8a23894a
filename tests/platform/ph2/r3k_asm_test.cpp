// The test assembler's words against encodings worked out by hand, so the
// interpreter's tests do not lean on an assembler that shares its mistakes.
#include "support/r3k_asm.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One assembler case. WordsMatchTheirHandEncodings assembles src at base and compares the whole
// vector, so a missing or extra word fails as surely as a wrong one.
struct Row {
  const char *src;
  // Address of the first word. Branches count from the word after them: bgez to 0x100 at base
  // 0x100 gives (0x100 - 0x104) / 4 = -1, hence 0xFFFF.
  u32 base;
  std::vector<u32> words;
};

// Delay slots are written out in the source; a lone b yields one word, with no nop added. li takes
// two words even for -1. %hi of 0x12348000 is 0x1235, not 0x1234, because lw sign-extends the low
// half 0x8000 to -0x8000.
const Row ROWS[] = {
    {"nop", 0, {0x00000000}},
    {"jr ra", 0, {0x03E00008}},
    {"syscall 0xFFFFF", 0, {0x03FFFFCC}},
    {"syscall 0xffffe", 0, {0x03FFFF8C}},
    {"syscall", 0, {0x0000000C}},
    {"break", 0, {0x0000000D}},
    {"addiu sp, sp, -16", 0, {0x27BDFFF0}},
    {"addiu $29, $29, 16", 0, {0x27BD0010}},
    {"lui at, 0x1234", 0, {0x3C011234}},
    {"lw t0, 4(sp)", 0, {0x8FA80004}},
    {"sw ra, -4($sp)", 0, {0xAFBFFFFC}},
    {"lbu v0, (a0)", 0, {0x90820000}},
    {"swr t1, 3(a2)", 0, {0xB8C90003}},
    {"addu v0, a0, a1", 0, {0x00851021}},
    {"subu s8, fp, $0", 0, {0x03C0F023}},
    {"sll t1, t0, 4", 0, {0x00084900}},
    {"srav t2, t0, t1", 0, {0x01285007}},
    {"mult a0, a1", 0, {0x00850018}},
    {"mflo v0", 0, {0x00001012}},
    {"mthi a0", 0, {0x00800011}},
    {"move v0, a0", 0, {0x00801021}},
    {"jalr t9", 0, {0x0320F809}},
    {"jalr t3, t4", 0, {0x01805809}},
    {"andi t0, t0, 0xFFFF", 0, {0x3108FFFF}},
    {"sltiu v0, a0, -1", 0, {0x2C82FFFF}},
    {"mfc0 t0, $12", 0, {0x40086000}},
    {"mtc0 t0, $12", 0, {0x40886000}},
    {"rfe", 0, {0x42000010}},
    {"bltzal a0, 0x108", 0x100, {0x04900001}},
    {"bgez a0, 0x100", 0x100, {0x0481FFFF}},
    {"beq zero, zero, 0x100", 0x100, {0x1000FFFF}},
    {"b 0x100", 0x100, {0x1000FFFF}},
    {"j 0x1000", 0, {0x08000400}},
    {"jal 0x80100010", 0x80100000, {0x0C040004}},
    {"li t0, 0x12345678", 0, {0x3C081234, 0x35085678}},
    {"li t0, -1", 0, {0x3C08FFFF, 0x3508FFFF}},
    {"lui t0, %hi(0x12348000)\nlw t0, %lo(0x12348000)(t0)", 0, {0x3C081235, 0x8D088000}},
    {".word 0xDEADBEEF", 0, {0xDEADBEEF}},
    {"loop: addiu t0, t0, 1  # count\n  bne t0, t1, loop ; back\n  nop", 0x40, {0x25080001, 0x1509FFFE, 0}},
    {"  j end\n  nop\nend:\n  jr ra", 0x80100000, {0x08040002, 0, 0x03E00008}},
};

TEST(R3kAsm, WordsMatchTheirHandEncodings) {
  for (const Row &r : ROWS) {
    SCOPED_TRACE(r.src);
    EXPECT_EQ(zt::r3k_asm(r.src, r.base), r.words);
  }
}

TEST(R3kAsm, SymbolsComeInAndLabelsGoOut) {
  // The map goes both ways: Stub is there beforehand, and the labels are added to it. The source
  // spells it stub, so the lookup has to ignore case.
  std::map<std::string, u32> symbols = {{"Stub", 0x100040}};
  std::vector<u32> w = zt::r3k_asm("start: jal stub\nnop\nhere: b start\n", 0x100000, &symbols);
  EXPECT_EQ(w[0], 0x0C000000u | (0x100040 >> 2));
  EXPECT_EQ(symbols.at("start"), 0x100000u);
  EXPECT_EQ(symbols.at("here"), 0x100008u);
  // The branch sits at 0x100008, so its offset is (0x100000 - 0x10000C) / 4 = -3, or 0xFFFD.
  EXPECT_EQ(w[2], 0x1000FFFDu);
}

TEST(R3kAsm, WhatItCannotReadNamesTheLine) {
  static const char *const bad[] = {
      "addiu t0, t0, 40000",   // immediate out of range
      "ori t0, t0, -1",        // unsigned immediate
      "addu t0, t1, $32",      // no such register
      "frob t0",               // no such instruction
      "addu t0, t1",           // operand count
      "beq t0, t1, nowhere",   // unknown label
      "b 0x40000",             // out of reach
      "j 0x10000000",          // another segment
      "sll t0, t0, 32",        // shift out of range
      "x: x: nop",             // repeated label
      "lw t0, 4",              // no base
  };
  for (const char *src : bad) {
    SCOPED_TRACE(src);
    try {
      zt::r3k_asm(std::string("nop\n") + src, 0);
      // This records the failure without throwing, so the remaining sources still run.
      ADD_FAILURE() << "assembled";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace

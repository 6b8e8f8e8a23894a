// The R3000 interpreter on programs from the test assembler.
#include "platform/ph2/r3000.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/r3k_asm.h"

namespace {

// Runs short assembled programs through r3k_run and compares registers, memory, PC and stop code
// with listed values. The fixture clears memory and registers, load() assembles a source and
// stores its words, the test then sets its registers, and run() executes up to a given number of
// instructions. The order matters: SetUp() wipes memory and registers, so it must come before
// load() and before a test sets its values. The last three tests use no fixture and call the
// memory accessors directly; r3k_ram is global, so each of them fills it first.
constexpr u32 BASE = 0x80100000;  // kseg0, as the module runs
// Lies 0x80000 bytes above BASE, so what a program stores here cannot overwrite its own code.
constexpr u32 DATA = 0x80180000;
// They follow the last general register, 31, so one number can name a general register, HI or LO.
constexpr u32 HI = 32, LO = 33;   // register numbers of HI and LO in the case tables
constexpr u32 T0 = 8, T1 = 9, T2 = 10, A0 = 4, RA = 31;

struct RegVal {
  u32 reg;
  u32 value;
};
// The case tables use word-aligned addresses here, because r3k_sw and r3k_lw drop the low two
// bits.
struct MemVal {
  u32 addr;
  u32 word;
};

// Tests with several rounds call SetUp() themselves, since gtest runs it only once per test.
class R3000 : public ::testing::Test {
 protected:
  // Does not touch out, words or labels; out keeps what the last run left in it.
  void SetUp() override {
    memset(r3k_ram, 0, sizeof r3k_ram);
    memset(&regs, 0, sizeof regs);
  }

  // Assembles `src` at `at`, writes it there and points PC at it.
  void load(const std::string &src, u32 at = BASE) {
    // A second load in the same test must not find labels of the source before it.
    labels.clear();
    words = zt::r3k_asm(src, at, &labels);
    for (size_t i = 0; i < words.size(); ++i) r3k_sw(at + 4 * (u32)i, words[i]);
    // PC and its successor are separate state: a taken branch changes npc while pc still goes to
    // the delay slot. Both must be set to start somewhere new. General registers stay as they
    // were.
    regs.pc = at;
    regs.npc = at + 4;
  }
  // Returns a reference, so it also serves as the target of an assignment. The number must be
  // below 32, or HI or LO; nothing checks it.
  u32 &reg(u32 n) { return n == HI ? regs.hi : n == LO ? regs.lo : regs.r[n]; }
  // The count is a limit: a syscall or a fault ends the run earlier and puts its code, word or
  // address in out.
  s32 run(u32 count) { return r3k_run(&regs, count, &out); }

  r3k_regs regs;
  std::vector<u32> words;
  std::map<std::string, u32> labels;
  // No test expects this value, so a check of out cannot pass before a run has written it.
  u32 out = 0xCAFEF00D;
};

// One instruction (or a few) from the given registers and memory: the
// listed registers and words after it, every other register as it was.
struct Case {
  // Also the trace text on failure. The number of words it assembles to is the number of steps
  // run, so it must be straight-line code.
  const char *src;
  std::vector<RegVal> before;
  // Written after the program is loaded; all other data memory is zero.
  std::vector<MemVal> mem_before;
  // Changes against the state before the run, so an empty list means that no register may change.
  std::vector<RegVal> after;
  // Only the listed words are checked; a store elsewhere goes unnoticed unless its word is listed.
  std::vector<MemVal> mem_after;
};

// Memory is little-endian: with 0x00008000 at DATA, the byte at DATA + 1 is 0x80, which LB extends
// to 0xFFFFFF80. For the unaligned word at DATA + 1, LWL at offset 4 puts 0x14 in the top byte and
// LWR at offset 1 fills the rest with 0x131211, giving 0x14131211. Division truncates toward zero:
// -7 / 2 leaves -3 in LO and -1 in HI. Dividing by 0 leaves the dividend in HI, and in LO 1 for a
// negative signed dividend, otherwise 0xFFFFFFFF.
const Case CASES[] = {
    // Add and subtract: no overflow traps.
    {"add t2, t0, t1", {{T0, 0x7FFFFFFF}, {T1, 1}}, {}, {{T2, 0x80000000}}, {}},
    {"addu t2, t0, t1", {{T0, 0xFFFFFFFF}, {T1, 1}}, {}, {{T2, 0}}, {}},
    {"addi t2, t0, -1", {{T0, 0x80000000}}, {}, {{T2, 0x7FFFFFFF}}, {}},
    {"addiu t2, t0, -32768", {{T0, 0}}, {}, {{T2, 0xFFFF8000}}, {}},
    {"addiu t2, t0, 32767", {{T0, 0x7FFFFFFF}}, {}, {{T2, 0x80007FFE}}, {}},
    {"sub t2, t0, t1", {{T0, 0x80000000}, {T1, 1}}, {}, {{T2, 0x7FFFFFFF}}, {}},
    {"subu t2, t0, t1", {{T0, 0}, {T1, 1}}, {}, {{T2, 0xFFFFFFFF}}, {}},
    // Logic; immediates zero-extended.
    {"and t2, t0, t1", {{T0, 0xF0F0FF00}, {T1, 0xFF0F0FF0}}, {}, {{T2, 0xF0000F00}}, {}},
    {"or t2, t0, t1", {{T0, 0xF0F0FF00}, {T1, 0xFF0F0FF0}}, {}, {{T2, 0xFFFFFFF0}}, {}},
    {"xor t2, t0, t1", {{T0, 0xF0F0FF00}, {T1, 0xFF0F0FF0}}, {}, {{T2, 0x0FFFF0F0}}, {}},
    {"nor t2, t0, t1", {{T0, 0xF0F0FF00}, {T1, 0xFF0F0FF0}}, {}, {{T2, 0x0000000F}}, {}},
    {"andi t2, t0, 0xFFFF", {{T0, 0xFFFFFFFF}}, {}, {{T2, 0x0000FFFF}}, {}},
    {"ori t2, t0, 0x8000", {{T0, 0}}, {}, {{T2, 0x00008000}}, {}},
    {"xori t2, t0, 0xFFFF", {{T0, 0xFFFF0000}}, {}, {{T2, 0xFFFFFFFF}}, {}},
    {"lui t2, 0x8001", {{T2, 0x1234}}, {}, {{T2, 0x80010000}}, {}},
    // Set on less than, signed and unsigned.
    {"slt t2, t0, t1", {{T0, 0xFFFFFFFF}, {T1, 1}}, {}, {{T2, 1}}, {}},
    {"slt t2, t0, t1", {{T0, 1}, {T1, 0xFFFFFFFF}}, {}, {{T2, 0}}, {}},
    {"slt t2, t0, t1", {{T0, 0x80000000}, {T1, 0x7FFFFFFF}}, {}, {{T2, 1}}, {}},
    {"sltu t2, t0, t1", {{T0, 0xFFFFFFFF}, {T1, 1}}, {}, {{T2, 0}}, {}},
    {"sltu t2, t0, t1", {{T0, 1}, {T1, 0xFFFFFFFF}}, {}, {{T2, 1}}, {}},
    {"sltu t2, t0, t1", {{T0, 5}, {T1, 5}, {T2, 7}}, {}, {{T2, 0}}, {}},
    {"slti t2, t0, -4", {{T0, 0xFFFFFFFB}}, {}, {{T2, 1}}, {}},
    {"slti t2, t0, 0", {{T0, 0x80000000}}, {}, {{T2, 1}}, {}},
    {"slti t2, t0, -1", {{T0, 0}}, {}, {{T2, 0}}, {}},
    {"sltiu t2, t0, -1", {{T0, 0x7FFFFFFF}}, {}, {{T2, 1}}, {}},  // -1 compares as 0xFFFFFFFF
    {"sltiu t2, t0, -1", {{T0, 0xFFFFFFFF}}, {}, {{T2, 0}}, {}},
    {"sltiu t2, t0, 4", {{T0, 5}}, {}, {{T2, 0}}, {}},
    {"sltiu t2, t0, 0x7FFF", {{T0, 0x7FFE}}, {}, {{T2, 1}}, {}},
    // Shifts; variable shifts take the low 5 bits.
    {"sll t2, t0, 31", {{T0, 3}}, {}, {{T2, 0x80000000}}, {}},
    {"sll t2, t0, 0", {{T0, 0x12345678}}, {}, {{T2, 0x12345678}}, {}},
    {"srl t2, t0, 31", {{T0, 0x80000000}}, {}, {{T2, 1}}, {}},
    {"sra t2, t0, 31", {{T0, 0x80000000}}, {}, {{T2, 0xFFFFFFFF}}, {}},
    {"sra t2, t0, 4", {{T0, 0x70000000}}, {}, {{T2, 0x07000000}}, {}},
    {"sllv t2, t0, t1", {{T0, 1}, {T1, 33}}, {}, {{T2, 2}}, {}},
    {"srlv t2, t0, t1", {{T0, 0x80000000}, {T1, 0xFFFFFFE4}}, {}, {{T2, 0x08000000}}, {}},
    {"srav t2, t0, t1", {{T0, 0x80000000}, {T1, 36}}, {}, {{T2, 0xF8000000}}, {}},
    {"srav t2, t0, t1", {{T0, 0x40000000}, {T1, 30}}, {}, {{T2, 1}}, {}},
    // Multiply: the 64-bit product's high word in HI.
    {"mult t0, t1", {{T0, 0xFFFFFFFF}, {T1, 0xFFFFFFFF}}, {}, {{HI, 0}, {LO, 1}}, {}},
    {"mult t0, t1", {{T0, 0xFFFFFFFE}, {T1, 3}}, {}, {{HI, 0xFFFFFFFF}, {LO, 0xFFFFFFFA}}, {}},
    {"mult t0, t1", {{T0, 0x80000000}, {T1, 0x80000000}}, {}, {{HI, 0x40000000}, {LO, 0}}, {}},
    {"mult t0, t1", {{T0, 0x7FFFFFFF}, {T1, 0x80000000}}, {}, {{HI, 0xC0000000}, {LO, 0x80000000}}, {}},
    {"multu t0, t1", {{T0, 0xFFFFFFFF}, {T1, 0xFFFFFFFF}}, {}, {{HI, 0xFFFFFFFE}, {LO, 1}}, {}},
    {"multu t0, t1", {{T0, 0x80000000}, {T1, 2}}, {}, {{HI, 1}, {LO, 0}}, {}},
    // Divide: quotient to LO, remainder to HI, the rules for 0 and overflow.
    {"div t0, t1", {{T0, 7}, {T1, 0xFFFFFFFE}}, {}, {{LO, 0xFFFFFFFD}, {HI, 1}}, {}},
    {"div t0, t1", {{T0, 0xFFFFFFF9}, {T1, 2}}, {}, {{LO, 0xFFFFFFFD}, {HI, 0xFFFFFFFF}}, {}},
    {"div t0, t1", {{T0, 0xFFFFFFF9}, {T1, 0}}, {}, {{LO, 1}, {HI, 0xFFFFFFF9}}, {}},
    {"div t0, t1", {{T0, 7}, {T1, 0}}, {}, {{LO, 0xFFFFFFFF}, {HI, 7}}, {}},
    {"div t0, t1", {{T0, 0}, {T1, 0}}, {}, {{LO, 0xFFFFFFFF}, {HI, 0}}, {}},
    {"div t0, t1", {{T0, 0x80000000}, {T1, 0xFFFFFFFF}}, {}, {{LO, 0x80000000}, {HI, 0}}, {}},
    {"divu t0, t1", {{T0, 7}, {T1, 0}}, {}, {{LO, 0xFFFFFFFF}, {HI, 7}}, {}},
    {"divu t0, t1", {{T0, 0xFFFFFFFF}, {T1, 2}}, {}, {{LO, 0x7FFFFFFF}, {HI, 1}}, {}},
    {"divu t0, t1", {{T0, 0x80000000}, {T1, 0xFFFFFFFF}}, {}, {{LO, 0}, {HI, 0x80000000}}, {}},
    {"mfhi t2", {{HI, 0x11}, {LO, 0x22}}, {}, {{T2, 0x11}}, {}},
    {"mflo t2", {{HI, 0x11}, {LO, 0x22}}, {}, {{T2, 0x22}}, {}},
    {"mthi t0", {{T0, 0x33}}, {}, {{HI, 0x33}}, {}},
    {"mtlo t0", {{T0, 0x44}}, {}, {{LO, 0x44}}, {}},
    // Register 0 takes no result.
    {"addiu zero, zero, 5\nlui zero, 0x1234\naddu zero, t0, t0\nsll zero, t0, 1\nmflo zero\n"
     "lw zero, 0(a0)\nlb zero, 0(a0)\nmfc0 zero, $12\nslt zero, zero, t0",
     {{T0, 3}, {LO, 9}, {A0, DATA}}, {{DATA, 0x80808080}}, {}, {}},
    {"addu t2, zero, zero", {{T2, 5}}, {}, {{T2, 0}}, {}},
    // COP0: MFC0 reads 0, the rest does nothing.
    {"mfc0 t2, $12\nmtc0 t0, $12\nrfe", {{T0, 0x55}, {T2, 0x1234}}, {}, {{T2, 0}}, {}},
    // Byte and halfword loads: signed against unsigned; halfwords and words
    // drop the low address bits.
    {"lb t2, 1(a0)", {{A0, DATA}}, {{DATA, 0x00008000}}, {{T2, 0xFFFFFF80}}, {}},
    {"lbu t2, 1(a0)", {{A0, DATA}}, {{DATA, 0x00008000}}, {{T2, 0x80}}, {}},
    {"lb t2, 3(a0)", {{A0, DATA}}, {{DATA, 0x7F000000}}, {{T2, 0x7F}}, {}},
    {"lh t2, 2(a0)", {{A0, DATA}}, {{DATA, 0x80010000}}, {{T2, 0xFFFF8001}}, {}},
    {"lhu t2, 2(a0)", {{A0, DATA}}, {{DATA, 0x80010000}}, {{T2, 0x8001}}, {}},
    {"lh t2, 3(a0)", {{A0, DATA}}, {{DATA, 0x7FFF0000}}, {{T2, 0x7FFF}}, {}},
    {"lw t2, -1(a0)", {{A0, DATA + 4}}, {{DATA, 0x12345678}}, {{T2, 0x12345678}}, {}},
    {"lw t2, 0(a0)", {{A0, DATA - BASE + 0xA0100000}}, {{DATA, 0x12345678}}, {{T2, 0x12345678}}, {}},
    // LWL and LWR at each unaligned offset, either order, assemble the word.
    {"lwl t2, 4(a0)\nlwr t2, 1(a0)", {{A0, DATA}, {T2, 0xDEADBEEF}}, {{DATA, 0x13121110}, {DATA + 4, 0x17161514}},
     {{T2, 0x14131211}}, {}},
    {"lwr t2, 2(a0)\nlwl t2, 5(a0)", {{A0, DATA}, {T2, 0xDEADBEEF}}, {{DATA, 0x13121110}, {DATA + 4, 0x17161514}},
     {{T2, 0x15141312}}, {}},
    {"lwl t2, 6(a0)\nlwr t2, 3(a0)", {{A0, DATA}, {T2, 0xDEADBEEF}}, {{DATA, 0x13121110}, {DATA + 4, 0x17161514}},
     {{T2, 0x16151413}}, {}},
    {"lwl t2, 3(a0)\nlwr t2, 0(a0)", {{A0, DATA}, {T2, 0xDEADBEEF}}, {{DATA, 0x13121110}}, {{T2, 0x13121110}}, {}},
    // Alone, each keeps the register's other bytes.
    {"lwl t2, 0(a0)", {{A0, DATA}, {T2, 0xAABBCCDD}}, {{DATA, 0x13121110}}, {{T2, 0x10BBCCDD}}, {}},
    {"lwl t2, 1(a0)", {{A0, DATA}, {T2, 0xAABBCCDD}}, {{DATA, 0x13121110}}, {{T2, 0x1110CCDD}}, {}},
    {"lwr t2, 3(a0)", {{A0, DATA}, {T2, 0xAABBCCDD}}, {{DATA, 0x13121110}}, {{T2, 0xAABBCC13}}, {}},
    {"lwr t2, 2(a0)", {{A0, DATA}, {T2, 0xAABBCCDD}}, {{DATA, 0x13121110}}, {{T2, 0xAABB1312}}, {}},
    // SWL and SWR store the matching bytes and no others.
    {"swr t1, 1(a0)\nswl t1, 4(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}, {DATA + 4, 0xFFFFFFFF}}, {},
     {{DATA, 0x332211FF}, {DATA + 4, 0xFFFFFF44}}},
    {"swl t1, 5(a0)\nswr t1, 2(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}, {DATA + 4, 0xFFFFFFFF}}, {},
     {{DATA, 0x2211FFFF}, {DATA + 4, 0xFFFF4433}}},
    {"swr t1, 3(a0)\nswl t1, 6(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}, {DATA + 4, 0xFFFFFFFF}}, {},
     {{DATA, 0x11FFFFFF}, {DATA + 4, 0xFF443322}}},
    {"swl t1, 0(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}}, {}, {{DATA, 0xFFFFFF44}}},
    {"swl t1, 3(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}}, {}, {{DATA, 0x44332211}}},
    {"swr t1, 0(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}}, {}, {{DATA, 0x44332211}}},
    {"swr t1, 3(a0)", {{A0, DATA}, {T1, 0x44332211}}, {{DATA, 0xFFFFFFFF}}, {}, {{DATA, 0x11FFFFFF}}},
    // Plain stores; halfwords and words drop the low address bits.
    {"sb t1, 2(a0)", {{A0, DATA}, {T1, 0x12345678}}, {}, {}, {{DATA, 0x00780000}}},
    {"sh t1, 3(a0)", {{A0, DATA}, {T1, 0x12345678}}, {}, {}, {{DATA, 0x56780000}}},
    {"sw t1, 7(a0)", {{A0, DATA}, {T1, 0x12345678}}, {}, {}, {{DATA, 0}, {DATA + 4, 0x12345678}}},
};

TEST_F(R3000, EveryInstructionCaseLeavesTheRegistersAndMemoryAsListed) {
  for (const Case &c : CASES) {
    SCOPED_TRACE(c.src);
    // Clears what the previous row left in memory, which later rows expect to be zero.
    SetUp();
    load(c.src);
    // Register i holds the byte i four times, such as 0x08080808 in t0, so a wrong source or
    // target register shows. Register 0 is skipped and stays 0.
    for (u32 i = 1; i < 32; ++i) regs.r[i] = 0x01010101u * i;  // a value in every register
    regs.hi = 0xA5A5A5A5;
    regs.lo = 0x5A5A5A5A;
    // Must follow the fill, which would otherwise overwrite the row's values.
    for (const RegVal &v : c.before) reg(v.reg) = v.value;
    for (const MemVal &m : c.mem_before) r3k_sw(m.addr, m.word);
    // Copied once all inputs are set; the row's results are then laid over it, so registers not
    // listed are expected unchanged.
    r3k_regs want = regs;
    // reg() reaches only the fixture's own registers, so the expected copy needs its own table
    // with the same numbering.
    u32 *want_reg[34];
    for (u32 i = 0; i < 32; ++i) want_reg[i] = &want.r[i];
    want_reg[HI] = &want.hi;
    want_reg[LO] = &want.lo;
    for (const RegVal &v : c.after) *want_reg[v.reg] = v.value;

    // An ASSERT, because after an early stop the comparisons below would say nothing about the
    // row.
    ASSERT_EQ(run((u32)words.size()), R3K_DONE);

    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(regs.r[i], want.r[i]) << "register " << i;
    EXPECT_EQ(regs.hi, want.hi);
    EXPECT_EQ(regs.lo, want.lo);
    // No row branches, so PC ends just past the last word: three words end at BASE + 12.
    EXPECT_EQ(regs.pc, BASE + 4 * (u32)words.size());
    EXPECT_EQ(regs.npc, regs.pc + 4);
    for (const MemVal &m : c.mem_after) EXPECT_EQ(r3k_lw(m.addr), m.word) << std::hex << m.addr;
  }
}

TEST_F(R3000, ATakenBranchRunsItsDelaySlot) {
  load(R"(
      beq   zero, zero, skip
      addiu t0, zero, 1      # delay slot
      addiu t1, zero, 1      # jumped over
    skip:
      addiu t2, zero, 1
  )");
  // The three steps are the branch, its delay slot and the instruction at skip. The jumped-over
  // one would need a step of its own, so t2 would stay 0 if it ran.
  EXPECT_EQ(run(3), R3K_DONE);
  EXPECT_EQ(regs.r[T0], 1u);
  EXPECT_EQ(regs.r[T1], 0u);
  EXPECT_EQ(regs.r[T2], 1u);
  EXPECT_EQ(regs.pc, labels["skip"] + 4);
}

TEST_F(R3000, BranchesCompareSignedValues) {
  struct Row {
    const char *op;
    u32 value;
    bool taken;
  };
  // 0x80000000 is the lowest signed value: BLEZ and BLTZAL take it, BGEZ and BGTZ do not. An
  // unsigned comparison would turn these rows round.
  static const Row rows[] = {
      {"bltz", 0xFFFFFFFF, true}, {"bltz", 0, false},          {"bgez", 0, true},
      {"bgez", 0x80000000, false}, {"blez", 0, true},          {"blez", 0x80000000, true},
      {"blez", 1, false},          {"bgtz", 1, true},          {"bgtz", 0, false},
      {"bgtz", 0x80000000, false}, {"bltzal", 0x80000000, true}, {"bgezal", 0x7FFFFFFF, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.op) + " " + std::to_string(row.value));
    SetUp();
    load(std::string(row.op) + " t0, there\nnop\naddiu t1, zero, 1\nthere: addiu t2, zero, 1\n");
    // Set after SetUp(), which zeroes the registers.
    regs.r[T0] = row.value;
    // Three steps reach exactly one of the two markers: t2 at the target if taken, t1 after the
    // delay slot if not.
    EXPECT_EQ(run(3), R3K_DONE);
    EXPECT_EQ(regs.r[T1], row.taken ? 0u : 1u);
    EXPECT_EQ(regs.r[T2], row.taken ? 1u : 0u);
  }
  for (const char *src : {"beq t0, t1, there", "bne t0, t2, there"}) {
    SCOPED_TRACE(src);
    SetUp();
    load(std::string(src) + "\nnop\naddiu t3, zero, 1\nthere: addiu t4, zero, 1\n");
    // Both branches are taken: t0 equals t1, and t0 differs from t2, which is 0, only in the top
    // bit.
    regs.r[T0] = regs.r[T1] = 0x80000000;
    EXPECT_EQ(run(3), R3K_DONE);
    // Registers 11 and 12 are t3 and t4, the markers of this program.
    EXPECT_EQ(regs.r[11], 0u);
    EXPECT_EQ(regs.r[12], 1u);
  }
}

TEST_F(R3000, AJumpWhoseDelaySlotStoresStoresFirst) {
  load(R"(
      j     there
      sw    t0, 0(a0)        # delay slot
      nop
      nop
    there:
      lw    t1, 0(a0)
  )");
  regs.r[T0] = 0x600DF00D;
  regs.r[A0] = DATA;
  // Stops after the delay slot and before the target, so the store is seen on its own before LW
  // reads it back.
  EXPECT_EQ(run(2), R3K_DONE);
  EXPECT_EQ(r3k_lw(DATA), 0x600DF00Du);
  // The instruction holds only the low 28 bits of the address; the leading 8 comes from the PC.
  EXPECT_EQ(regs.pc, labels["there"]);  // the jump's target keeps the segment bits
  EXPECT_EQ(run(1), R3K_DONE);
  EXPECT_EQ(regs.r[T1], 0x600DF00Du);
}

TEST_F(R3000, LinksGoPastTheDelaySlot) {
  // BLTZAL links when not taken; BGEZAL when taken; JAL to ra; JALR to rd.
  load(R"(
      bltzal t0, far         # t0 positive: not taken
      nop
      bgezal t0, far
      nop
      nop
    far:
      jal    func
      nop
      nop
    func:
      jalr   t3, t4
      addiu  t5, zero, 7     # delay slot
      nop
  )");
  // Each run(2) below executes one branch or jump with its delay slot, so PC then shows where it
  // went.
  regs.r[T0] = 5;
  // Lies past the program; the test ends on arriving there, so nothing at this address runs.
  regs.r[12] = BASE + 0x200;  // t4
  EXPECT_EQ(run(2), R3K_DONE);
  // BLTZAL sits at BASE and its slot at BASE + 4, so the link is BASE + 8. As it is not taken, PC
  // is the same address.
  EXPECT_EQ(regs.r[RA], BASE + 8);
  EXPECT_EQ(regs.pc, BASE + 8);
  EXPECT_EQ(run(2), R3K_DONE);
  // The branch at BASE + 8 has its slot at BASE + 12, so the link moves on to BASE + 16.
  EXPECT_EQ(regs.r[RA], BASE + 16);
  EXPECT_EQ(regs.pc, labels["far"]);
  EXPECT_EQ(run(2), R3K_DONE);
  EXPECT_EQ(regs.r[RA], labels["far"] + 8);
  EXPECT_EQ(regs.pc, labels["func"]);
  EXPECT_EQ(run(2), R3K_DONE);
  EXPECT_EQ(regs.r[11], labels["func"] + 8);  // t3
  EXPECT_EQ(regs.r[13], 7u);                  // t5: the delay slot ran
  EXPECT_EQ(regs.r[RA], labels["far"] + 8);   // JALR left ra alone
  EXPECT_EQ(regs.pc, BASE + 0x200);
}

TEST_F(R3000, ALoopOfAThousandRoundsEndsWithItsCount) {
  load(R"(
      li    t0, 1000
      move  t1, zero
    loop:
      addiu t1, t1, 3
      addiu t0, t0, -1
      bne   t0, zero, loop
      addiu t2, t2, 1        # delay slot: every round
      syscall 1
  )");
  regs.r[T2] = 0;
  // The 3 steps before the loop are two words for LI and one for MOVE; a round has 4. After 4003
  // steps PC stands on the syscall, which the next run(1) executes.
  const u32 steps = 3 + 4 * 1000;
  EXPECT_EQ(run(steps), R3K_DONE);
  EXPECT_EQ(regs.r[T0], 0u);
  EXPECT_EQ(regs.r[T1], 3000u);
  // The delay slot also runs in the last round, where BNE is not taken, so the count is 1000 and
  // not 999.
  EXPECT_EQ(regs.r[T2], 1000u);
  EXPECT_EQ(run(1), R3K_SYSCALL);
  EXPECT_EQ(out, 1u);
}

TEST_F(R3000, SyscallReturnsItsCodeAndRunningAgainContinues) {
  load(R"(
    loop:
      addiu t0, t0, 1
    call:
      syscall 0xFFFFF
      b     loop
      nop
  )");
  for (u32 round = 1; round <= 3; ++round) {
    // The same code comes back each round, so a value left from the round before would hide a
    // missing write.
    out = 0;
    // 1000 is only an upper limit. The first round takes two steps; later ones start at the B
    // after the syscall and take four.
    ASSERT_EQ(run(1000), R3K_SYSCALL);
    EXPECT_EQ(out, 0xFFFFFu);
    EXPECT_EQ(regs.r[T0], round);
    // PC is already past the syscall, so the caller can run again without adjusting it.
    EXPECT_EQ(regs.pc, labels["call"] + 4);
    EXPECT_EQ(regs.npc, labels["call"] + 8);
  }
  // The code field has 20 bits, and 0xFFFFF above is its largest value. Here each run stops at its
  // first syscall although steps are left.
  load("syscall 256\nsyscall 0x12345\n");
  EXPECT_EQ(run(5), R3K_SYSCALL);
  EXPECT_EQ(out, 256u);
  EXPECT_EQ(run(5), R3K_SYSCALL);
  EXPECT_EQ(out, 0x12345u);
}

TEST_F(R3000, BreakFaultsWithItsAddress) {
  load("addiu t0, zero, 1\nbrk: break 7\naddiu t1, zero, 1\n");
  EXPECT_EQ(run(10), R3K_FAULT);
  // For BREAK, out gets the address; for the undefined words of the next test it gets the word
  // itself.
  EXPECT_EQ(out, labels["brk"]);
  // Unlike after a syscall, PC stays on the instruction that stopped the run.
  EXPECT_EQ(regs.pc, labels["brk"]);
  EXPECT_EQ(regs.npc, labels["brk"] + 4);
  EXPECT_EQ(regs.r[T0], 1u);
  EXPECT_EQ(regs.r[T1], 0u);
}

TEST_F(R3000, EveryFaultingGroupStopsOnTheWordWithNothingChanged) {
  // The primary opcode is the top 6 bits: 0x44000000 >> 26 is 17. With primary 0, SPECIAL, the low
  // 6 bits select the operation: 0x14 is 20.
  static const u32 faulting[] = {
      0x44000000, 0x48000000, 0x4C000000, 0x50000000, 0x7C000000,  // primary 17, 18, 19, 20, 31
      0x9C000000, 0xB0000000, 0xB4000000,                          // 39, 44, 45
      0xBC000000, 0xC0000000, 0xC8000000, 0xE0000000, 0xFC000000,  // 47, 48, 50, 56, 63
      0x00000001, 0x00000005, 0x0000000A, 0x0000000F, 0x00000014,  // SPECIAL 1, 5, 10, 15, 20
      0x0000001C, 0x00000028, 0x0000002C, 0x0000003F,              // 28, 40, 44, 63
  };
  for (u32 w : faulting) {
    SCOPED_TRACE(std::to_string(w));
    SetUp();
    load("addiu t0, zero, 1\nbad: .word " + std::to_string(w) + "\naddiu t1, zero, 1\n");
    for (u32 i = 1; i < 32; ++i) regs.r[i] = i;
    // The expected state: the good instruction before the bad word has set t0 to 1, and PC stands
    // on the bad word.
    r3k_regs before = regs;
    before.r[T0] = 1;
    before.pc = labels["bad"];
    before.npc = labels["bad"] + 4;
    EXPECT_EQ(run(10), R3K_FAULT);
    EXPECT_EQ(out, w);
    // Compares the whole structure, so HI, LO and npc are covered along with the general
    // registers.
    EXPECT_EQ(memcmp(&regs, &before, sizeof regs), 0);
  }
}

TEST_F(R3000, AFaultInADelaySlotKeepsTheBranchTarget) {
  load("j there\nslot: .word 0x44000000\nnop\nthere: nop\n");
  EXPECT_EQ(run(10), R3K_FAULT);
  EXPECT_EQ(regs.pc, labels["slot"]);
  // npc holds the jump's target and not slot + 4. To go on from here a caller needs both pc and
  // npc, because pc alone loses the jump.
  EXPECT_EQ(regs.npc, labels["there"]);
}

TEST_F(R3000, FetchingOutsideMemoryExecutesNothingAndMovesOn) {
  // What the boot-ROM address would alias to, were it taken modulo 2 MiB.
  load("addiu t0, t0, 1\naddiu t0, t0, 1\naddiu t0, t0, 1\n", 0);
  // The first two addresses are multiples of 2 MiB, so wrapped fetches would hit the code at 0 and
  // raise t0.
  for (u32 pc : {0x1FC00000u, 0xBFC00000u, 0x1F801000u}) {
    SCOPED_TRACE(pc);
    regs.pc = pc;
    regs.npc = pc + 4;
    r3k_regs before = regs;
    EXPECT_EQ(run(3), R3K_DONE);
    // An empty fetch still uses up a step and moves PC by 4, so three steps give 12 and no fault.
    EXPECT_EQ(regs.pc, pc + 12);
    EXPECT_EQ(regs.npc, pc + 16);
    EXPECT_EQ(memcmp(regs.r, before.r, sizeof regs.r), 0);
  }
  // A jump into the boot ROM runs its delay slot, then slides.
  load("jr t4\naddiu t0, zero, 9\n");
  regs.r[12] = 0xBFC00000;
  // Two of the four steps are JR and its delay slot; the other two slide 8 bytes into the boot
  // ROM.
  EXPECT_EQ(run(4), R3K_DONE);
  EXPECT_EQ(regs.r[T0], 9u);
  EXPECT_EQ(regs.pc, 0xBFC00008u);
}

TEST_F(R3000, TheCountRunsOutExactly) {
  std::string src;
  for (int i = 0; i < 16; ++i) src += "addiu t0, t0, 1\n";
  // A count of 0 runs nothing, leaves PC at BASE and still returns R3K_DONE; 16 ends just past the
  // last word.
  for (u32 n : {0u, 1u, 7u, 16u}) {
    SCOPED_TRACE(n);
    load(src);
    // load() keeps the registers, so the previous count must be cleared here.
    regs.r[T0] = 0;
    EXPECT_EQ(run(n), R3K_DONE);
    EXPECT_EQ(regs.r[T0], n);
    EXPECT_EQ(regs.pc, BASE + 4 * n);
  }
}

TEST(R3000Memory, SegmentsAndTheWrapReachTheSameByte) {
  memset(r3k_ram, 0, sizeof r3k_ram);
  // The first three differ only in their segment bits. The others also wrap at 2 MiB: 0x00300000 -
  // 0x00200000 is 0x00100000, and 0x1F700000 leaves the same remainder.
  const u32 aliases[] = {0x80100000, 0xA0100000, 0x00100000, 0x00300000, 0x1F700000, 0x9F700000};
  for (u32 store : aliases) {
    r3k_sb(store, 0x5A);
    for (u32 load : aliases) EXPECT_EQ(r3k_lb(load), 0x5Au) << std::hex << store << " " << load;
    EXPECT_EQ(r3k_ram[0x100000], 0x5A);
    // Cleared so that the next alias cannot pass on the value this one stored.
    r3k_sb(store, 0);
  }
  // The wrap takes it to 0x1FFFFF, the last byte of the array; the next address, 0x1F800000, is
  // already device space.
  r3k_sb(0x1F7FFFFF, 0x77);  // the last address that reaches memory
  EXPECT_EQ(r3k_ram[R3K_RAM_SIZE - 1], 0x77);
}

TEST(R3000Memory, HostAccessorsZeroExtendAndDropTheLowBits) {
  memset(r3k_ram, 0, sizeof r3k_ram);
  // The low two bits drop, so the word lands at 0x80001000, with 0xFF in its first byte and 0x80
  // in its last.
  r3k_sw(0x80001003, 0x8081FEFF);
  EXPECT_EQ(r3k_lw(0x80001000), 0x8081FEFFu);
  EXPECT_EQ(r3k_lw(0x80001002), 0x8081FEFFu);
  // The host accessor gives 0x8081 where the LH instruction would give 0xFFFF8081, so callers must
  // extend the sign themselves.
  EXPECT_EQ(r3k_lh(0x80001003), 0x8081u);
  EXPECT_EQ(r3k_lh(0x80001000), 0xFEFFu);
  EXPECT_EQ(r3k_lb(0x80001003), 0x80u);
  // Only the low 16 bits are stored, at the even address below: 0x5678 replaces 0xFEFF and the
  // upper half stays.
  r3k_sh(0x80001001, 0x12345678);
  EXPECT_EQ(r3k_lw(0x80001000), 0x80815678u);
  // Cut to 0xBC, which replaces the 0x81 in byte 2.
  r3k_sb(0x80001002, 0xABC);
  EXPECT_EQ(r3k_lw(0x80001000), 0x80BC5678u);
}

TEST(R3000Memory, DeviceSpaceReadsZeroAndTakesNoStores) {
  // Not zero, so a load that wrongly reached memory would not read 0.
  memset(r3k_ram, 0xEE, sizeof r3k_ram);
  std::vector<u8> before(r3k_ram, r3k_ram + R3K_RAM_SIZE);
  for (u32 a : {0x1F801000u, 0xBF801000u, 0x1F800000u, 0x1FC00000u, 0xFFFFFFFCu}) {
    SCOPED_TRACE(a);
    r3k_sw(a, 0x12345678);
    r3k_sh(a, 0x1234);
    r3k_sb(a, 0x12);
    EXPECT_EQ(r3k_lw(a), 0u);
    EXPECT_EQ(r3k_lh(a), 0u);
    EXPECT_EQ(r3k_lb(a), 0u);
  }
  EXPECT_EQ(memcmp(r3k_ram, before.data(), R3K_RAM_SIZE), 0);

  // The same through the interpreter, partial stores and loads included.
  r3k_regs regs{};
  std::vector<u32> code = zt::r3k_asm(R"(
      sw  t0, 0(a0)
      sh  t0, 2(a0)
      sb  t0, 1(a0)
      swl t0, 1(a0)
      swr t0, 1(a0)
      lw  t1, 0(a0)
      lb  t2, 0(a0)
      lwl t3, 1(a0)
  )", 0x80000000);
  for (size_t i = 0; i < code.size(); ++i) r3k_sw(0x80000000 + 4 * (u32)i, code[i]);
  // Taken again after the program is stored, since the code itself changes memory and the last
  // comparison must see only what the run does.
  before.assign(r3k_ram, r3k_ram + R3K_RAM_SIZE);
  regs.pc = 0x80000000;
  regs.npc = regs.pc + 4;
  regs.r[T0] = 0x12345678;
  regs.r[A0] = 0xBF801000;
  // Nonzero, so the zeros expected below prove that the loads wrote their registers.
  regs.r[T1] = regs.r[T2] = 5;
  regs.r[11] = 0xAABBCCDD;
  u32 out = 0;
  // R3K_DONE for the full count shows that device accesses neither fault nor end the run early.
  EXPECT_EQ(r3k_run(&regs, (u32)code.size(), &out), R3K_DONE);
  EXPECT_EQ(regs.r[T1], 0u);
  EXPECT_EQ(regs.r[T2], 0u);
  EXPECT_EQ(regs.r[11], 0x0000CCDDu);  // the two bytes LWL takes come as zeros
  EXPECT_EQ(memcmp(r3k_ram, before.data(), R3K_RAM_SIZE), 0);
}

}  // namespace

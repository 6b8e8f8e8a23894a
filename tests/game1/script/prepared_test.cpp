// Prepared methods: which code the proof takes, that the register code
// answers as the checked loop does (folded operands, stack shuffles, loops),
// and that it is made again when the code under a method changes. The pure
// classes run both ways in interp_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>

#include "game1/script/vm_internal.h"
#include "support/capture.h"
#include "support/script_rig.h"
#include "support/temp_dir.h"

namespace {

struct Method {
  ScriptMethod m{};
  std::vector<u8> code;

  Method(zt::ScriptRig &rig, std::vector<u8> bytes, u16 max_stack = 4, u16 max_locals = 2) : code(std::move(bytes)) {
    m.owner = rig.load("java/lang/Object");
    m.name = loadConstString2("hand", -1);
    m.flags = SCRIPT_ACC_STATIC;
    m.result_words = 1;
    m.max_stack = max_stack;
    m.max_locals = max_locals;
    m.code = code.data();
    m.code_length = (u32)code.size();
  }
  u32 call(ScriptThread *t) {
    JNI_initThread(t);
    u32 word = 0xDEADBEEF;
    JNI_callMethod(t, &m, &word, &word);
    return word;
  }
};

struct PreparedCase {
  const char *name;
  std::vector<u8> code;
  bool prepared;  // the proof takes it
  u32 result;
};

void PrintTo(const PreparedCase &c, std::ostream *os) { *os << c.name; }

class PreparedCode : public ::testing::TestWithParam<PreparedCase> {};

// Each case runs prepared and then on the checked loop alone: the same
// result, the frame's neighbours untouched.
TEST_P(PreparedCode, AnswersAsTheCheckedLoopDoes) {
  const PreparedCase &c = GetParam();
  zt::ScriptRig rig(false);
  Method h(rig, c.code);
  EXPECT_EQ(jvm_prepared(&h.m) != nullptr, c.prepared);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  for (u32 i = 0; i < 64; i++) t->stack_area[i] = 0x5A5A0000 + i;
  EXPECT_EQ(h.call(t), c.result);
  EXPECT_EQ(t->flags, (u32)JTHREAD_FINISHED);
  jvm_prepared_off_for_tests(true);
  EXPECT_EQ(h.call(t), c.result);
  jvm_prepared_off_for_tests(false);
  // Two locals and five stack slots: nothing past them was written.
  for (u32 i = 7; i < 64; i++) EXPECT_EQ(t->stack_area[i], 0x5A5A0000 + i) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Script, PreparedCode,
    ::testing::Values(
        // iconst_0, ifeq to pc 5 with an empty stack, iconst_1 falls into pc 5 with one word
        PreparedCase{"depths_disagree", {3, 153, 0, 4, 4, 5, 172}, false, 2},
        // the ifeq lands on the last byte of a sipush, an iconst_2 there
        PreparedCase{"branch_into_an_operand", {3, 153, 0, 5, 17, 0, 5, 172}, false, 2},
        PreparedCase{"jsr_ret", {168, 0, 6, 16, 9, 172, 76, 169, 1}, false, 9},
        // the branch not taken would run off the end
        PreparedCase{"falls_off_a_path", {4, 153, 0, 5, 5, 172, 4}, false, 2},
        // local 0 := 5; push local 0, iinc it, push it again: 5 + 6
        PreparedCase{"iinc_after_a_pending_load", {8, 59, 26, 132, 0, 1, 26, 96, 172}, true, 11},
        // local 0 := 3; push local 0, store 4 into it, push it: 3 - 4
        PreparedCase{"store_after_a_pending_load", {6, 59, 26, 7, 59, 26, 100, 172}, true, (u32)-1},
        // the iadd's result goes straight to local 0, which the iadd reads
        PreparedCase{"result_into_its_own_operand", {7, 59, 26, 26, 96, 59, 26, 172}, true, 8},
        // dup of a pending load, then a store into that local: 3 * 3 + 0
        PreparedCase{"dup_then_store", {6, 59, 26, 89, 3, 59, 104, 26, 96, 172}, true, 9},
        PreparedCase{"swap", {4, 5, 95, 100, 172}, true, 1},
        PreparedCase{"dup_x1", {4, 5, 90, 100, 96, 172}, true, 1},
        PreparedCase{"dup2_of_constants", {4, 5, 92, 100, 96, 96, 172}, true, 2},
        // 100 * 100 and 1 << 33 (the count taken mod 32) folded while preparing
        PreparedCase{"folded_multiply", {16, 100, 16, 100, 104, 172}, true, 10000},
        PreparedCase{"folded_shift", {4, 16, 33, 120, 172}, true, 2},
        // 7 - local 0 with local 0 = 2: a constant on the left of a subtraction
        PreparedCase{"constant_minus_local", {5, 59, 16, 7, 26, 100, 172}, true, 5},
        // 5 > local 0 (2) compared with the constant first
        PreparedCase{"constant_compared_first", {5, 59, 8, 26, 164, 0, 5, 3, 172, 4, 172}, true, 0},
        // sum of 10..1 in a loop: sum := 0, i := 10, sum += i, i--, while i > 0
        PreparedCase{"loop",
                     {3, 59, 16, 10, 60, 26, 27, 96, 59, 132, 1, 0xFF, 27, 157, 0xFF, 0xF8, 26, 172},
                     true,
                     55},
        // tableswitch key 1 of 1..2 jumps to pc 24
        PreparedCase{"tableswitch_hit",
                     {4, 170, 0, 0, 0, 0, 0, 26, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 23, 0, 0, 0, 26, 16, 5, 172, 16,
                      7, 172},
                     true,
                     5},
        // 1 / 0 goes back to the checked loop, which logs and pushes 0
        PreparedCase{"division_by_zero", {4, 3, 108, 172}, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Random methods of int arithmetic, locals, stack shuffles and forward
// branches (so every one ends), mostly with a sound stack, some not: each
// gives prepared what it gives on the checked loop alone, ends the thread
// with the same line where it faults, and writes nothing past its frame.
TEST(PreparedCode, RandomMethodsAnswerAsTheCheckedLoopDoes) {
  zt::ScriptRig rig(false);
  u32 seed = 12345;
  auto next = [&seed](u32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  struct Op {
    u8 code;
    int pops, pushes, operands;  // operands: 1 a byte, 2 a short, 3 a branch, 4 iinc
  };
  static const Op kOps[] = {
      {2, 0, 1, 0},   {4, 0, 1, 0},   {8, 0, 1, 0},   {16, 0, 1, 1},  {17, 0, 1, 2},  {26, 0, 1, 0},
      {27, 0, 1, 0},  {59, 1, 0, 0},  {60, 1, 0, 0},  {132, 0, 0, 4}, {96, 2, 1, 0},  {100, 2, 1, 0},
      {104, 2, 1, 0}, {108, 2, 1, 0}, {112, 2, 1, 0}, {126, 2, 1, 0}, {128, 2, 1, 0}, {130, 2, 1, 0},
      {120, 2, 1, 0}, {122, 2, 1, 0}, {124, 2, 1, 0}, {116, 1, 1, 0}, {145, 1, 1, 0}, {146, 1, 1, 0},
      {147, 1, 1, 0}, {87, 1, 0, 0},  {88, 2, 0, 0},  {89, 1, 2, 0},  {90, 2, 3, 0},  {91, 3, 4, 0},
      {92, 2, 4, 0},  {93, 3, 5, 0},  {94, 4, 6, 0},  {95, 2, 2, 0},  {153, 1, 0, 3}, {155, 1, 0, 3},
      {158, 1, 0, 3}, {159, 2, 0, 3}, {161, 2, 0, 3}, {164, 2, 0, 3}, {167, 0, 0, 3}, {172, 1, 0, 0},
  };
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  int prepared = 0;
  for (int round = 0; round < 5000; round++) {
    // Instructions first, then the branches aimed at later instruction starts.
    std::vector<const Op *> ops;
    int depth = 0;
    const int count = 4 + (int)next(24);
    for (int i = 0; i < count; i++) {
      const Op *op = &kOps[next(sizeof kOps / sizeof kOps[0])];
      if (next(8) != 0)  // mostly keep the stack sound
        for (int tries = 0; tries < 20 && (op->pops > depth || depth - op->pops + op->pushes > 4); tries++)
          op = &kOps[next(sizeof kOps / sizeof kOps[0])];
      depth = std::max(0, depth - op->pops) + op->pushes;
      ops.push_back(op);
    }
    static const Op kPushOne = {4, 0, 1, 0}, kReturn = {172, 1, 0, 0};
    ops.push_back(&kPushOne);
    ops.push_back(&kReturn);
    std::vector<u32> starts;
    u32 pc = 0;
    for (const Op *op : ops) {
      starts.push_back(pc);
      pc += 1 + (op->operands == 1 ? 1 : op->operands >= 2 ? 2 : 0);
    }
    std::vector<u8> code;
    for (size_t i = 0; i < ops.size(); i++) {
      const Op *op = ops[i];
      code.push_back(op->code);
      if (op->operands == 1) code.push_back((u8)next(256));
      if (op->operands == 2) {
        code.push_back((u8)next(256));
        code.push_back((u8)next(256));
      }
      if (op->operands == 3) {
        const u32 to = starts[i + 1 + next((u32)(ops.size() - i - 1))];
        const u32 off = to - starts[i];
        code.push_back((u8)(off >> 8));
        code.push_back((u8)off);
      }
      if (op->operands == 4) {
        code.push_back((u8)next(3));  // local 2 is past max_locals
        code.push_back((u8)next(256));
      }
    }
    Method h(rig, code);
    prepared += jvm_prepared(&h.m) != nullptr;
    u32 result[2], flags[2];
    std::string faults[2];
    for (int off = 0; off < 2; off++) {
      jvm_prepared_off_for_tests(off == 1);
      for (u32 i = 0; i < 64; i++) t->stack_area[i] = 0x5A5A0000 + i;
      zt::StderrCapture err;
      result[off] = h.call(t);
      flags[off] = t->flags;
      for (const std::string &line : {err.take()})
        if (line.find("the thread ends") != std::string::npos) faults[off] = line;
      for (u32 i = 7; i < 64; i++) ASSERT_EQ(t->stack_area[i], 0x5A5A0000 + i) << round << " word " << i;
    }
    jvm_prepared_off_for_tests(false);
    ASSERT_EQ(result[0], result[1]) << "round " << round;
    ASSERT_EQ(flags[0], flags[1]) << "round " << round;
    ASSERT_EQ(faults[0], faults[1]) << "round " << round;
  }
  // Most of them the proof takes; the rest ran checked both times.
  EXPECT_GT(prepared, 1000);
  EXPECT_LT(prepared, 5000);
}

TEST(PreparedCode, RefusalsInsideRegisterCodeAreTheCheckedLoopsOwn) {
  zt::ScriptRig rig(false);
  // aconst_null, iconst_0, iaload inside a prepared method
  Method h(rig, {1, 3, 46, 172});
  ASSERT_NE(jvm_prepared(&h.m), nullptr);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  zt::StderrCapture err;
  EXPECT_EQ(h.call(t), 0xDEADBEEFu);
  const std::string log = err.take();
  EXPECT_NE(log.find("hand pc 2: array reference is null; the thread ends"), std::string::npos) << log;
  EXPECT_EQ(t->flags, (u32)(JTHREAD_YIELDED | JTHREAD_FINISHED));
}

TEST(PreparedCode, ACallThatDoesNotResolveEndsTheThreadOnce) {
  zt::ScriptRig rig(false);
  Method h(rig, {4, 184, 0xFF, 0xF0, 172});  // iconst_1, invokestatic of a pool index past the pool
  ASSERT_NE(jvm_prepared(&h.m), nullptr);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  zt::StderrCapture err;
  EXPECT_EQ(h.call(t), 0xDEADBEEFu);
  const std::string log = err.take();
  const std::string line = "hand pc 1: a method reference does not resolve; the thread ends";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  EXPECT_EQ(t->flags, (u32)(JTHREAD_YIELDED | JTHREAD_FINISHED));
  EXPECT_EQ(t->frames[0].pc, 2);
  EXPECT_EQ(t->frames[0].stack_top, 1);
}

TEST(PreparedCode, IsMadeAgainWhenTheHeapPopsUnderIt) {
  zt::ScriptRig rig(false);
  Method h(rig, {16, 7, 172});  // bipush 7
  xheap_push();
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  EXPECT_EQ(h.call(t), 7u);
  h.code[1] = 9;
  xheap_pop();
  t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  EXPECT_EQ(h.call(t), 9u);
}

}  // namespace

// Prepared methods: which code the proof takes, that the register code
// answers as the checked loop does (folded operands, stack shuffles, loops),
// and that it is made again when the code under a method changes. The pure
// classes run both ways in interp_test.cpp.
#include <gtest/gtest.h>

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

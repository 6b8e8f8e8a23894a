// The interpreter against the host JVM for the pure computation classes, the
// cases where the machine's rules answer otherwise, and the checked faults.
#include <gtest/gtest.h>

#include <sstream>

#include "game1/script/vm.h"
#include "support/capture.h"
#include "support/script_rig.h"
#include "support/script_words.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep))
    if (!item.empty()) out.push_back(item);
  return out;
}

std::string host_lines_of(const std::string &all, const std::string &cls) {
  std::string out;
  for (const std::string &line : split(all, '\n'))
    if (line.rfind(cls + ".", 0) == 0) out += line + "\n";
  return out;
}

class PureClasses : public ::testing::TestWithParam<std::string> {};

TEST_P(PureClasses, PrintWhatTheHostJvmPrints) {
  bool ok = false;
  const std::string host = zt::read_file(zt::java_fixture_dir("host_expected.txt"), &ok);
  ASSERT_TRUE(ok);
  const std::string want = host_lines_of(host, GetParam());
  ASSERT_FALSE(want.empty());
  zt::ScriptRig rig;
  ScriptThread *t = rig.run(GetParam().c_str(), "run");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);
  EXPECT_EQ(t->stack_used, 0);
  EXPECT_EQ(rig.statics(GetParam().c_str()), want);
}

INSTANTIATE_TEST_SUITE_P(Script, PureClasses, ::testing::ValuesIn(split(ZORV_TEST_JAVA_PURE, ',')),
                         [](const auto &info) { return info.param; });

// The pure computation classes on the checked loop alone print what they
// print prepared (held to the host JVM above).
class CheckedLoop : public ::testing::TestWithParam<std::string> {};

TEST_P(CheckedLoop, PrintsWhatThePreparedCodePrints) {
  struct On {
    ~On() { jvm_prepared_off_for_tests(false); }
  } on;
  std::string prepared, checked;
  for (bool off : {false, true}) {
    jvm_prepared_off_for_tests(off);
    zt::ScriptRig rig;
    ScriptThread *t = rig.run(GetParam().c_str(), "run");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, JTHREAD_FINISHED);
    (off ? checked : prepared) = rig.statics(GetParam().c_str());
  }
  EXPECT_FALSE(prepared.empty());
  EXPECT_EQ(checked, prepared);
}

INSTANTIATE_TEST_SUITE_P(Script, CheckedLoop, ::testing::ValuesIn(split(ZORV_TEST_JAVA_PURE, ',')),
                         [](const auto &info) { return info.param; });

TEST(ScriptInterp, AnswersOfTheMachineWhereTheyDifferFromAJvm) {
  zt::ScriptRig rig;
  rig.run("PartRules", "run");
  // The JVM: 2 (override), 0 (NaN < 1), 0, -1 (byte field), -2 (static byte), 65535 (static char).
  EXPECT_EQ(rig.statics("PartRules"),
            "PartRules.answers: 1 1 0 255 254 -1\n"
            "PartRules.remainders: 3f800000 c0000000\n"  // 5.5 frem 2.0 = 1.0
            "PartRules.sbyte = -2\n"
            "PartRules.schar = 65535\n");
}

std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

struct FaultCase {
  const char *method;
  const char *log;  // in the line that ends the thread
  std::vector<s32> notes;
  int frames, words;
  s32 guard = 0;
};

class ScriptFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScriptFaults, EndTheThreadWithALogLineAndChangeNothingOutside) {
  const FaultCase &c = GetParam();
  zt::ScriptRig rig;
  jvm_native_override_for_tests("Java_Probe_note__I", note);
  notes.clear();
  zt::StderrCapture err;
  rig.load("Probe");
  ScriptThread *t = rig.run("Probe", c.method, c.frames, c.words);
  const std::string log = err.take();
  EXPECT_NE(log.find(std::string("Probe.") + (c.method == std::string("runaway") ? "down" : c.method)),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(c.log), std::string::npos) << log;
  EXPECT_NE(log.find("the thread ends"), std::string::npos) << log;
  EXPECT_EQ(t->flags & (JTHREAD_FINISHED | JTHREAD_YIELDED), JTHREAD_FINISHED | JTHREAD_YIELDED);
  EXPECT_EQ(notes, c.notes);
  // The array made right after the one stored into is untouched.
  ScriptField *g = lookupClassField(rig.load("Probe"), loadConstString2("guard", -1), 1);
  const ScriptArray *guard = *(ScriptArray **)(uintptr_t)g->value;
  if (c.guard) {
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(((const s32 *)guard->elements)[0], c.guard);
  }
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptFaults,
                         ::testing::Values(FaultCase{"outOfBounds", "array index out of bounds", {1}, 8, 256, 42},
                                           FaultCase{"negativeIndex", "array index out of bounds", {}, 8, 256, 43},
                                           FaultCase{"nullField", "field access on null", {1}, 8, 256},
                                           FaultCase{"nullArray", "array reference is null", {}, 8, 256},
                                           FaultCase{"runaway", "frames are used up", {1}, 8, 4096},
                                           FaultCase{"runaway", "stack words are used up", {1}, 2000, 200},
                                           FaultCase{"longs", "does not run (long", {}, 8, 256},
                                           FaultCase{"exhaust", "an array cannot be made", {1}, 8, 256}),
                         [](const auto &info) {
                           return std::string(info.param.method) + std::to_string(info.param.frames);
                         });

TEST(ScriptInterp, DivisionByZeroGivesZeroAndTheSmallestIntByMinusOneItself) {
  zt::ScriptRig rig;
  jvm_native_override_for_tests("Java_Probe_note__I", note);
  notes.clear();
  zt::StderrCapture err;
  ScriptThread *t = rig.run("Probe", "divide");
  const std::string log = err.take();
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);
  EXPECT_EQ(notes, (std::vector<s32>{0, 0, (s32)0x80000000, 0}));
  EXPECT_NE(log.find("integer division by zero gives 0"), std::string::npos) << log;
}

// Hand-made code: the edge cases of single instructions.
struct CodeCase {
  const char *name;
  std::vector<u8> code;
  u32 result;
  const char *fault = nullptr;  // the thread ends with this in its log line
};

class ScriptCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ScriptCode, GivesItsResult) {
  zt::ScriptRig rig(false);
  const CodeCase &c = GetParam();
  ScriptMethod m{};
  m.owner = rig.load("java/lang/Object");
  m.name = loadConstString2(c.name, -1);
  m.flags = SCRIPT_ACC_STATIC;
  m.result_words = 1;
  m.max_stack = 4;
  m.max_locals = 2;
  m.code = (void *)c.code.data();
  m.code_length = (u32)c.code.size();
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  for (u32 i = 0; i < 64; i++) t->stack_area[i] = 0x5A5A0000 + i;
  u32 word = 0xDEADBEEF;
  zt::StderrCapture err;
  JNI_callMethod(t, &m, &word, &word);
  const std::string log = err.take();
  EXPECT_EQ(word, c.result);
  if (c.fault) {
    EXPECT_NE(log.find(c.fault), std::string::npos) << log;
    EXPECT_EQ(t->flags, JTHREAD_YIELDED | JTHREAD_FINISHED);
  } else {
    // Running off the end of the code is no return: the thread is not finished.
    EXPECT_EQ(t->flags, c.result == 0xDEADBEEF ? 0u : (u32)JTHREAD_FINISHED) << log;
  }
  // Nothing past the frame's 2 locals and 5 stack slots was written.
  for (u32 i = 7; i < 64; i++) EXPECT_EQ(t->stack_area[i], 0x5A5A0000 + i) << i;
}

// 0x3f800000 1.0f, 0x40b00000 5.5f, 0x40000000 2.0f; NaN from 0/0.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptCode,
    ::testing::Values(CodeCase{"sipush_minus200", {17, 0xFF, 0x38, 172}, (u32)-200},
                      CodeCase{"sipush_32767", {17, 0x7F, 0xFF, 172}, 32767},
                      CodeCase{"i2b_300", {17, 0x01, 0x2C, 145, 172}, 44},
                      CodeCase{"i2b_200", {17, 0x00, 0xC8, 145, 172}, (u32)-56},
                      CodeCase{"fcmpg_nan", {11, 11, 110, 12, 150, 172}, (u32)-1},
                      CodeCase{"frem_by_truncated_zero", {12, 12, 12, 13, 110, 114, 172}, 0},
                      // tableswitch key 9 outside 1..2: the default pushes 7
                      CodeCase{"tableswitch_default",
                               {16, 9, 170, 0, 0, 0, 0, 25, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 22, 0, 0, 0, 22,
                                16, 5, 172, 16, 7, 172},
                               7},
                      // lookupswitch (1, 5, 9) with key 4: default after looking at 5
                      CodeCase{"lookupswitch_default",
                               {7, 171, 0, 0, 0, 0, 0, 38, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 35, 0, 0, 0, 5, 0, 0, 0,
                                35, 0, 0, 0, 9, 0, 0, 0, 35, 16, 1, 172, 16, 2, 172},
                               2},
                      // jsr to a subroutine that stores its return index and rets to it
                      CodeCase{"jsr_ret", {168, 0, 6, 16, 9, 172, 76, 169, 1}, 9},
                      // outside-set opcode without operands (lconst_0) does nothing
                      CodeCase{"lconst_skipped", {9, 16, 3, 172}, 3},
                      // local 1 := 0, wide iinc of local 1 by 1000, then wide iload 1
                      CodeCase{"wide_iinc", {3, 60, 196, 132, 0, 1, 3, 232, 196, 21, 0, 1, 172}, 1000},
                      // falls off the end of its code: the result word is left alone
                      CodeCase{"falls_off", {16, 4, 87}, 0xDEADBEEF},
                      CodeCase{"ldc_of_no_constant", {18, 0, 172}, 0},
                      CodeCase{"stack_overflow", {4, 4, 4, 4, 4, 172}, 0xDEADBEEF, "operand stack overflow"},
                      CodeCase{"stack_underflow", {87, 4, 172}, 0xDEADBEEF, "operand stack underflow"},
                      CodeCase{"local_out_of_range", {4, 54, 2, 4, 172}, 0xDEADBEEF, "local variable index"},
                      CodeCase{"branch_operand_cut", {4, 167, 0}, 0xDEADBEEF, "runs past the code"},
                      CodeCase{"invokedynamic", {186, 0, 1, 0, 0, 4, 172}, 0xDEADBEEF, "does not run"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

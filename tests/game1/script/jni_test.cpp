// Native binding: the table, the names built from javac's descriptors, the
// calling convention and the stubs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game1/script/vm.h"
#include "support/capture.h"
#include "support/script_rig.h"

namespace {

// order and counts run in step: counts[c] is how many rows start with the prefix order[c]. The row
// index runs on across the classes, so a native added to the table needs its class's count raised
// as well, or the classes after it are checked against the wrong rows.
TEST(ScriptNatives, TheTableHas401NamesInClassOrderThenTheEnd) {
  static const char *const order[] = {
      "zorv_vm_System_",   "zorv_vm_Thread_",      "zorv_vm_Math_",    "zorv_util_Spline_", "zorv_util_Format_",
      "zorv_util_Input_",  "zorv_util_Layout_",    "zorv_util_Runtime_", "zorv_util_Window_", "zorv_util_Menu_",
      "zorv_util_Toolkit_", "zorv_Sound_",          "zorv_Movie_",      "zorv_PlayControl_", "zorv_Effect_",
      "zorv_Camera_",      "zorv_Light_",          "zorv_Chr_",        "zorv_Unit_",        "zorv_Scene_",
      "zorv_Stage_"};
  // The first class takes rows 0 to 4, the second rows 5 to 8, and so on; the 21 counts add up to
  // 401.
  static const int counts[] = {5, 4, 4, 3, 7, 4, 2, 68, 13, 8, 7, 7, 4, 12, 20, 39, 6, 98, 71, 2, 17};
  std::set<std::string> seen;
  int row = 0;
  for (int c = 0; c < 21; c++) {
    for (int i = 0; i < counts[c]; i++, row++) {
      const std::string name = default_native[row].name;
      // A match at position 0 only makes this a prefix test.
      EXPECT_EQ(name.rfind(std::string("Java_") + order[c], 0), 0u) << name;
      EXPECT_NE(name.find("__"), std::string::npos) << name;
      EXPECT_NE(default_native[row].fn, nullptr) << name;
      EXPECT_TRUE(seen.insert(name).second) << name;
    }
  }
  EXPECT_EQ(row, 401);
  EXPECT_EQ(default_native[401].name, nullptr);
  EXPECT_EQ(default_native[401].fn, nullptr);
}

TEST(ScriptNatives, EveryNativeOfTheDeclaredClassesBinds) {
  zt::ScriptRig rig;
  static const char *const classes[] = {
      "zorv/vm/System", "zorv/vm/Thread", "zorv/vm/Math", "zorv/util/Spline", "zorv/util/Format",
      "zorv/util/Input", "zorv/util/Layout", "zorv/util/Runtime", "zorv/util/Window", "zorv/util/Menu",
      "zorv/util/Toolkit", "zorv/Sound", "zorv/Movie", "zorv/PlayControl", "zorv/Effect",
      "zorv/Camera", "zorv/Light", "zorv/Chr", "zorv/Unit", "zorv/Scene", "zorv/Stage"};
  // Holds distinct functions, while natives counts declarations. Both must reach 401, so two
  // natives sharing one function would leave the set too small.
  std::set<ScriptNative> bound;
  int natives = 0;
  zt::StderrCapture err;
  for (const char *name : classes) {
    ScriptClass *c = rig.load(name);
    ASSERT_NE(c, nullptr) << name;
    for (u32 i = 0; i < c->method_count; i++) {
      ScriptMethod *m = &c->methods[i];
      if (!(m->flags & SCRIPT_ACC_NATIVE)) continue;
      natives++;
      ScriptNative fn = resolveNativeMethod(m);
      EXPECT_NE(fn, nullptr) << name << "." << std::string(m->name->text, m->name->length);
      // Resolving also leaves the function in code, where later calls find it.
      EXPECT_EQ(m->code, (void *)fn);
      bound.insert(fn);
    }
  }
  EXPECT_EQ(err.take().find("is not bound"), std::string::npos);
  EXPECT_EQ(natives, 401);
  EXPECT_EQ(bound.size(), 401u);
  // The float[] of setCFBG binds on the second look-up, with "_" for "[".
  ScriptMethod *m = findMethodLocal(rig.load("zorv/Stage"), loadConstString2("setCFBG", -1),
                                    loadConstString2("(II[F)V", -1));
  ASSERT_NE(m, nullptr);
  // The descriptor (II[F)V gives the ending II_F; the return type takes no part in the name.
  EXPECT_EQ(m->code, (void *)findNativeMethod("Java_zorv_Stage_setCFBG__II_F"));
  m = findMethodLocal(rig.load("zorv/util/Spline"), loadConstString2("setCtrlVertex", -1),
                      loadConstString2("([FIII)V", -1));
  ASSERT_NE(m, nullptr);
  // Here the bracket is spelt "a", so ([FIII)V gives aFIII.
  EXPECT_EQ(m->code, (void *)findNativeMethod("Java_zorv_util_Spline_setCtrlVertex__aFIII"));
}

u32 seen_args[3];
ScriptThread *seen_thread;
int calls;
// Records what a call passes. It copies three words whatever the descriptor says, so the caller's
// array must hold at least three.
void probe_native(ScriptThread *t, u32 *args, u32 *result) {
  calls++;
  seen_thread = t;
  memcpy(seen_args, args, sizeof seen_args);
  if (result) *result = args[0] + 1;
}

TEST(ScriptNatives, ANativeIsBoundOnceAndSeesItsArgumentsFromWordZero) {
  zt::ScriptRig rig;
  jvm_native_override_for_tests("Java_zorv_Chr_rotX__FFZ", probe_native);
  ScriptMethod *m = rig.method("zorv/Chr", "rotX", "(FFZ)V");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->code, nullptr);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 2, 16);
  u32 words[4] = {5, 6, 0, 0};
  calls = 0;
  // One array serves as arguments and result: the native reads 5 from word 0 and writes 5 + 1 = 6
  // over it. seen_args still shows the 5 because it was copied first.
  JNI_callMethod(t, m, words, words);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->code, (void *)probe_native);
  EXPECT_EQ(seen_thread, t);
  EXPECT_EQ(seen_args[0], 5u);  // the receiver of an instance native
  EXPECT_EQ(seen_args[1], 6u);
  EXPECT_EQ(words[0], 6u);  // the result over the first argument word
  // With the override gone, the second call can reach probe_native only through the function kept
  // in code.
  jvm_native_override_for_tests(nullptr, nullptr);
  JNI_callMethod(t, m, words, words);  // bound: the table is not asked again
  EXPECT_EQ(calls, 2);
}

TEST(ScriptNatives, ANativeWithoutARowDoesNothingAndGivesZero) {
  zt::ScriptRig rig;
  ScriptMethod *m = rig.method("Probe", "hold", "(I)I");
  ASSERT_NE(m, nullptr);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 2, 16);
  // A starting value other than 0 shows that the call itself writes the zero.
  u32 word = 9;
  zt::StderrCapture err;
  JNI_callMethod(t, m, &word, &word);
  EXPECT_EQ(word, 0u);
  word = 9;
  JNI_callMethod(t, m, &word, &word);
  const std::string log = err.take();
  EXPECT_EQ(word, 0u);
  const std::string line = "script: native Java_Probe_hold__I of Probe.hold is not bound";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // The search goes on one past the first hit: two calls must log the line only once.
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
  EXPECT_EQ(m->code, nullptr);
}

// 33 - 32 = 1 and -1 + 32 = 31. A plain C remainder would leave -1 negative and index before the
// array.
TEST(ScriptNatives, RegistersWrapAtThirtyTwo) {
  VMRegister[1] = 11;
  VMRegister[31] = 31;
  EXPECT_EQ(JNI_getRegister(33), 11);
  EXPECT_EQ(JNI_getRegister(-1), 31);
}

}  // namespace

// The system natives from compiled scripts: sleeps, waits, script threads
// of their own, array copies and their refusals, the arithmetic and number
// texts with their quirks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/script/natives/natives.h"
#include "game1/script/natives/twin.h"
#include "game1/script/vm.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
std::vector<f32> floats;
std::vector<std::string> texts;
std::vector<u32> text_refs;

constexpr auto note = zt::script_note;
void note_f(ScriptThread *, u32 *args, u32 *) { floats.push_back(pc_bits_f32(args[0])); }
// Word 1 of a String object is the reference to its character array, and the length comes from
// that array. The text is copied at once because a later call may rewrite the object; the bare
// reference is kept too, for tests of identity.
void note_s(ScriptThread *, u32 *args, u32 *) {
  text_refs.push_back(args[0]);
  const u32 *s = (const u32 *)(uintptr_t)args[0];
  const ScriptArray *a = s ? (const ScriptArray *)(uintptr_t)s[1] : nullptr;
  texts.push_back(a ? std::string((const char *)a->elements, a->length) : "(null)");
}

class SystemNatives : public ::testing::Test {
 protected:
  // The lists belong to the whole file, not to the fixture, so each test has to start by emptying
  // them. The overrides are bound by the full native name, signature included.
  void SetUp() override {
    notes.clear();
    floats.clear();
    texts.clear();
    text_refs.clear();
    jvm_native_override_for_tests("Java_SysScript_note__I", note);
    jvm_native_override_for_tests("Java_SysScript_noteF__F", note_f);
    jvm_native_override_for_tests("Java_SysScript_noteS__Ljava_lang_String_", note_s);
  }
  // The last lookup argument, 1, asks for a static field, whose value is the address of its word
  // rather than an offset into an object. The assertion leaves only this helper, so a test goes on
  // after a missing field.
  void set_static(const char *field, const void *value) {
    ScriptField *f = lookupClassField(rig.load("SysScript"), loadConstString2(field, -1), 1);
    ASSERT_NE(f, nullptr) << field;
    *(u32 *)(uintptr_t)f->value = (u32)(uintptr_t)value;
  }
  zt::ScriptRig rig;
};

TEST_F(SystemNatives, SleepGoesOnAfterThatManyStepsAndANegativeSleepAtTheNext) {
  struct Case {
    const char *method;
    int steps;  // steps after the first before the note after the sleep
  };
  // For sleep3 the first step notes 1 and falls asleep, the loop below runs two more steps without
  // a note, and the third step after the first notes 2. For sleepNegative the loop runs no steps
  // and the very next one notes 2.
  static const Case cases[] = {{"sleep3", 3}, {"sleepNegative", 1}};
  for (const Case &c : cases) {
    notes.clear();
    ScriptThread *t = rig.start("SysScript", c.method);
    JTHREAD_cntl();
    EXPECT_EQ(notes, std::vector<s32>{1}) << c.method;
    EXPECT_EQ(t->wait_kind, 1) << c.method;
    for (int i = 1; i < c.steps; i++) JTHREAD_cntl();
    EXPECT_EQ(notes, std::vector<s32>{1}) << c.method;
    JTHREAD_cntl();
    EXPECT_EQ(notes, (std::vector<s32>{1, 2})) << c.method;
    EXPECT_FALSE(t->flags & JTHREAD_RUNNING);
  }
}

TEST_F(SystemNatives, WaitForAChrWaitsForItsThreadToFinish) {
  ScriptObject *chr = newObject(rig.load("zorv/Chr"));
  // This thread is given no method to run, only a target that ties it to the Chr. It therefore
  // ends exactly when the test says so, by setting the flag below.
  ScriptThread *other = JNI_createThread(JTHREAD_ALG_CHR, 4, 48);
  other->target = chr;
  set_static("target", chr);
  ScriptThread *t = rig.start("SysScript", "waitForTarget");
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  EXPECT_EQ(t->wait_kind, 2);
  EXPECT_EQ(t->wait_target, (u32)(uintptr_t)other);
  // A step with the other thread still unfinished must leave the waiter where it is.
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  other->flags |= JTHREAD_FINISHED;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  EXPECT_FALSE(other->flags & JTHREAD_FINISHED) << "the wait takes the end";
}

TEST_F(SystemNatives, WaitForItsOwnObjectOrAPlainObjectDoesNotWait) {
  ScriptObject *chr = newObject(rig.load("zorv/Chr"));
  set_static("target", chr);
  ScriptThread *t = rig.start("SysScript", "waitForTarget");
  // Without the exception for its own object the thread would wait for itself and never go on.
  // Both notes therefore have to arrive within a single step.
  t->target = chr;  // the waiter is the Chr's own thread
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  notes.clear();
  // The second half waits on a plain object that no thread has as its target, so there is nothing
  // to wait for.
  set_static("target", newObject(rig.load("SysScript")));
  rig.start("SysScript", "waitForTarget");
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
}

TEST_F(SystemNatives, WaitForAWindowWaitsUntilItIsClosed) {
  TWSYS_init();
  TwinWindow *w = TWIN_create2(-1);
  ASSERT_NE(w, nullptr);
  // The window record is handed to the script as an object. Its class word must hold the type
  // block of the Window class for the wait to take it as a window, which shows as wait kind 3.
  w->class_word = (u32)(uintptr_t)rig.load("zorv/util/Window")->type_block;
  set_static("target", w);
  ScriptThread *t = rig.start("SysScript", "waitForTarget");
  JTHREAD_cntl();
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  EXPECT_EQ(t->wait_kind, 3);
  // Only the state is changed here. The record is disposed of after the waiter has gone on, since
  // until then the thread still refers to it.
  w->state = TWIN_CLOSED;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  TWIN_dispose(w);
}

TEST_F(SystemNatives, AScriptThreadRunsItsTargetEachFrameUntilStopped) {
  rig.run("SysScript", "startWorker");
  EXPECT_EQ(rig.static_int("SysScript", "ticks"), 0) << "it starts at the next step";
  for (int i = 0; i < 3; i++) JTHREAD_cntl();
  EXPECT_EQ(rig.static_int("SysScript", "ticks"), 3);
  rig.run("SysScript", "stopWorker");
  // Steps go on after the stop, so an unchanged count shows that the worker itself no longer runs.
  for (int i = 0; i < 3; i++) JTHREAD_cntl();
  EXPECT_EQ(rig.static_int("SysScript", "ticks"), 3);
}

TEST_F(SystemNatives, AThreadNativeOnSomethingThatIsNoThreadEndsTheCaller) {
  set_static("fake", newObject(rig.load("zorv/Chr")));
  zt::StderrCapture err;
  ScriptThread *t = rig.run("SysScript", "badThread");
  const std::string log = err.take();
  // The single note comes from before the bad call. A second one would mean that the caller had
  // carried on after it.
  EXPECT_EQ(notes, std::vector<s32>{1});
  EXPECT_TRUE(t->flags & JTHREAD_FINISHED);
  EXPECT_NE(log.find("script: Thread.start on something that is no script thread; the thread ends"),
            std::string::npos)
      << log;
}

TEST_F(SystemNatives, ArraycopyCopiesElementsAndMovesOverlapsWhole) {
  rig.run("SysScript", "copies");
  // The last note packs an array into decimal digits. Moving 1, 2, 3 up by one place within the
  // same array must give 1, 1, 2, 3; copying element by element from the front would smear the
  // first value into 1111.
  EXPECT_EQ(notes, (std::vector<s32>{0, 1, 2, 0, 1123}));
}

// All three refusals are logged in one run, so a refused copy does not end the thread, unlike a
// thread native called on the wrong object. They cover a range past the end, a negative start and
// operands that are no arrays.
TEST_F(SystemNatives, ArraycopyOutsideItsArraysIsRefusedAndCopiesNothing) {
  zt::StderrCapture err;
  rig.run("SysScript", "overrun");
  const std::string log = err.take();
  EXPECT_EQ(notes, (std::vector<s32>{0, 0, 9}));
  EXPECT_NE(log.find("script: System.arraycopy of 3 elements from 1 to 0 lies outside its arrays; nothing copied"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("script: System.arraycopy of 1 elements from -1 to 0 lies outside its arrays"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("script: System.arraycopy between things that are no arrays; nothing copied"),
            std::string::npos)
      << log;
}

TEST_F(SystemNatives, MathAndFormatKeepTheirQuirks) {
  rig.run("SysScript", "maths");
  // Asserted rather than expected, because the lines below index the list up to 3.
  ASSERT_EQ(floats.size(), 4u);
  EXPECT_FLOAT_EQ(floats[0], 1.0f) << "sin gives the cosine";
  EXPECT_NEAR(floats[1], 0.0f, 1e-6) << "cos gives the sine";
  EXPECT_NEAR(floats[2], 0.7853982f, 1e-6);
  // 1065353216 is 0x3F800000, the bit pattern of 1.0f. Converting the integer gives that large
  // number as a float, exactly; reinterpreting its bits would have given 1.0.
  EXPECT_FLOAT_EQ(floats[3], 1065353216.0f) << "the value converted, not its bits";
  EXPECT_EQ(notes, (std::vector<s32>{1065353216, 1}));
}

TEST_F(SystemNatives, FormatTextsAndTheSharedString) {
  rig.run("SysScript", "texts");
  EXPECT_EQ(notes, std::vector<s32>{1}) << "toString(1) and toString(2) are one object";
  EXPECT_EQ(texts, (std::vector<std::string>{"65", "2", "-42", "1", "1.500000"}));
  // The shared String lives outside the heap and survives a pop.
  xheap_push();
  xheap_pop();
  // Entries 1 and 2 were noted as "2" and "-42" and yet are the same reference: the text is
  // rewritten in place, so a script that keeps the String sees it change at the next conversion.
  EXPECT_EQ(text_refs[1], text_refs[2]);
  EXPECT_NE(jvm_object_class((void *)(uintptr_t)text_refs[1]), nullptr);
}

TEST_F(SystemNatives, MethodSignalSetsTheSequenceResetOnlyForAFlag) {
  s_nScriptSequenceReset = 0;
  rig.run("SysScript", "signal");
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  EXPECT_EQ(SCRIPT_methodClearGet(), 1);
  // The reset flag is a global that outlives the test, so it is put back to 0 for whatever runs
  // next.
  s_nScriptSequenceReset = 0;
}

}  // namespace

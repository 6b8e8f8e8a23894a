// Script threads: waits, yields in nested calls, the reset hook, restarts and
// the step functions of the kinds, with test functions in native rows.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/script/vm.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
int hooks;
// The method restart() switches to; a test sets it before the thread runs.
ScriptMethod *second_method;

constexpr auto note = zt::script_note;

// Starts a wait of kind 1, counted in steps, with a negative argument taken as 0. Only the waiting
// flag is set, not the yielded one, and resume_count keeps the call depth at which the script goes
// on.
void sleep_frames(ScriptThread *t, u32 *args, u32 *) {
  t->wait_kind = 1;
  t->wait_target = 0;
  t->wait_value = (s32)args[0] < 0 ? 0 : args[0];
  t->resume_count = t->depth;
  t->flags |= JTHREAD_WAITING;
}

// The result is written before the thread yields, so the script finds it when it resumes: hold(5)
// leaves 50. The argument is read first because result may be the same word.
void hold(ScriptThread *t, u32 *args, u32 *result) {
  const u32 v = args[0];
  *result = v * 10;
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED;
}

void reset_hook() { hooks++; }
// Only installs the hook. JTHREAD_cntl calls it later and clears the pointer, so it runs once.
void reset_later(ScriptThread *, u32 *, u32 *) { jthreadResetFunc = reset_hook; }

// The yielded flag ends the current run; the restart flag makes the next step begin the new method
// instead of resuming the old one.
void restart(ScriptThread *t, u32 *, u32 *) {
  t->method = second_method;
  t->resume_count = t->depth;
  t->flags |= JTHREAD_RESTART | JTHREAD_YIELDED;
}

// The rig member is constructed before SetUp runs, so the overrides go in after its constructor
// and before a test loads a script class.
class ScriptThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    notes.clear();
    hooks = 0;
    jvm_native_override_for_tests("Java_Probe_note__I", note);
    jvm_native_override_for_tests("Java_Probe_sleep__I", sleep_frames);
    jvm_native_override_for_tests("Java_Probe_hold__I", hold);
    jvm_native_override_for_tests("Java_Probe_resetLater__", reset_later);
    jvm_native_override_for_tests("Java_Probe_restart__", restart);
  }
  zt::ScriptRig rig;
};

// Pass 1 notes 1 and falls asleep, passes 2 and 3 only count, and pass 4 notes 2. One more pass
// must not run the finished thread again.
TEST_F(ScriptThreads, ASleepOfThreeFramesResumesOnTheThirdStepAfterIt) {
  ScriptThread *t = rig.start("Probe", "sleeper");
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  EXPECT_EQ(t->flags, JTHREAD_RUNNING | JTHREAD_WAITING);
  JTHREAD_cntl();
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);  // no longer running
  EXPECT_EQ(t->stack_used, 0);
  JTHREAD_cntl();
  EXPECT_EQ(notes.size(), 2u);
}

TEST_F(ScriptThreads, AYieldInTheThirdNestedCallResumesAfterIt) {
  ScriptClass *chr = rig.load("zorv/Chr");
  ASSERT_NE(chr, nullptr);
  ScriptObject *owner = newObject(chr);
  u8 *peer = (u8 *)&actor[3].flags;
  // The value of an instance field is its byte offset from the start of the object.
  u32 *peer_field = (u32 *)((u8 *)owner + lookupClassField(chr, loadConstString2("peer", -1), 0)->value);
  // A peer the script pointed at a busy byte outside the table holds nothing.
  static u8 forged[4] = {0x02, 0, 0, 0};
  *peer_field = (u32)(uintptr_t)forged;
  // Four frames are just enough: the depth is 4 when the innermost call yields.
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_CHR, 4, 64);
  t->target = owner;
  t->method = rig.method("Probe", "nested");
  t->step = JTHREAD_defaultChr;
  t->flags = JTHREAD_RUNNING;
  // The forged byte has the busy bit set but lies outside the actor table, so this pass runs the
  // script up to hold.
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 3}));
  EXPECT_EQ(t->depth, 4);
  EXPECT_EQ(t->flags, JTHREAD_RUNNING | JTHREAD_YIELDED);
  *peer_field = (u32)(uintptr_t)&actor[3];
  peer[0] = 0x02;  // the character is busy: the thread stays
  JTHREAD_cntl();
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 3}));
  peer[0] = 0;
  JTHREAD_cntl();
  // hold(5) gave 50: three returns 55, two 110, one 111.
  EXPECT_EQ(notes, (std::vector<s32>{1, 3, 4, 111}));
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);
  EXPECT_EQ(t->depth, 0);
  EXPECT_EQ(t->stack_used, 0);
  // The actor table is global and outlives the test.
  actor[3].flags = 0;
}

// The 20 comes after the hook was set: the second thread still runs to its end, and only then does
// the pass stop. The third is not stepped until the next pass, when the hook is gone.
TEST_F(ScriptThreads, TheResetHookEndsThePassAfterTheThreadThatSetIt) {
  rig.start("Probe", "t1");
  rig.start("Probe", "t2");
  ScriptThread *third = rig.start("Probe", "t3");
  ScriptThread *system = JNI_createThread(JTHREAD_ALG_SYSTEM, 2, 16);
  system->flags = JTHREAD_RUNNING;
  system->step = JTHREAD_default;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2, 20}));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(jthreadResetFunc, nullptr);
  EXPECT_EQ(third->flags, JTHREAD_RUNNING);
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2, 20, 3}));
  EXPECT_EQ(hooks, 1);
}

// The first pass ends at the restart with 100 alone; 200 appears only in the second.
TEST_F(ScriptThreads, ARestartRunsTheNewMethodFromItsStart) {
  second_method = rig.method("Probe", "second");
  ScriptThread *t = rig.start("Probe", "first");
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{100});
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{100, 200}));
  EXPECT_EQ(t->flags, JTHREAD_FINISHED);
}

TEST_F(ScriptThreads, WaitsEndByTheirKind) {
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 2, 16);
  ScriptThread *other = JNI_createThread(JTHREAD_ALG_SYSTEM, 2, 16);
  u8 record[16] = {};
  int event = 1;
  // A lambda that captures nothing can become a plain function pointer. It reaches the local event
  // through this static pointer, since statics need no capture.
  static int *event_flag;
  event_flag = &event;
  jvm_set_event_running([] { return *event_flag; });
  // A component slot outside the heap, registered by its owner.
  u16 window[16] = {};
  jvm_register_records(window, sizeof window);
  // One way for a wait to end. Each case swaps the waiting flag for the resuming flag; kinds 2 and
  // 3 keep the yielded flag, while 4, 6 and 7 drop it.
  struct Case {
    u8 kind;
    u32 target;
    u32 value;
    std::function<void()> make_true;
    u32 flags_after;  // from yielded | waiting
  };
  const Case cases[] = {
      {2, (u32)(uintptr_t)other, 0, [&] { other->flags |= JTHREAD_FINISHED; }, JTHREAD_YIELDED | JTHREAD_RESUMING},
      {3, (u32)(uintptr_t)window, 0, [&] { window[6] = 2; }, JTHREAD_YIELDED | JTHREAD_RESUMING},
      {4, (u32)(uintptr_t)record, 0, [&] { record[0] = 0; }, JTHREAD_RESUMING},
      {6, (u32)(uintptr_t)record, 0, [&] { record[0] = 0; }, JTHREAD_RESUMING},
      {7, 0, 0, [&] { event = 0; }, JTHREAD_RESUMING},
  };
  for (const Case &c : cases) {
    // Made busy again for each case, because the case of kind 4 clears the byte that kind 6 waits
    // on.
    record[0] = 0x02;
    t->wait_kind = c.kind;
    t->wait_target = c.target;
    t->flags = JTHREAD_YIELDED | JTHREAD_WAITING;
    // Two checks with the condition still false must change nothing.
    JTHREAD_waitFor(t);
    JTHREAD_waitFor(t);
    EXPECT_EQ(t->flags, JTHREAD_YIELDED | JTHREAD_WAITING) << (int)c.kind;
    c.make_true();
    JTHREAD_waitFor(t);
    EXPECT_EQ(t->flags, c.flags_after) << (int)c.kind;
  }
  EXPECT_EQ(other->flags & JTHREAD_FINISHED, 0u);  // taken by the waiter
  // Kind 5 has no condition that JTHREAD_waitFor meets here: ten checks leave the thread waiting.
  t->wait_kind = 5;
  t->flags = JTHREAD_WAITING;
  for (int i = 0; i < 10; i++) JTHREAD_waitFor(t);
  EXPECT_EQ(t->flags, JTHREAD_WAITING);
  // The array is a local, so its range is registered again with length 0 before it goes out of
  // scope.
  jvm_register_records(window, 0);
}

std::string printed;
// Keeps the last print as "x,y:text"; vsnprintf cuts text longer than 255 characters.
void debug_print(int x, int y, const char *format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  printed = std::to_string(x) + "," + std::to_string(y) + ":" + buf;
}

// The thread's target is the stage record, not the object, and the record must live as long as the
// thread is stepped. The printed class name comes from the stage object: the method belongs to
// Probe, yet the line reads StageScript.t1.
TEST_F(ScriptThreads, AStageThreadPrintsWhatItRunsAndRunsItOnTheStageObject) {
  jvm_set_debug_print(debug_print);
  ScriptObject *stage = newObject(rig.load("StageScript"));
  ScriptStageRecord rec{3, 0, (u32 *)stage};
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_STAGE, 8, 48);
  t->target = &rec;
  t->method = rig.method("Probe", "t1");
  t->step = JTHREAD_defaultStage;
  t->flags = JTHREAD_RUNNING;
  printed.clear();
  JTHREAD_cntl();
  EXPECT_EQ(printed, "0,8:StageScript.t1");
  EXPECT_EQ(notes, std::vector<s32>{1});
  EXPECT_EQ(t->flags, JTHREAD_RUNNING | JTHREAD_FINISHED);  // the running flag stays
}

}  // namespace

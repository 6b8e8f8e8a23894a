#include "game2/script/sb_interp.h"

#include <gtest/gtest.h>

#include <climits>

#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

using zt::SbLoaded;

// Test natives: a counter of calls, one that blocks three times before 7,
// one that reads an argument it was not given, one that ends its thread.
struct Calls {
  int blocking = 0;
  int seen_flags = 0;
} calls;

s32 blocks_thrice(SbThread *t, s32 *block) {
  if (t->stateFlags == 1) ++calls.seen_flags;
  if (++calls.blocking <= 3) {
    *block = 1;
    return 1;
  }
  return 7;
}
s32 reads_too_far(SbThread *t, s32 *) { return vmArgGet(t, VM_PLUGIN_CNT_GET(t) + 1) + 5; }
// Ends its thread and starts another, which takes the same record.
s32 ends_itself(SbThread *t, s32 *) {
  SbImage *image = t->image;
  sbThreadRelease(image, t->entryPc);
  sbThreadStart(image, sbNameTableFind(image, "other"));
  return 9;
}
s32 sum(SbThread *t, s32 *) {
  s32 v = 0;
  for (s32 i = 1; i <= VM_PLUGIN_CNT_GET(t); ++i) v += vmArgGet(t, i);
  return v;
}
const SbNativeMethod kTest[] = {{"blocks", blocks_thrice}, {"far", reads_too_far}, {"ends", ends_itself},
                                {"sum", sum}, {nullptr, nullptr}};

class SbInterp : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    calls = Calls();
    sbNativeOwnerAdd("test", kTest);
    sb_turn_jumps_for_tests(100000);
  }
  void TearDown() override { sb_turn_jumps_for_tests(0); }
  // Links and starts the source's main thread and gives it one turn.
  SbThread *turn(const std::string &src, s32 *result = nullptr) {
    SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    SbThread *t = &sbThreadTableGet()[0];
    const s32 r = sbRun(t);
    if (result) *result = r;
    return t;
  }
};

TEST_F(SbInterp, BinaryOperations) {
  struct Case {
    const char *op;
    s32 l, r, want;
  } cases[] = {
      {"add", INT_MAX, 1, INT_MIN},  {"sub", 5, 8, -3},          {"mul", 65536, 65536, 0},
      {"div", -7, 2, -3},            {"mod", -7, 2, -1},         {"mod", 7, -2, 1},
      {"div", INT_MIN, -1, INT_MIN}, {"mod", INT_MIN, -1, 0},    {"or", 0x0F, 0xF0, 0xFF},
      {"and", 0x0F, 0x3C, 0x0C},     {"sar", -8, 33, -4},        {"sar", -1, 31, -1},
      {"shl", 1, 33, 2},             {"shl", 1, 31, INT_MIN},    {"eq", 4, 4, 1},
      {"gt", 5, 3, 1},               {"gt", 3, 5, 0},            {"lt", -1, 0, 1},
      {"ge", 2, 2, 1},               {"le", 3, 2, 0},            {"ne", 3, 2, 1},
      {"lor", 0, 9, 1},              {"lor", 0, 0, 0},           {"land", 9, 0, 0},
      {"land", -1, 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.l) + " " + std::to_string(c.r));
    sbInit();
    SbThread *t = turn(" push " + std::to_string(c.l) + "\n push " + std::to_string(c.r) + "\n " + c.op + "\n yield\n");
    ASSERT_EQ(t->top, 1);
    EXPECT_EQ(t->stack[0], c.want);
    EXPECT_EQ(t->pendingKey, 0);
    // One step at a time through sbOpHandlers: the same.
    t->pc = t->entryPc;
    t->top = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sbStep(t), SB_GO);
    ASSERT_EQ(t->top, 1);
    EXPECT_EQ(t->stack[0], c.want);
  }
  sbInit();
  SbThread *t = turn(" push 11\n push 5\n neg\n yield\n");  // only R popped
  ASSERT_EQ(t->top, 2);
  EXPECT_EQ(t->stack[0], 11);
  EXPECT_EQ(t->stack[1], -5);
}

TEST_F(SbInterp, DivisionByZeroPushesZeroThenEndsTheThread) {
  for (const char *op : {"div", "mod"}) {
    SCOPED_TRACE(op);
    sbInit();
    SbLoaded &l = linked(std::string(" push 7\n push 0\n at: ") + op + "\n next: yield\n");
    ASSERT_EQ(sbStartImage(l.image()), 1);
    SbThread *t = &sbThreadTableGet()[0];
    EXPECT_EQ(sbStep(t), SB_GO);
    EXPECT_EQ(sbStep(t), SB_GO);
    EXPECT_EQ(sbStep(t), SB_GO);
    ASSERT_EQ(t->top, 1);
    EXPECT_EQ(t->stack[0], 0);
    EXPECT_EQ(t->pendingKey, SB_KEY_DIVIDE_BY_ZERO);
    EXPECT_EQ(t->raisePc, l.pc("at"));
    zt::StderrCapture cap;
    EXPECT_EQ(sbRun(t), SB_STOPPED);
    EXPECT_EQ(zt::times_said(cap.take(), "key 1 (division by zero) raised with no slot"), 1u);
    EXPECT_FALSE(t->image);
  }
  // With a slot over the instruction: its handler runs.
  sbInit();
  SbLoaded &l = linked(".globals 1\n push 7\n push 0\n at: div\n yield\n handler: push 0\n incg\n end\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  SbThread *t = &sbThreadTableGet()[0];
  const SbSlot slot = {SB_KEY_DIVIDE_BY_ZERO, l.pc("handler"), l.pc("at"), l.pc("at")};
  ASSERT_EQ(sbSlotStore(t, &slot), 1);
  EXPECT_EQ(sbRun(t), SB_END);
  EXPECT_EQ(*l.global(0), 1);
}

TEST_F(SbInterp, GlobalsLocalsAndTheStack) {
  // g0 = 5 (stg), g1 = g0 + 1 by ldg, l0..: stored and loaded back; keep
  // forms leave the value; inc and dec on both.
  SbThread *t = turn(".globals 4\n const0\n const0\n const0\n const0\n const0\n push 5\n push 0\n stg\n push 0\n ldg\n const1\n add\n push 1\n stgk\n"
                     " push 1\n incg\n push 2\n decg\n push 40\n push 0\n stl\n push 0\n ldl\n push 1\n stlk\n"
                     " push 1\n incl\n pushl 1\n pushg 1\n push06 6\n push07 7\n push04 4\n const0\n const0b\n"
                     " const6\n dup\n drop\n nop02 9\n nop05 9\n nop\n yield\n");
  const s32 *g = t->globals;
  EXPECT_EQ(g[0], 5);
  EXPECT_EQ(g[1], 7);
  EXPECT_EQ(g[2], -1);
  EXPECT_EQ(t->stack[3], 40);  // local 0 at frame base 3
  EXPECT_EQ(t->stack[4], 41);
  // On the stack: five zeros (locals 0 and 1 are words 3 and 4), what the
  // keep forms left, then the pushes.
  const std::vector<s32> want = {0, 0, 0, 40, 41, 6, 40, 41, 7, 6, 7, 4, 0, 0, 6};
  ASSERT_EQ(t->top, (s32)want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(t->stack[i], want[i]) << i;
}

TEST_F(SbInterp, CallsPassArgumentsAndReturn) {
  // f(a, b) = a * 10 + b, called twice; g() returns nothing.
  s32 r;
  SbThread *t = turn(".globals 2\n enter\n push 4\n push 2\n call f\n push 0\n stg\n"
                     " enter\n push 1\n push 9\n call f\n push 1\n stg\n enter\n call g\n yield\n"
                     " f: pushl 0\n push 10\n mul\n pushl 1\n add\n retv\n"
                     " g: push 99\n ret\n", &r);
  EXPECT_EQ(r, SB_YIELD);
  EXPECT_EQ(t->globals[0], 42);
  EXPECT_EQ(t->globals[1], 19);
  EXPECT_EQ(t->top, 0);
  EXPECT_EQ(t->frameBase, 3);
}

TEST_F(SbInterp, SwitchKeys) {
  struct Case {
    s32 key;
    s32 want;
  } cases[] = {{9, 3}, {-5, 1}, {0, 2}, {4, 0}, {INT_MIN, 0}, {10, 0}};
  const char *src = ".globals 1\n pushg 0\n switch dflt, 9:c, -5:a, 0:b\n"
                    " a: const1\n end\n b: const2\n end\n c: const3\n end\n dflt: const0\n end\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    sbInit();
    SbLoaded &l = load(src);
    *l.global(0) = c.key;
    ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
    ASSERT_EQ(sbStartImage(l.image()), 1);
    SbThread *t = &sbThreadTableGet()[0];
    EXPECT_EQ(sbRun(t), SB_END);
    ASSERT_EQ(t->top, 1);
    EXPECT_EQ(t->stack[0], c.want);
  }
  sbInit();
  SbLoaded &l = linked(" const5\n sw: switch out\n out: end\n");
  EXPECT_EQ(l.pc("out") - l.pc("sw"), 5);
  ASSERT_EQ(sbStartImage(l.image()), 1);
  EXPECT_EQ(sbRun(&sbThreadTableGet()[0]), SB_END);
  EXPECT_EQ(sbThreadTableGet()[0].top, 0);
}

TEST_F(SbInterp, WaitsResumeInTheFrameTheyName) {
  struct Case {
    s32 n, frame;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {-4, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    sbInit();
    SbLoaded &l = linked(".globals 1\n push " + std::to_string(c.n) + "\n wait\n push 0\n incg\n stay: yield\n jmp stay\n");
    ASSERT_EQ(sbStartImage(l.image()), 1);
    int resumed = -1;
    for (int frame = 0; frame < 6 && resumed < 0; ++frame) {
      sbRunAll();
      if (*l.global(0)) resumed = frame;
    }
    EXPECT_EQ(resumed, c.frame);
  }
}

TEST_F(SbInterp, BlockingNativeRunsAgainWithItsArguments) {
  SbLoaded &l = linked(".import blocks test blocks\n push 10\n push 1\n const1\n call: native blocks\n yield\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  SbThread *t = &sbThreadTableGet()[0];
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(sbRun(t), SB_BLOCKED);
    EXPECT_EQ(t->pc, l.pc("call"));
    EXPECT_EQ(t->stateFlags, 1u);
    ASSERT_EQ(t->top, 3);  // value, tag, count
  }
  EXPECT_EQ(sbRun(t), SB_YIELD);
  ASSERT_EQ(t->top, 1);
  EXPECT_EQ(t->stack[0], 7);
  EXPECT_EQ(calls.blocking, 4);
  EXPECT_EQ(calls.seen_flags, 3);  // the repeated calls saw the flags at 1
  EXPECT_EQ(t->stateFlags, 0u);
}

TEST_F(SbInterp, SpawnAndKill) {
  SbLoaded &l = linked(".entry child child\n.globals 2\n push child\n spawn\n push 0\n incg\n yield\n"
                       " push child\n kill\n push 0\n incg\n yield\n end\n child: push 1\n incg\n yield\n jmp child\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();  // the child starts in record 1 and runs in this pass
  EXPECT_EQ(*l.global(0), 1);
  EXPECT_EQ(*l.global(1), 1);
  sbRunAll();  // killed by the parent before its turn
  EXPECT_EQ(*l.global(0), 2);
  EXPECT_EQ(*l.global(1), 1);
  EXPECT_FALSE(sbThreadTableGet()[1].image);
}

TEST_F(SbInterp, SpawnIntoAFullTableOrKillOfNoneEndsTheTurn) {
  for (const char *op : {"spawn", "kill"}) {
    SCOPED_TRACE(op);
    sbInit();
    sbNativeOwnerAdd("test", kTest);
    SbLoaded &l = linked(std::string(".entry child child\n.globals 1\n top: push 0\n incg\n push child\n ") + op +
                         "\n push 0\n incg\n yield\n child: yield\n jmp child\n");
    ASSERT_EQ(sbStartImage(l.image()), 1);
    if (op == std::string("spawn"))
      while (sbThreadStart(l.image(), l.pc("child"))) {
      }
    SbThread *t = &sbThreadTableGet()[0];
    EXPECT_EQ(sbRun(t), SB_END);
    EXPECT_EQ(t->pc, l.pc("top"));
    EXPECT_EQ(*l.global(0), 1);
  }
}

TEST_F(SbInterp, SendAndReceiveThroughGlobals) {
  // The main thread sends g0-g3 to "b"; b receives into g4-g7.
  SbLoaded &l = linked(".entry b b\n.global 0 31\n.global 2 5\n.global 3 6\n.globals 9\n"
                       " push 0\n push b\n send\n end\n"
                       " b: push 4\n push b\n recv\n push 8\n stg\n yield\n jmp b\n");
  ASSERT_EQ(sbThreadStart(l.image(), l.pc("b")), 1);
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();  // b first: nothing yet
  EXPECT_EQ(*l.global(8), 0);
  sbRunAll();
  EXPECT_EQ(*l.global(8), 1);
  EXPECT_EQ(*l.global(4), 31);
  EXPECT_EQ(*l.global(5), 0);  // the sender's entry pc
  EXPECT_EQ(*l.global(6), 5);
  EXPECT_EQ(*l.global(7), 6);
}

// Each fault ends its own thread with one line; a second thread counting
// frames goes on.
TEST_F(SbInterp, FaultsEndOnlyTheirThread) {
  struct Case {
    const char *name;
    std::string body;
    void (*spoil)(SbLoaded &);
    const char *said;
  } cases[] = {
      {"global", " pushg 1000\n", nullptr, "a global index outside the image"},
      {"global by index", " push 7\n push -1\n stg\n", nullptr, "a global index outside the image"},
      {"local", " pushl 125\n", nullptr, "a local index outside the stack"},
      {"local below", " push -4\n ldl\n", nullptr, "a local index outside the stack"},
      {"message", " push 2\n push 0\n send\n", nullptr, "a message's globals lie outside"},
      {"pc by return", " push 5000\n push 3\n push 0\n ret\n", nullptr, "pc outside the code"},
      // Jumps into an operand, which links: unit 14 there jumps to 28 << 16
      // (the unit after it is the end opcode), unit 999 is no opcode, unit 1
      // is opcode 1 with operation 0.
      {"jump", " jmp p+1\n p: push 14\n end\n", nullptr, "pc outside the code"},
      {"opcode", " jmp p+1\n p: push 999\n", nullptr, "an opcode above 45"},
      {"binary operation", " jmp p+1\n p: push 1\n nop\n", nullptr, "a binary operation outside 1-18"},
      // Linked against a registry that is gone.
      {"import", " push 1\n push 1\n const1\n native sum\n", [](SbLoaded &) { sbResetNativeCounts(); },
       "names no registered native"},
      {"overflow", " loop: const1\n jmp loop\n", nullptr, "stack overflow"},
      {"empty pop", " drop\n", nullptr, "drop on an empty stack"},
      {"empty return", " ret\n", nullptr, "return on an empty stack"},
      {"argument count", " push 5\n n: native sum\n", nullptr, "without its arguments"},
      {"argument read", " push 1\n push 1\n const1\n native far\n", nullptr, "an argument it was not given"},
      {"spawn", " push 9999\n spawn\n", nullptr, "spawn at a pc outside the code"},
      {"endless loop", " loop: jmp loop\n", nullptr, "a turn that never yields"},
      {"endless recursion", " f: enter\n call f\n", nullptr, "stack overflow"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sbInit();
    sbNativeOwnerAdd("test", kTest);
    SbLoaded &l = load(".entry tick tick\n.import sum test sum\n.import far test far\n.globals 2\n" + c.body +
                       " push 1\n incg\n yield\n end\n tick: push 0\n incg\n yield\n jmp tick\n");
    ASSERT_EQ(sbLinkImage(l.image(), l.size()), 1);
    if (c.spoil) c.spoil(l);
    ASSERT_EQ(sbStartImage(l.image()), 1);
    ASSERT_EQ(sbThreadStart(l.image(), l.pc("tick")), 1);
    zt::StderrCapture cap;
    for (int frame = 0; frame < 3; ++frame) sbRunAll();
    const std::string said = cap.take();
    EXPECT_EQ(zt::times_said(said, c.said), 1u) << said;
    EXPECT_EQ(zt::times_said(said, "stopped at pc"), 1u) << said;
    EXPECT_FALSE(sbThreadTableGet()[0].image);
    EXPECT_EQ(*l.global(1), 0);  // nothing after the fault ran, no native result kept
    EXPECT_EQ(*l.global(0), 3);
  }
}

// A handler that raises its key again: a loop through key deliveries,
// ended like any loop that never yields; the turn before it ran 20,000
// backward jumps and went on.
TEST_F(SbInterp, LoopsThroughKeysEndToo) {
  SbLoaded &l = linked(".globals 1\n push 20000\n push 0\n stg\n"
                       " count: push 0\n decg\n push 0\n ldg\n jnz count\n yield\n"
                       " const0\n again: drop\n const1\n const0\n at: div\n end\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  SbThread *t = &sbThreadTableGet()[0];
  EXPECT_EQ(sbRun(t), SB_YIELD);
  const SbSlot slot = {SB_KEY_DIVIDE_BY_ZERO, l.pc("again"), l.pc("at"), l.pc("at")};
  ASSERT_EQ(sbSlotStore(t, &slot), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(sbRun(t), SB_STOPPED);
  EXPECT_EQ(zt::times_said(cap.take(), "a turn that never yields"), 1u);
}

TEST_F(SbInterp, ANativeThatEndsItsThreadLeavesTheRecordAlone) {
  SbLoaded &l = linked(".import ends test ends\n.entry other other\n const0\n native ends\n const1\n yield\n"
                       " other: yield\n jmp other\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  SbThread *t = &sbThreadTableGet()[0];
  EXPECT_EQ(sbRun(t), SB_STOPPED);
  // The new thread in the record, untouched by the end of the call.
  EXPECT_EQ(t->entryPc, l.pc("other"));
  EXPECT_EQ(t->pc, l.pc("other"));
  EXPECT_EQ(t->top, 0);
  EXPECT_EQ(t->stateFlags, 0u);
}

// Jumps and calls whose target is known inside the code run bodies that
// neither check nor count forward jumps: each form, forward and back, lands
// where a step at a time lands, and only the backward ones count against
// the turn's limit.
TEST_F(SbInterp, ConstantJumpsForwardAndBack) {
  struct Case {
    const char *name;
    const char *body;
    s32 backward;  // jumps back (calls and returns too) in the turn
    s32 count;     // global 0 at the yield
  } cases[] = {
      {"jmp back", " top: push 0\n incg\n push 0\n ldg\n push 5\n lt\n jz out\n jmp top\n out: yield\n", 4, 5},
      {"jz back", " top: push 0\n incg\n push 0\n ldg\n push 5\n ge\n jz top\n yield\n", 4, 5},
      {"jnz back", " top: push 0\n incg\n push 0\n ldg\n push 5\n lt\n jnz top\n yield\n", 4, 5},
      {"call back", " jmp main\n f: push 0\n incg\n ret\n main: enter\n call f\n enter\n call f\n yield\n", 2, 2},
      {"call forward", " enter\n call f\n enter\n call f\n yield\n f: push 0\n incg\n ret\n", 2, 2},
      {"forward only", " const0\n jz a\n push 0\n incg\n a: const1\n jnz b\n push 0\n incg\n b: jmp c\n"
                       " push 0\n incg\n c: push 0\n incg\n yield\n", 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = std::string(".globals 1\n") + c.body;
    // A turn with exactly the backward jumps it needs (at least one).
    sbInit();
    sb_turn_jumps_for_tests(c.backward > 0 ? c.backward : 1);
    s32 r;
    SbThread *t = turn(src, &r);
    EXPECT_EQ(r, SB_YIELD);
    EXPECT_EQ(t->globals[0], c.count);
    const s32 pc = t->pc, top = t->top;
    // A step at a time (the opcode table's bodies): the same place.
    sbInit();
    SbLoaded &l = linked(src);
    ASSERT_EQ(sbStartImage(l.image()), 1);
    SbThread *s = &sbThreadTableGet()[0];
    s32 res = SB_GO;
    for (int n = 0; n < 1000 && res == SB_GO; ++n) res = sbStep(s);
    EXPECT_EQ(res, SB_YIELD);
    EXPECT_EQ(*l.global(0), c.count);
    EXPECT_EQ(s->pc, pc);
    EXPECT_EQ(s->top, top);
    if (c.backward < 2) continue;  // a limit of 0 is the default
    // One backward jump fewer allowed: the turn ends the thread.
    sbInit();
    sb_turn_jumps_for_tests(c.backward - 1);
    zt::StderrCapture cap;
    t = turn(src, &r);
    EXPECT_EQ(r, SB_STOPPED);
    EXPECT_EQ(zt::times_said(cap.take(), "a turn that never yields"), 1u);
  }
}

TEST_F(SbInterp, OpLengths) {
  EXPECT_EQ(sbOpLength(37, 0), 5);
  EXPECT_EQ(sbOpLength(37, 3), 17);
  EXPECT_EQ(sbOpLength(21, 77), 3);
  EXPECT_EQ(sbOpLength(28, 0), 1);
  for (int op = 0; op < 46; ++op) EXPECT_NE(sbOpHandlers[op], nullptr) << op;
  EXPECT_EQ(sbOpLengths[46], 0);
}

}  // namespace

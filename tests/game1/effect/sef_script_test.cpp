/*
 * Runs small hand-assembled effect scripts through the interpreter and checks what they leave
 * behind. A vector of 16-bit words is wrapped into an effect record, mapped as a file and launched
 * with scCreateScript; each scExecEffect call then plays one frame. Registers serve as tracers: a
 * RINC on a path counts how often that path ran, while task flags, live counts, captured messages
 * and the field call log show the rest. Scripts, schedulers and effect objects live in global
 * arrays, so a test that loops over cases has to reset them before each launch.
 */
#include "game1/effect/sef_script.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "game1/battle/presentation/mef.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/sdv.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/effect_file.h"

namespace {

using zt::effect_num;
using zt::effect_op;
using zt::effect_reg;
using zt_effect::reset_schedulers;

constexpr s16 EFT = zt::EffectDisc::BATTLE_EFFECT;
// The word offset in the record at which the code of a plain battle script begins. Jump targets
// count from the start of the record, not of the code, so a label is AT plus its index in the code
// vector.
constexpr u16 AT = zt::EFFECT_CODE_AT;

u16 op(const char *name) { return effect_op(name); }

class ScriptTest : public ::testing::Test {
 protected:
  // MOVIE opens its movie in console memory.
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  void SetUp() override {
    reset_schedulers();
    // Ties the effect number to a record name. It has to be the name that load() gives its record,
    // as the script is looked up by number.
    zt_effect::set_names({{EFT, "b_fire"}});
    scInitScript();
  }
  void TearDown() override { scDestroyScriptAll(); }

  // Maps the script's file as the battle effect's.
  const u8 *load(const zt::EffectScriptData &d) {
    u8 *at = nullptr;
    zt_effect::map_file(14, zt::effect_file({zt::effect_script("b_fire", 1, d.bytes())}), &at, 0, 3400);
    EXPECT_NE(svGetScript(EFT), nullptr);
    return svGetScript(EFT) ? (const u8 *)svGetScript(EFT)->data : nullptr;
  }
  // Maps the code and launches it once. Nothing runs until the first scExecEffect, so a test can
  // still add tasks or clear logs in between.
  s32 start(const std::vector<u16> &code) {
    load(zt::effect_battle_script(code));
    EffectRequest r = zt_effect::request_of(EFT);
    return scCreateScript(&r);
  }
  // A script id carries the slot above its low eight bits and the task below them: two launches of
  // one effect return 0 and 1, both in slot 0. The id must not be negative, or the shift would
  // index before the array.
  sScriptSlot &slot(s32 id = 0) { return _scriptWork[id >> 8]; }
};

struct RegisterCase {
  const char *what;
  std::vector<u16> code;
  int reg;
  s32 value;
};

TEST_F(ScriptTest, OperandsAndArithmetic) {
  const u16 R0 = effect_reg(0);
  // Bit 15 marks an immediate and the 15 bits below are its signed value, so 0x8005 is 5 and
  // 0xFFFF is -1. In the low half case r5 becomes 0x3000 * 8 = 0x18000, and reading it as an
  // operand keeps 0x8000, which is -32768. In the indirect case r3 holds 7, so the write lands in
  // r7. The bit operations go 12, 8, 9, 10, -11, 11, and the last case 1, 2, 1, 11, 7. Dividing by
  // 0 leaves the register as it was.
  const std::vector<RegisterCase> cases = {
      {"an immediate", {op("RSET"), R0, 0x8005, op("EXIT")}, 0, 5},
      {"a negative immediate", {op("RSET"), R0, 0xFFFF, op("EXIT")}, 0, -1},
      {"a register's low half, sign-extended",
       {op("RSET"), effect_reg(5), effect_num(0x3000), op("RMUL"), effect_reg(5), effect_num(8), op("RSET"), R0, 0x0005,
        op("EXIT")},
       0,
       -32768},
      {"an indirect register",
       {op("RSET"), effect_reg(3), effect_num(7), op("RSET"), effect_reg(3, true), effect_num(9), op("EXIT")},
       7,
       9},
      {"division by 0", {op("RSET"), R0, effect_num(7), op("RDIV"), R0, effect_num(0), op("EXIT")}, 0, 7},
      {"remainder by 0", {op("RSET"), R0, effect_num(7), op("RMOD"), R0, effect_num(0), op("EXIT")}, 0, 7},
      {"truncating division", {op("RSET"), R0, effect_num(-7), op("RDIV"), R0, effect_num(2), op("EXIT")}, 0, -3},
      {"remainder takes r's sign", {op("RSET"), R0, effect_num(-7), op("RMOD"), R0, effect_num(2), op("EXIT")}, 0, -1},
      {"and, or, xor, not, neg",
       {op("RSET"), R0, effect_num(12), op("R_AND"), R0, effect_num(10), op("R_OR"), R0, effect_num(1), op("R_XOR"), R0,
        effect_num(3), op("R_NOT"), R0, op("R_NEG"), R0, op("EXIT")},
       0,
       11},
      {"inc, dec, add, sub",
       {op("RINC"), R0, op("RINC"), R0, op("RDEC"), R0, op("RADD"), R0, effect_num(10), op("RSUB"), R0, effect_num(4),
        op("EXIT")},
       0,
       7},
  };
  for (const RegisterCase &c : cases) {
    // Starts each case from an empty slot 0. Otherwise the same effect would join the running slot
    // as a further task and share its registers.
    SetUp();
    const s32 id = start(c.code);
    ASSERT_EQ(id, 0) << c.what;
    scExecEffect();
    EXPECT_EQ(slot(id).registers[c.reg], c.value) << c.what;
    EXPECT_EQ(slot(id).tasks[0].flags, 0) << c.what << ": EXIT ends the task";
  }
}

TEST_F(ScriptTest, ARegisterOutsideTheSixteenIsReportedAndDropped) {
  zt::StdoutCapture out;
  // The write to r20 is dropped and the script goes on, as the second message shows. Setting r1
  // from r21 leaves r1 at 0.
  start({op("RSET"), effect_reg(20), effect_num(3), op("RSET"), effect_reg(1), effect_reg(21), op("EXIT")});
  scExecEffect();
  const std::string text = out.take();
  EXPECT_NE(text.find("register overflow : 20"), std::string::npos) << text;
  EXPECT_NE(text.find("register overflow : 21"), std::string::npos) << text;
  EXPECT_EQ(slot().registers[1], 0);
}

TEST_F(ScriptTest, BranchConditionsAndABadOne) {
  const u16 R1 = effect_reg(1);
  std::vector<u16> code;
  // Each branch is taken to skip "RINC r1"; a fall-through would count.
  const std::vector<std::pair<int, int>> taken = {{4, 4}, {5, 5}, {0, 5}, {1, 4}, {2, 6}, {3, 5}};
  // Each pair is a condition code and a left operand; the right operand is always 5. Thus {4, 4}
  // asks condition 4, less than, of 4 and 5.
  for (auto [cond, a] : taken) {
    // Read before the insert, so code.size() is the start of this block. BRA takes five words and
    // RINC two, so the target is the word after the block: AT + 7 for the first one.
    const u16 skip = (u16)(AT + code.size() + 7);
    code.insert(code.end(), {op("BRA"), effect_num(a), (u16)cond, effect_num(5), skip, op("RINC"), R1});
  }
  const u16 past = (u16)(AT + code.size() + 7);
  code.insert(code.end(), {op("BRA"), effect_num(1), 6, effect_num(1), past, op("RINC"), effect_reg(2), op("EXIT")});
  zt::StdoutCapture out;
  start(code);
  scExecEffect();
  EXPECT_EQ(slot().registers[1], 0) << "every listed condition holds";
  EXPECT_EQ(slot().registers[2], 1) << "condition 6 falls through";
  EXPECT_NE(out.take().find("--- bad exp(6)"), std::string::npos);
}

// Calls nest three deep. The fourth is reported and skipped, and C goes on with its RINC r2. The
// extra RETURN in main is reported as well, and the RINC r4 behind it still runs. Each label adds
// up the words before it: main has 8, A and B 3 each, C 5.
TEST_F(ScriptTest, StackOverflowAndUnderflowGoOn) {
  // main: GOSUB A; RINC r1; RETURN (depth 0: underflow); RINC r4; EXIT
  // A: GOSUB B; RETURN   B: GOSUB C; RETURN   C: GOSUB D (a fourth: over); RINC r2; RETURN   D: RINC r3; RETURN
  const u16 A = AT + 8, B = A + 3, C = B + 3, D = C + 5;
  const std::vector<u16> code = {op("GOSUB"), A, op("RINC"), effect_reg(1), op("RETURN"), op("RINC"), effect_reg(4),
                                 op("EXIT"),  op("GOSUB"), B, op("RETURN"), op("GOSUB"), C, op("RETURN"),
                                 op("GOSUB"), D, op("RINC"), effect_reg(2), op("RETURN"), op("RINC"), effect_reg(3),
                                 op("RETURN")};
  zt::StdoutCapture out;
  start(code);
  scExecEffect();
  const std::string text = out.take();
  EXPECT_NE(text.find("--- effect stack over flow"), std::string::npos) << text;
  EXPECT_NE(text.find("--- effect stack under flow"), std::string::npos) << text;
  const s32 *r = slot().registers;
  EXPECT_EQ(r[3], 0) << "the fourth call is not made";
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[4], 1);
}

TEST_F(ScriptTest, WaitCountResumesAfterItsFrames) {
  const u16 R0 = effect_reg(0);
  for (int n : {0, 1, 3}) {
    SetUp();
    // WAITCNT 0 does not wait, so both RINCs run in the first frame. With 3 the first call leaves
    // r0 at 1, two more calls change nothing, and the fourth reaches the second RINC.
    start({op("RINC"), R0, op("WAITCNT"), effect_num(n), op("RINC"), R0, op("EXIT")});
    scExecEffect();
    EXPECT_EQ(slot().registers[0], n == 0 ? 2 : 1) << n;
    for (int f = 1; f < n; ++f) scExecEffect();
    EXPECT_EQ(slot().registers[0], n == 0 ? 2 : 1) << n << ": still waiting";
    scExecEffect();
    EXPECT_EQ(slot().registers[0], 2) << n;
  }
}

TEST_F(ScriptTest, ALongLoopStopsAtTheCapAndResumes) {
  // 1,500 rounds of RINC and BRA: 3,000 opcodes and EXIT.
  const u16 R0 = effect_reg(0);
  start({op("RINC"), R0, op("BRA"), R0, 4, effect_num(1500), AT, op("EXIT")});
  scExecEffect();
  // A thousand rounds make 2,000 opcodes, and the 2,001st is one more RINC. The task stops in
  // front of its BRA and carries on from there: 499 more rounds in the next frame bring r0 to
  // 1,500, well below the limit.
  EXPECT_EQ(slot().registers[0], 1001) << "2,001 opcodes in the first frame";
  EXPECT_TRUE(slot().tasks[0].flags & SC_TASK_LIVE);
  scExecEffect();
  EXPECT_EQ(slot().registers[0], 1500);
  EXPECT_EQ(slot().tasks[0].flags, 0);
}

TEST_F(ScriptTest, MalformedCodeEndsTheTask) {
  const std::vector<std::pair<const char *, std::vector<u16>>> cases = {
      {"a jump past the record", {op("GO"), 0x7000}},
      {"a jump to 0", {op("GO"), 0}},
      {"an opcode past the table", {99}},
      {"a negative opcode", {0xFFF0}},
      {"a code without a handler", {8}},
      {"running off the end", {op("RINC"), effect_reg(0)}},
  };
  for (const auto &[what, words] : cases) {
    SetUp();
    std::vector<u16> code = words;
    // Puts valid words behind the bad ones but no EXIT, so the task can only end through the
    // malformed word or, in the last case, by reaching the end of the record.
    code.push_back(op("RINC"));
    code.push_back(effect_reg(9));
    zt::StderrCapture err;
    start(code);
    scExecEffect();
    EXPECT_EQ(slot().tasks[0].flags, 0) << what;
    EXPECT_EQ(slot().liveCount, 0) << what;
    scExecEffect();
    // The count drops to 0 in the frame that ends the task, but the code pointer is cleared by the
    // following scExecEffect call.
    EXPECT_EQ(slot().code, nullptr) << what << ": the slot is freed once nothing runs";
    err.take();
  }
}

TEST_F(ScriptTest, TheSameEffectAgainAddsATaskAndEffect3DelaysIt) {
  zt::EffectScriptData d = zt::effect_battle_script({});
  const u16 lineA = zt_effect::running(d);
  const u16 a = d.add(zt::effect_table({{0, lineA}}));
  const u16 b = d.add(zt::effect_table({{0, lineA}}));
  // The tables are added first because EFFECT3 needs their offsets, so the code comes last. Its
  // start is taken before the add and written into the entry word; without that the script would
  // start at the wrong place.
  const u16 code = (u16)d.words.size();
  d.words[zt::EFFECT_ENTRY_AT] = code;
  d.add({op("EFFECT3"), effect_num(5), a, b, op("PAUSE")});
  load(d);
  EffectRequest r = zt_effect::request_of(EFT);
  r.reaction = 0x12;
  EXPECT_EQ(scCreateScript(&r), 0);
  EXPECT_EQ(scCreateScript(&r), 1) << "task 1 of the same slot";
  EXPECT_EQ(_scriptWork[1].code, nullptr);
  scExecEffect();
  int live = 0, cleared = 0, delayed = 0;
  // An entry with a null table is free. Both tasks run the same EFFECT3, yet part A starts once
  // and without the reaction, while part B starts for each task and keeps it. The part B of task 1
  // is the delayed one.
  for (const EffectScheduler &s : _scheduler) {
    if (!s.table) continue;
    ++live;
    if (s.request.reaction == 0) ++cleared;
    if (s.delay > 0) {  // 5, less the step that followed
      ++delayed;
      EXPECT_EQ(s.scriptTask, 1);
    }
  }
  EXPECT_EQ(live, 3) << "part A once, part B per task";
  EXPECT_EQ(cleared, 1) << "part A without the reaction";
  EXPECT_EQ(delayed, 1);
  // The slot counts its schedulers as well as its tasks: two tasks paused and three effects
  // running.
  EXPECT_EQ(_scriptWork[0].liveCount, 2 + 3);
  scDestroyScriptAll();
  for (const EffectScheduler &s : _scheduler) EXPECT_EQ(s.table, nullptr);
}

TEST_F(ScriptTest, WaitEffectWaitsForItsScheduler) {
  zt::EffectScriptData d = zt::effect_battle_script({});
  const u16 t = d.add(zt::effect_table({{0, zt_effect::running(d)}}));
  d.words[zt::EFFECT_ENTRY_AT] = (u16)d.words.size();
  d.add({op("EFFECT"), t, op("WAITEFT"), effect_num(0), op("RINC"), effect_reg(0), op("EXIT")});
  load(d);
  EffectRequest r = zt_effect::request_of(EFT);
  ASSERT_EQ(scCreateScript(&r), 0);
  scExecEffect();
  // EFFECT stores the index of the scheduler it started in the task. Freeing that entry by hand
  // stands for the effect's end, and the frame after it passes WAITEFT.
  const s16 i = _scriptWork[0].tasks[0].effect;
  ASSERT_GE(i, 0);
  scExecEffect();
  EXPECT_EQ(_scriptWork[0].registers[0], 0);
  sefFreeScheduler(i);
  scExecEffect();
  EXPECT_EQ(_scriptWork[0].registers[0], 1);
}

TEST_F(ScriptTest, ALaunchFreezesTheCameraForTechniquesAndFadesTheArenaUntilItsEffectEnds) {
  struct Case {
    s16 eftNo;
    bool freezes;
  };
  for (const Case &c : {Case{EFT, true}, Case{2150, false}}) {
    SetUp();
    zt_effect::set_names({{c.eftNo, "b_fire"}});
    zt::EffectScriptData d = zt::effect_battle_script({});
    const u16 t = d.add(zt::effect_table({{0, zt_effect::running(d)}}));
    d.words[zt::EFFECT_ENTRY_AT] = (u16)d.words.size();
    d.add({op("EFFECT"), t, op("WAITEFT"), effect_num(0), op("EXIT")});
    u8 *at = nullptr;
    // Mapped here rather than through load(), which looks the script up under EFT; in the second
    // case the name belongs to 2150.
    zt_effect::map_file(14, zt::effect_file({zt::effect_script("b_fire", 1, d.bytes())}), &at, 0, 3400);
    EffectRequest r = zt_effect::request_of(c.eftNo);
    ASSERT_EQ(scCreateScript(&r), 0) << c.eftNo;
    sdvInitAmbient();
    // Cleared after the launch, so the log holds just the calls of the first frame, the one in
    // which EFFECT runs.
    field_calls_clear_for_tests();
    scExecEffect();
    const std::string calls = field_calls_for_tests();
    for (const char *point : {"MCamSet(0, mode 0 (", "MCamSet(1, mode 0 ("})
      EXPECT_EQ(calls.find(point) != std::string::npos, c.freezes) << c.eftNo << "\n" << calls;
    // With the frame above this makes five, which _sdvAmbFrame has to show. Both effects fade the
    // arena; only the camera calls differ.
    for (int f = 0; f < 4; ++f) scExecEffect();
    EXPECT_EQ(_sdvAmbState, 1) << c.eftNo << ": a battle effect darkens the arena";
    EXPECT_EQ(_sdvAmbFrame, 5);
    sefFreeScheduler(_scriptWork[0].tasks[0].effect);
    scExecEffect();
    EXPECT_EQ(_sdvAmbState, 2) << c.eftNo << ": and brightens it when its effect ends";
  }
}

TEST_F(ScriptTest, TaskLimits) {
  zt::StdoutCapture out;
  start({op("PAUSE")});
  // A task number of -1 asks for a free one. The launch took task 0, so the loop receives 1 to 7
  // and the next request finds none. Asking for task 8 by number fails with a message of its own.
  // Neither failure changes the live count.
  for (int k = 1; k < SC_TASKS; ++k) EXPECT_EQ(scCreateTask(0, -1, AT, nullptr), k);
  EXPECT_EQ(scCreateTask(0, -1, AT, nullptr), -1);
  EXPECT_EQ(scCreateTask(0, 8, AT, nullptr), -1);
  const std::string text = out.take();
  EXPECT_NE(text.find("task work is empty : 0"), std::string::npos) << text;
  EXPECT_NE(text.find("範囲外のTask(8)です"), std::string::npos) << text;
  EXPECT_EQ(slot().liveCount, 8);
  scDeleteTask(0, 3);
  // Deleting a task that is already gone must not lower the count again: 8 becomes 7, not 6.
  scDeleteTask(0, 3);
  EXPECT_EQ(slot().liveCount, 7);
}

TEST_F(ScriptTest, OngoJumpsToTheKthAddressOrGoesOnAfterItsTable) {
  // ONGO k, 2, L0, L1; RINC r3; EXIT; L0: RINC r1; EXIT; L1: RINC r2; EXIT
  const u16 L0 = AT + 8, L1 = AT + 11;
  struct Case {
    int k;
    int reg;
  };
  // Both an index equal to the table's length and a negative one select nothing. The script then
  // continues at the word after the two addresses, AT + 5, which is the RINC r3.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {-1, 3}};
  for (const Case &c : cases) {
    SetUp();
    start({op("ONGO"), effect_num(c.k), 2, L0, L1, op("RINC"), effect_reg(3), op("EXIT"), op("RINC"), effect_reg(1),
           op("EXIT"), op("RINC"), effect_reg(2), op("EXIT")});
    scExecEffect();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(slot().registers[r], r == c.reg ? 1 : 0) << "k " << c.k << ", r" << r;
  }
}

TEST_F(ScriptTest, OngosubReturnsAfterItsTableAndAtDepthThreeCallsNothing) {
  // ONGOSUB k, 1, S; RINC r3; EXIT; S: RINC r1; RETURN
  const u16 S = AT + 7;
  // With k 0 the RETURN has to come back behind the address table, or r3 would not be counted.
  // With k 1 the table of one entry has no match, and the script goes straight there.
  for (int k : {0, 1}) {
    SetUp();
    start({op("ONGOSUB"), effect_num(k), 1, S, op("RINC"), effect_reg(3), op("EXIT"), op("RINC"), effect_reg(1),
           op("RETURN")});
    scExecEffect();
    EXPECT_EQ(slot().registers[1], k == 0 ? 1 : 0) << k;
    EXPECT_EQ(slot().registers[3], 1) << k << ": on after the table";
  }
  // GOSUB A; EXIT; A: GOSUB B; RETURN; B: GOSUB C; RETURN;
  // C (depth 3): ONGOSUB 0, 1, D; RINC r2; RETURN; D: RINC r5; RETURN
  SetUp();
  const u16 A = AT + 3, B = AT + 6, C = AT + 9, D = AT + 16;
  // Three GOSUBs fill the stack, so the ONGOSUB in C has a valid index but no room. It skips its
  // table, counts r2, and the three RETURNs unwind in order.
  start({op("GOSUB"), A, op("EXIT"), op("GOSUB"), B, op("RETURN"), op("GOSUB"), C, op("RETURN"), op("ONGOSUB"),
         effect_num(0), 1, D, op("RINC"), effect_reg(2), op("RETURN"), op("RINC"), effect_reg(5), op("RETURN")});
  scExecEffect();
  EXPECT_EQ(slot().registers[5], 0) << "no fourth level";
  EXPECT_EQ(slot().registers[2], 1);
  EXPECT_EQ(slot().tasks[0].flags, 0) << "the returns come back to the EXIT";
}

TEST_F(ScriptTest, ObjeveForksTasksAndAbortEndsOneOrAll) {
  // Task 0: OBJEVE 9, F; OBJEVE 4, G; WAITCNT 1; ABORT 2; WAITEVE 1; RINC r1; EXIT
  // F: RINC r2; WAITCNT 3; ABORT -1; RINC r4     G: RINC r3; WAITCNT 1; RINC r3; PAUSE
  const u16 F = AT + 14, G = AT + 22;
  // Frame 1: task 0 forks tasks 1 and 2, which run at once, and waits. Frame 2: it resumes first
  // and ends task 2 before that task's second RINC r3, then waits for task 1. Frame 4: task 1's
  // wait of 3 is over and its ABORT -1 ends task 0 along with itself, so neither r1 nor r4 is
  // counted.
  const std::vector<u16> code = {op("OBJEVE"), effect_num(9), F, op("OBJEVE"), effect_num(4), G, op("WAITCNT"),
                                 effect_num(1), op("ABORT"), effect_num(2), op("WAITEVE"), effect_num(1), op("RINC"),
                                 effect_reg(1), op("RINC"), effect_reg(2), op("WAITCNT"), effect_num(3), op("ABORT"),
                                 effect_num(-1), op("RINC"), effect_reg(4), op("RINC"), effect_reg(3), op("WAITCNT"),
                                 effect_num(1), op("RINC"), effect_reg(3), op("PAUSE")};
  ASSERT_EQ(code.size(), 29u);
  load(zt::effect_battle_script(code));
  EffectRequest r = zt_effect::request_of(EFT);
  r.reaction = 0x21;
  ASSERT_EQ(scCreateScript(&r), 0);
  scExecEffect();
  const sScriptTask *t = slot().tasks;
  EXPECT_TRUE(t[1].flags & SC_TASK_LIVE);
  EXPECT_TRUE(t[2].flags & SC_TASK_LIVE);
  // For a fork the effect field holds the first operand of OBJEVE.
  EXPECT_EQ(t[1].effect, 9);
  EXPECT_EQ(t[2].effect, 4);
  EXPECT_EQ(t[1].request.reaction, 0x21) << "the fork carries the request";
  EXPECT_EQ(slot().registers[2], 1) << "a fork later in the slot runs in the same frame";
  EXPECT_EQ(slot().registers[3], 1);
  scExecEffect();
  EXPECT_EQ(t[2].flags, 0) << "ABORT 2 ends task 2 before it resumes";
  EXPECT_EQ(slot().registers[3], 1);
  EXPECT_TRUE(t[0].flags & SC_TASK_WAITING) << "task 0 waits for task 1";
  for (int f = 0; f < 3; ++f) scExecEffect();
  EXPECT_EQ(slot().registers[4], 0) << "ABORT -1 ends the task that runs it";
  EXPECT_EQ(slot().registers[1], 0) << "and the task waiting for it";
  for (int i = 0; i < SC_TASKS; ++i) EXPECT_EQ(t[i].flags, 0) << i;
  EXPECT_EQ(slot().liveCount, 0);
  scExecEffect();
  EXPECT_EQ(slot().code, nullptr);
}

// The name is packed two characters to a word, low byte first, and the zero high byte of '1' ends
// it. Both tasks run the same code, but only one MMvPlay call is logged. Each task then counts r1
// once, which makes 2.
TEST_F(ScriptTest, MoviePlaysFromTaskZeroOnly) {
  // MOVIE "op1"; WAITMOVIE; RINC r1; EXIT
  const std::vector<u16> code = {op("MOVIE"), 'o' | 'p' << 8, '1', op("WAITMOVIE"), op("RINC"), effect_reg(1),
                                 op("EXIT")};
  load(zt::effect_battle_script(code));
  EffectRequest r = zt_effect::request_of(EFT);
  ASSERT_EQ(scCreateScript(&r), 0);
  ASSERT_EQ(scCreateScript(&r), 1);
  field_calls_clear_for_tests();
  scExecEffect();
  const std::string calls = field_calls_for_tests();
  EXPECT_EQ(zt::occurrences(calls, "MMvPlay("), 1u) << calls;
  EXPECT_NE(calls.find("MMvPlay(data\\tavrosi\\movie\\op1)"), std::string::npos) << calls;
  EXPECT_EQ(slot().registers[1], 0) << "WAITMOVIE waits at least until the next frame";
  scExecEffect();
  EXPECT_EQ(slot().registers[1], 2) << "no movie plays: both tasks go on";
  EXPECT_EQ(zt::occurrences(field_calls_for_tests(), "MMvPlay("), 1u);
}

// The live effect objects' first offsets (x), in pool order.
std::string live_missiles() {
  std::string s;
  for (const MEfObj &o : mefObjBuff)
    if (o.flags & MEFOBJ_ALIVE) s += std::to_string((int)o.params.srcOffset.x) + " ";
  return s;
}

TEST_F(ScriptTest, MissileItemsLaunchByFrameAndTheWaitEndsAfterTheLast) {
  // The pool is global, and objects left alive in it would show up in live_missiles().
  MEfObjInit();
  zt::EffectScriptData d = zt::effect_battle_script({});
  // Head: a straight smoke missile, then eleven words; items at frames 0
  // and 2 (offsets 1 and 2 along x), the end.
  std::vector<u16> table = {MEF_MSP00, 0, 0, 529, 0, 0, 0, 0, 0, 0, 0, 0};
  // An item is six words: its frame, a source code, three offsets in hundredths and an angle.
  // Frame 0 gives x 100, or 1.0, and frame 2 gives 200, or 2.0.
  for (u16 frame : {0, 2}) table.insert(table.end(), {frame, 0, (u16)(100 + 50 * frame), 0, 0, 0});
  table.insert(table.end(), {1024, 0, 0, 0, 0, 0});
  const u16 missile = d.add(table);
  d.words[zt::EFFECT_ENTRY_AT] = (u16)d.words.size();
  d.add({op("MISSILE3"), effect_num(3), missile, op("WAITMISSILE"), op("RINC"), effect_reg(1), op("EXIT")});
  load(d);
  EffectRequest r = zt_effect::request_of(EFT);
  ASSERT_EQ(scCreateScript(&r), 0);
  ASSERT_EQ(scCreateScript(&r), 1);
  std::vector<std::string> frames;
  for (int f = 0; f < 8; ++f) {
    {
      zt::StdoutCapture out;  // the missiles have no actors to leave from
      scExecEffect();
    }
    frames.push_back(live_missiles() + "r1=" + std::to_string(slot().registers[1]));
  }
  // Task 0 from frame 0; task 1 three frames later. The objects live on
  // (nothing runs their passes here).
  const std::vector<std::string> want = {"1 r1=0",       "1 r1=0",       "1 2 r1=0",     "1 2 1 r1=1",
                                         "1 2 1 r1=1",   "1 2 1 2 r1=1", "1 2 1 2 r1=2", "1 2 1 2 r1=2"};
  // Task 0 launches in frames 0 and 2 and passes WAITMISSILE in frame 3, one frame after its last
  // item. Task 1 does the same three frames later: launches in 3 and 5, on in 6.
  EXPECT_EQ(frames, want);
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(EFT, &set, &category);
  EXPECT_EQ(_scMslCate, category);
  MEfObjInit();
}

// One item's parameters as the missile command fills them.
TEST_F(ScriptTest, AMissileItemFillsTheEffectObjectsParameters) {
  struct Case {
    const char *what;
    u16 to, from;
    s16 actorKind;
    s32 tgtPoint, srcPoint;
    bool fromActor;  // the acting actor instead of the weapon actor
  };
  // In the expected points 0 to 7 are weapon points and null n is n + 8: 0x203 is null 2, so 10,
  // and the damage nulls 15 and 14 give 23 and 22. Source words are signed, so 0xFFFE arrives as
  // -2. Of these source codes, 0x101 alone makes the acting actor the launching one.
  static const Case cases[] = {
      {"the damage null of a party member's target", 529, 3, 0, 23, 3, false},
      {"the damage null of an enemy's target", 529, 3, 2, 22, 3, false},
      {"a null of the target; a null of the weapon", 0x203, 0x402, 0, 10, 10, false},
      {"a first-actor null; a point of the acting actor", 0x105, 0x101, 0, 12, 8, true},
      {"a weapon point of the target", 0x406, 0, 0, 6, 0, false},
      {"anything else is the enemies' damage null", 77, 1, 0, 22, 1, false},
      {"the root at 1.5 of the weapon actor", 529, 0xFFFE, 0, 23, -2, false},
  };
  // Three distinct made-up addresses, compared by value to show which role ended up in which
  // parameter.
  static sActor *const ACTOR = (sActor *)0x1000, *const TARGET = (sActor *)0x2000, *const WEAPON = (sActor *)0x3000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the slots and the pool for each case, since the checks below read entry 0 of
    // mefObjBuff.
    scInitScript();
    MEfObjInit();
    zt::EffectScriptData d = zt::effect_battle_script({});
    std::vector<u16> table = {MEF_MSP00, 0, 0, c.to, 0, 0, 0, 0, 0, 0, 0, 0};
    // The offsets are hundredths: 150, -25 and 300 become 1.5, -0.25 and 3.0. After the twelve
    // words of the head, 300 and 45 are words 16 and 17, so they turn up both as z and angle and
    // in script[].
    table.insert(table.end(), {0, c.from, 150, (u16)-25, 300, 45});
    table.insert(table.end(), {1024, 0, 0, 0, 0, 0});
    const u16 missile = d.add(table);
    d.words[zt::EFFECT_ENTRY_AT] = (u16)d.words.size();
    d.add({op("MISSILE"), missile, op("WAITMISSILE"), op("EXIT")});
    load(d);
    EffectRequest r = zt_effect::request_of(EFT);
    r.actor = ACTOR, r.target = TARGET, r.weapon = WEAPON;
    r.actorKind = c.actorKind;
    ASSERT_EQ(scCreateScript(&r), 0);
    {
      zt::StdoutCapture out;  // the fixture's actors are no actor records
      scExecEffect();
    }
    const MEfParams &p = mefObjBuff[0].params;
    ASSERT_TRUE(mefObjBuff[0].flags & MEFOBJ_ALIVE);
    EXPECT_EQ(p.type, MEF_MSP00);
    EXPECT_EQ(p.actor, ACTOR);
    EXPECT_EQ(p.target, TARGET);
    EXPECT_EQ(p.weapon, c.fromActor ? ACTOR : WEAPON);
    EXPECT_EQ(p.tgtPoint, c.tgtPoint);
    EXPECT_EQ(p.srcPoint, c.srcPoint);
    EXPECT_FLOAT_EQ(p.srcOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(p.srcOffset.y, -0.25f);
    EXPECT_FLOAT_EQ(p.srcOffset.z, 3.0f);
    EXPECT_EQ(p.srcOffset.w, 1.0f);
    EXPECT_EQ(p.angle, 45);
    EXPECT_EQ(p.script[0], 300) << "words 16 and 17 of the table";
    EXPECT_EQ(p.script[1], 45);
    EXPECT_EQ(p.model, nullptr) << "no image item named";
    EXPECT_EQ(p.tex0[0], 0u);
    scDestroyScriptAll();
  }
  MEfObjInit();
}

TEST_F(ScriptTest, ScheduleTableLookups) {
  // Entries are word offsets from base. Both 0 and 0xFFFF stand for no entry and give null, so the
  // caller has to check before reading.
  const u16 table[] = {0, 3, 0xFFFF};
  const u16 base[4] = {};
  EXPECT_EQ(scGetImmAdrImmIdx2(base, table, 0), nullptr);
  EXPECT_EQ(scGetImmAdrImmIdx2(base, table, 1), base + 3);
  EXPECT_EQ(scGetImmAdrImmIdx2(base, table, 2), nullptr);
  // Here 0 means no address: 0xFFFF and -1 both map to it, and other offsets such as 12 pass
  // unchanged.
  EXPECT_EQ(scOfsToAdr(0xFFFF), 0);
  EXPECT_EQ(scOfsToAdr(-1), 0);
  EXPECT_EQ(scOfsToAdr(12), 12);
}

}  // namespace

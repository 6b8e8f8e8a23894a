// The think interpreter on scripts assembled by the fixture: operands,
// processes and their slots, flow, arithmetic, the stacks, the decisions
// queued for the battle, attack tables, unit queries, waits, bounds and the
// instruction cap; camera events; the message window.
#include "game1/battle/think.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/calc.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/mcam.h"
#include "game1/battle/think_internal.h"
#include "game1/battle/unit_cmd.h"
#include "game1/battle/unit_rig.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/menu/battle_win.h"
#include "game1/menu/print_fixture.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/think_asm.h"

namespace {

using zt::L;
using zt::R;
using zt::RI;
using zt::T;
using zt::W;
using zt_calc::CalcUnit;

// ETHER is a row of the ether table, and that row names technique ETHER_TECH. A queued ether
// command therefore carries both numbers: 9 as its value and 3 as its parameter.
constexpr s32 TECH = 5, TECH2 = 6, ETHER = 3, ETHER_TECH = 9;

// A copy of one command entry that stays readable after the entry is popped. The third word is
// kept as a pointer because most of the tests compare it with a unit, but a unit change stores the
// new kind there, so that test casts it back to a number.
struct Queued {
  sObjWork *unit;
  s32 cmd, value;
  sObjWork *target;
  s32 param;
};

// The think context's register n as scripts read it.
s32 reg(int n) { return thinkValSet((u16)think_machine().thinkCtx.reg[n]); }

// Loads the assembled think file and starts a battle's interpreter.
void load_think(const zt::ThinkAsm &a) {
  // The copy takes THINK_BUF_BYTES whatever the script's length, so the assembled file has to be
  // at least that long. thinkInit comes after it because it reads the chosen set and its map word
  // out of the buffer.
  const std::string f = a.bytes();
  memcpy(dataThinkAdrGet(), f.data(), THINK_BUF_BYTES);
  thinkInit();
}

// The command list's entries, taken out of it.
std::vector<Queued> take_queue() {
  std::vector<Queued> q;
  // Each pass reads the entry at the head before popping it, since the head index moves with the
  // pop. The list is empty afterwards, so a second call returns just what was queued in between.
  while (fifoNumGet(&fifoCmd) > 0) {
    const sCmdList &e = cmdList[fifoStGet(&fifoCmd)];
    // The word goes through u32 before it is widened to a pointer. Otherwise an address with its
    // top bit set would be sign-extended on a 64-bit host and match no unit.
    q.push_back({e.unit, e.cmd[0], e.cmd[1], (sObjWork *)(uintptr_t)(u32)e.cmd[2], e.cmd[3]});
    fifoPop(&fifoCmd);
  }
  return q;
}

std::vector<s32> cmds(const std::vector<Queued> &q) {
  std::vector<s32> v;
  for (const Queued &e : q) v.push_back(e.cmd);
  return v;
}

// The fixture most tests share. SetUp builds the tables and four units, attack() or script() loads
// a small file and starts a process, and run() or thinkProcessExec() steps it frame by frame.
// Results are read back with reg(), take_queue() and the captured output. Registers outlive the
// process that wrote them, so they can be checked after EXIT, but they can also carry over into a
// later script.
class Think : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    // Two techniques against the other side at any reach, one ether.
    d.set(zt::BAT_TEC, TECH, 0, 0x82, 1);
    // The value 0x82 in field 0 is what TECPARA_GET reads back as TGTINFO in the unit query test,
    // so changing it here changes that expectation too.
    d.set(zt::BAT_TEC, TECH2, 0, 0x82, 1);
    d.set(zt::BAT_TEC, ETHER_TECH, 0, 0x82, 1);
    d.set(zt::BAT_ETH, ETHER, 6, ETHER_TECH, 2);
    load();
    battle_ctrl_init();
    // The set number, camera flag, random seed and pad mode are global, so they are put to known
    // values for each test. Set 0 is the first one think_sets writes; the camera stays off until a
    // test turns it on.
    monsSetNoSet(0);
    cameraFlagSet(0);
    zglRandSeedInit();
    dataVPadModeSet(0);
    // Party units 0 and 1, the foe in slot 3, another in slot 4.
    party[0].make(1, false, 1, 100);
    // HP values differ on purpose: 100 and 40 let the tests tell HP from percentage. At 40 of 100
    // and 30 of 40, unit 0 has more HP but the lower share.
    party[1].make(2, false, 2, 40);
    foe[0].make(40, true, 1, 200);
    foe[1].make(41, true, 2, 50);
    for (CalcUnit *c : {&party[0], &party[1], &foe[0], &foe[1]}) place(*c);
    // Slot 1 of the normal attacks and slot 0 of the ethers stay empty. The THINKSET error cases
    // and the attack table's expected entries for slots 0 and 2 depend on those gaps.
    foe[0].para.normal[0] = TECH;
    foe[0].para.normal[2] = TECH2;
    foe[0].para.ether[1] = ETHER;
    foe[0].work.flags |= UNIT_F_THINK;
  }
  // The interpreter is reset first, while the units and tables its processes may refer to still
  // exist.
  void TearDown() override {
    thinkSysInit();
    CalcRig::TearDown();
  }
  // Assembles `body` at 0x1000 in a think file whose set 0 has the foe,
  // loads it and starts the script there as the foe's attack script.
  template <class F>
  void attack(F body) {
    // The entry's fields are the unit's kind, its position, its attack label and its damage label;
    // an empty label means no such script. The code is placed at 0x1000, the address the start
    // line prints, away from the sets at the head of the file.
    zt::ThinkAsm a;
    zt::think_sets(a, {{{{40, 1, "atk", ""}}}});
    a.at(0x1000).label("atk");
    body(a);
    load_think(a);
    // The unit's set entry is looked up after loading because it lives in the buffer load_think
    // has just filled. thinkUnitAtkExec starts the process, whose instructions run at the next
    // thinkProcessExec.
    foe[0].para.monsSet = thinkMonsTblGet(0);
    thinkUnitAtkExec(foe[0].u());
  }
  // Assembles and loads a file whose script at 0x1000 starts as a process.
  template <class F>
  void script(F body) {
    // The foe's entry names no scripts here, so the process started by thinkExec is the one that
    // runs. It belongs to no unit, and a script that needs one sets R16 itself.
    zt::ThinkAsm a;
    zt::think_sets(a, {{{{40, 1, "", ""}}}});
    a.at(0x1000).label("s");
    body(a);
    load_think(a);
    thinkExec(0x1000);
  }
  // Frames of the interpreter until no think process is left (at most n).
  s32 run(s32 n = 100) {
    // The check comes before each step, so a script that ends in its first frame gives 1 and no
    // process at all gives 0. A result of n can mean that the script was still running, so callers
    // that care compare the count.
    s32 f = 0;
    while (f < n && !thinkExecChk()) thinkProcessExec(), ++f;
    return f;
  }
  // party[0] and party[1] are units 0 and 1, foe[0] and foe[1] are units 3 and 4. Unit 2 and the
  // numbers from 5 on stay empty and serve as missing units.
  CalcUnit party[2], foe[2];
};

// A value keeps its low fifteen bits, and bit 14 is the sign. Storing 16384 (0x4000) therefore
// reads as -16384, while 0x12345 loses its upper bits and reads as 0x2345.
TEST(ThinkOperands, ValuesAreFifteenBitsAndIndexesPast63AreRefused) {
  sThinkContext ctx{};
  // A local context stands in for the machine's, so operands can be tested without loading a
  // script. It has to be unset before the function returns, or the interpreter would keep a
  // pointer into a dead stack frame.
  thinkContextSet(&ctx);
  const struct {
    s32 stored, read;
  } regs[] = {{-1, -1}, {16384, -16384}, {16383, 16383}, {-16384, -16384}, {0x12345, 0x2345}};
  for (const auto &c : regs) {
    // Bit 15 marks the word as a register operand and the low bits hold its index, so 0x8005 is
    // R5.
    thinkRegSet(0x8000 | 5, c.stored);
    EXPECT_EQ(thinkRegGet(0x8000 | 5), c.read) << c.stored;
  }
  const struct {
    u32 word;
    s32 value;
  } imm[] = {{0x4000, -16384}, {0x3FFF, 16383}, {0x7FFF, -1}, {0, 0}, {0x0005, 5}};
  for (const auto &c : imm) EXPECT_EQ(thinkValSet(c.word), c.value) << c.word;
  zt::StdoutCapture out;
  // A known call depth is planted in the context so that a write running past the last register
  // would show up in the stack fields.
  ctx.retNum = 3;
  // Index 64 is the first past R63. The refused word is logged in decimal: 0x8040 is 32832, once
  // for the write and once for the read, which gives 0.
  thinkRegSet(0x8000 | 64, 7);
  EXPECT_EQ(thinkRegGet(0x8000 | 64), 0);
  EXPECT_EQ(ctx.ret[0], 0) << "no write into the stacks";
  EXPECT_EQ(ctx.retNum, 3);
  // An operand that has to be a register is refused when bit 15 is clear, so 0x0010 is reported as
  // 16 while 0x8010 passes without a line.
  EXPECT_EQ(regChk(0x0010), 0);
  EXPECT_EQ(regChk(0x8010), 1);
  EXPECT_EQ(out.take(), "** reg err 32832\n** reg err 32832\n** reg err 16\n");
  thinkContextSet(nullptr);
}

// A map word of 0 leaves the arena chosen earlier, so sets 0, 2 and -3 keep 9, while set 1
// replaces it with 5. Set 2 equals the number of sets and is already out of range.
TEST_F(Think, TheSetsMapWordChoosesTheArenaAndASetPastTheTableIsSetZero) {
  const struct {
    s32 set, fought, arena;  // set 1's map word is 5, set 0's 0
  } cases[] = {{0, 0, 9}, {1, 1, 5}, {2, 0, 9}, {-3, 0, 9}};
  for (const auto &c : cases) {
    zt::ThinkAsm a;
    zt::think_sets(a, {{{{40, 1, "", ""}}, 0, "", "", ""}, {{{41, 1, "", ""}}, 5, "", "", ""}});
    mapNoSet(9);
    // An out-of-range number is accepted here and replaced during loading, which is why the
    // capture begins after this call and spans load_think.
    monsSetNoSet(c.set);
    zt::StdoutCapture out;
    load_think(a);
    const std::string text = out.take();
    EXPECT_EQ(monsSetNoGet(), c.fought) << c.set;
    EXPECT_EQ(mapNoGet(), c.arena) << c.set;
    EXPECT_EQ(text.find("** monsSet: over") != std::string::npos, c.set != c.fought) << text;
    EXPECT_EQ(thinkMonsTblGet(monsSetNoGet())[0].unit.id, c.fought ? 41 : 40);
  }
}

TEST_F(Think, OperandsInAScriptImmediateRegisterAndIndirect) {
  // R1 holds 16383 and is copied to R2, whose increment crosses the sign bit. R3 holds the byte
  // offset of the word after EXIT, so RI(3) addresses that word rather than R3 itself.
  script([](zt::ThinkAsm &a) {
    a.op("RSET", {R(0), W(0x4000)})
        .op("RSET", {R(1), W(0x3FFF)})
        .op("RSET", {R(2), R(1)})
        .op("RINC", {R(2)})  // 16384 stored: reads -16384
        .op("RSET", {R(3), L("cell")})
        .op("RSET", {RI(3), -1})  // the data word at R3's offset
        .op("RSET", {R(4), RI(3)})
        .op("EXIT")
        .label("cell")
        .data({0});
  });
  run();
  EXPECT_EQ(reg(0), -16384);
  EXPECT_EQ(reg(1), 16383);
  EXPECT_EQ(reg(2), -16384);
  EXPECT_EQ(reg(4), -1);
  u16 cell;
  memcpy(&cell, dataThinkAdrGet() + reg(3), 2);
  // Writing -1 through the indirect register leaves 0x7FFF in the buffer. Bit 15, the register
  // mark in an operand, stays clear.
  EXPECT_EQ(cell, 0x7FFF) << "stored as 15 bits";
}

TEST_F(Think, ThreeThinksetsQueueThreeCommandsAndExitEndsInTheSameFrame) {
  // R17 selects the kind of action: 4 guards, 7 plays a motion, 1 attacks. THINKSET2 queues its
  // action and lets the script go on choosing; THINKSET queues its action and then the end
  // command.
  attack([](zt::ThinkAsm &a) {
    a.op("RSET", {R(17), 4})
        .op("THINKSET2")
        .op("RSET", {R(17), 7})
        .op("RSET", {R(18), 3})
        .op("THINKSET2")
        .op("RSET", {R(17), 1})
        .op("RSET", {R(18), 2})
        .op("RSET", {R(19), 1})
        .op("THINKSET")
        .op("EXIT");
  });
  thinkProcessExec();
  EXPECT_EQ(thinkExecChk(), 1) << "EXIT ended the process in its first frame";
  std::vector<Queued> q = take_queue();
  std::vector<s32> main;
  for (const Queued &e : q) {
    EXPECT_EQ(e.unit, foe[0].u());
    // Movement and turning commands may be queued around an action, so the comparison keeps the
    // four commands under test and their order.
    if (e.cmd == UNIT_CMD_GUARD || e.cmd == UNIT_CMD_MOT || e.cmd == UNIT_CMD_ATK || e.cmd == UNIT_CMD_END)
      main.push_back(e.cmd);
  }
  EXPECT_EQ(main, (std::vector<s32>{UNIT_CMD_GUARD, UNIT_CMD_MOT, UNIT_CMD_ATK, UNIT_CMD_END}));
}

TEST_F(Think, ThinksetKindsQueueTheirCommands) {
  // Each case loads R17 with the kind, R18 with the slot and R19 with the target. Attack slot 2
  // holds TECH2, so {1, 2, 0} queues technique 6 at unit 0, and a move of 12 is queued as -12.
  // Target 7 has no unit: it is reported and the attack goes to unit 0. A move of 9 queues nothing
  // and reports nothing.
  const struct {
    s32 kind, slot, target;
    std::vector<s32> cmd;  // the main command, its value, target slot (-1 none), parameter
    const char *line;
  } cases[] = {
      {1, 0, 1, {UNIT_CMD_ATK, TECH, 1, -1}, ""},
      {1, 2, 0, {UNIT_CMD_ATK, TECH2, 0, -1}, ""},
      {1, 1, 0, {}, "** ThinkSet: err -> norm 1\n"},
      {1, 9, 0, {}, "** ThinkSet: err -> norm 9\n"},
      {1, 0, 7, {UNIT_CMD_ATK, TECH, 0, -1}, "** THINKSET: err -> tgt 7\n"},
      {2, 1, 0, {UNIT_CMD_ETHER, ETHER_TECH, 0, ETHER}, ""},
      {2, 0, 0, {}, "** ThinkSet: err -> ether 0\n"},
      {3, 4, 1, {UNIT_CMD_ITEM, 0, 1, 4}, ""},
      {4, 0, 0, {UNIT_CMD_GUARD, 0, -1, 0}, ""},
      {6, 12, 0, {UNIT_CMD_MOVE, -12, -1, 0}, ""},
      {6, 9, 0, {}, ""},
      {7, 3, 0, {UNIT_CMD_MOT, 3, -1, 0}, ""},
      {8, 0, 0, {UNIT_CMD_ESCAPE, 0, -1, 0}, ""},
      {9, 0, 0, {}, "** THINKSET: err -> cmd 9\n"},
      {0, 0, 0, {}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.slot << "/" << c.target);
    // The command list is emptied for each case, so commands of the case before cannot count
    // towards this one.
    battle_ctrl_init();
    attack([&](zt::ThinkAsm &a) {
      a.op("RSET", {R(17), c.kind}).op("RSET", {R(18), c.slot}).op("RSET", {R(19), c.target}).op("THINKSET").op("EXIT");
    });
    // An earlier case may have left the unit marked as having moved or acted. Clearing both flags
    // gives each choice the state of a fresh turn.
    foe[0].work.flags &= ~(u32)(UNIT_F_MOVED | UNIT_F_ACTED);
    zt::StdoutCapture out;
    thinkProcessExec();
    const std::string text = out.take();
    if (*c.line)
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("err"), std::string::npos) << text;
    std::vector<Queued> q = take_queue();
    // back() on an empty vector is undefined, so the test stops here if nothing was queued. Even a
    // refused choice has to queue the end command, or the unit's turn would not finish.
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().cmd, UNIT_CMD_END) << "THINKSET ends the choice";
    std::vector<Queued> main;
    // Approach and turn commands depend on where the units stand, so they are set aside and the
    // main action alone is compared.
    for (const Queued &e : q)
      if (e.cmd != UNIT_CMD_END && e.cmd != UNIT_CMD_TGTSET && e.cmd != UNIT_CMD_MOVECHA && e.cmd != UNIT_CMD_MOVEPOS &&
          e.cmd != UNIT_CMD_TURNPOS && e.cmd != UNIT_CMD_TURNCHA && e.cmd != UNIT_CMD_TURNCENTER)
        main.push_back(e);
    if (c.cmd.empty()) {
      EXPECT_TRUE(main.empty());
      continue;
    }
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].cmd, c.cmd[0]);
    EXPECT_EQ(main[0].value, c.cmd[1]);
    // A target of -1 in the table stands for a null pointer, as the guard, move, motion and escape
    // commands have no target.
    EXPECT_EQ(main[0].target, c.cmd[2] < 0 ? nullptr : unitPtrGet(c.cmd[2]));
    EXPECT_EQ(main[0].param, c.cmd[3]);
  }
  // A unit that lost its ethers queues none.
  battle_ctrl_init();
  // This status bit makes the interpreter treat the unit's ethers as lost. Slot 1 still holds a
  // valid ether, so the refusal comes from the status and not from an empty slot.
  foe[0].para.ST[1] = 0x1000;
  attack([](zt::ThinkAsm &a) { a.op("RSET", {R(17), 2}).op("RSET", {R(18), 1}).op("THINKSET").op("EXIT"); });
  zt::StdoutCapture out;
  thinkProcessExec();
  EXPECT_NE(out.take().find("** ThinkSet: ether LOST 1\n"), std::string::npos);
  EXPECT_EQ(cmds(take_queue()), std::vector<s32>{UNIT_CMD_END});
}

TEST_F(Think, TheAttackScriptStartsWithItsRegistersAndItsLine) {
  zt::StdoutCapture out;
  // R16 is the unit's own number, and R17 to R19 start as an attack with slot 0 on unit 0, so a
  // script that runs THINKSET at once still has a full choice. R25 and R26 count the living units
  // of the party and of the enemies; the damage test shows R25 fall to 1 when a party unit is
  // dead.
  attack([](zt::ThinkAsm &a) {
    for (int r : {16, 17, 18, 19, 25, 26}) a.op("RPUT", {R(r)});
    a.op("EXIT");
  });
  thinkProcessExec();
  EXPECT_EQ(out.take(), "** think Atk (3) ** 1000\nR16 = 3\nR17 = 1\nR18 = 0\nR19 = 0\nR25 = 2\nR26 = 2\n");
  // Without an attack script the unit still ends its turn.
  battle_ctrl_init();
  foe[1].work.flags |= UNIT_F_THINK;
  thinkUnitAtkExec(foe[1].u());
  // The end command is queued by thinkUnitAtkExec itself, with no interpreter frame in between.
  // Without it a unit lacking a script would hold up the battle.
  EXPECT_EQ(cmds(take_queue()), std::vector<s32>{UNIT_CMD_END});
}

// Fifteen waiting processes and the spawner fill the sixteen slots, so the EVENT inside the
// spawner is the seventeenth request. It returns 0, which is no process number because slots count
// from 1.
TEST_F(Think, ASeventeenthProcessGetsSlotZeroAndNothingRuns) {
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  a.at(0x1000).label("wait").op("WAIT_CNT", {100}).op("EXIT");
  a.label("spawn").op("EVENT", {R(0), L("mark")}).op("EXIT");
  a.label("mark").op("RSET", {R(1), 1}).op("EXIT");
  load_think(a);
  // The spawner is started last and so takes slot 16. The waits of 100 frames keep the other slots
  // occupied while it runs.
  for (int i = 0; i < 15; ++i) thinkExec((s32)a.offset("wait"));
  thinkExec((s32)a.offset("spawn"));
  for (s32 n = 1; n <= 16; ++n) EXPECT_EQ(thinkProcessChk(n), 1) << n;
  zt::StdoutCapture out;
  thinkProcessExec();
  EXPECT_EQ(out.take(), "thinkProcessAdd: over\n");
  EXPECT_EQ(reg(0), 0);
  EXPECT_EQ(reg(1), 0) << "nothing ran";
  EXPECT_EQ(thinkProcessChk(16), 0) << "the spawner ended";
  // The spawner's EXIT has freed its slot, which leaves the fifteen waiting processes of kind 0.
  // Slot numbers 0 and 17 lie outside the range and read as not running.
  EXPECT_EQ(thinkProcessKindChk(0), 15);
  EXPECT_EQ(thinkProcessChk(0), 0);
  EXPECT_EQ(thinkProcessChk(17), 0);
}

// Slots are stepped in ascending order within a frame. The child takes slot 2, after its parent's
// slot 1, so it is reached in the same pass that created it.
TEST_F(Think, AnEventStartsInALaterSlotInTheSameFrameAndTakesTheRaisersKind) {
  script([](zt::ThinkAsm &a) {
    a.op("EVENT", {R(0), L("child")}).op("WAIT_EVENT", {R(0)}).op("RSET", {R(2), 1}).op("EXIT");
    a.label("child").op("RINC", {R(1)}).op("WAIT_CNT", {2}).op("EXIT");
  });
  thinkProcessExec();
  EXPECT_EQ(reg(0), 2);
  EXPECT_EQ(reg(1), 1) << "the child ran in the same frame";
  EXPECT_EQ(think_machine().processBuf[1].kind, 0);
  EXPECT_EQ(thinkProcessKindChk(0), 2);
  thinkProcessExec();
  EXPECT_EQ(reg(2), 0) << "the parent waits for the child";
  // The child's wait holds in frames 1 and 2, and it exits in frame 3. The parent sits in the
  // earlier slot and is stepped before it, still finds the child alive in frame 3 and goes on in
  // frame 4. Two frames were stepped by hand, so run() counts two more.
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(reg(2), 1);
}

TEST_F(Think, BranchesByTheirComparisonKinds) {
  // The kinds are 0 equal, 1 not equal, 2 greater, 3 greater or equal, 4 less and 5 less or equal.
  // The unknown kinds 6 and -1 fall through to the next instruction without ending the script.
  const struct {
    s32 v, kind, w;
    bool jumps;
  } cases[] = {
      {2, 0, 2, true},   {2, 0, 3, false}, {2, 1, 3, true},  {2, 1, 2, false}, {3, 2, 2, true},
      {2, 2, 2, false},  {2, 3, 2, true},  {1, 3, 2, false}, {-1, 4, 0, true}, {0, 4, 0, false},
      {0, 5, 0, true},   {1, 5, 0, false}, {2, 6, 2, false}, {1, 6, 2, false}, {2, -1, 2, false},
  };
  for (const auto &c : cases) {
    // Both paths write R0, 1 for falling through and 2 for the jump, so a value left by the case
    // before cannot pass for a result.
    script([&](zt::ThinkAsm &a) {
      a.op("BRA", {c.v, c.kind, c.w, L("j")}).op("RSET", {R(0), 1}).op("EXIT").label("j").op("RSET", {R(0), 2}).op("EXIT");
    });
    run();
    EXPECT_EQ(reg(0), c.jumps ? 2 : 1) << c.v << " " << c.kind << " " << c.w;
  }
}

TEST_F(Think, FlowTablesSubroutinesAndTheirStackErrors) {
  // The stack limits follow from the counts. R0 is raised before each GOSUB or RPUSH, so 17 means
  // sixteen calls fit and the next failed, and 33 means the value stack holds thirty-two. A failed
  // operation ends the process, which is why an R0 of 0 shows that the RSET after it did not run.
  // RPOP gives the last pushed value first: 4 into R0, 3 into R1, difference 1.
  const struct {
    const char *what;
    void (*body)(zt::ThinkAsm &);
    s32 r0;
    const char *line;
  } cases[] = {
      {"ONGO entry 1",
       [](zt::ThinkAsm &a) {
         // The operands are the index, the number of entries and then the labels. Index 1 picks
         // the second label, b, which sets 11.
         a.op("ONGO", {1, 2, L("a"), L("b")}).op("EXIT");
         a.label("a").op("RSET", {R(0), 10}).op("EXIT").label("b").op("RSET", {R(0), 11}).op("EXIT");
       },
       11, ""},
      {"ONGO v = n ends",
       [](zt::ThinkAsm &a) {
         // Indexes run from 0 to n - 1, so 2 with two entries is refused and the process ends
         // there instead of falling through to the RSET of 9.
         a.op("ONGO", {2, 2, L("a"), L("a")}).op("RSET", {R(0), 9}).op("EXIT").label("a").op("RSET", {R(0), 10}).op("EXIT");
       },
       0, "** ONGO err\n"},
      {"ONGOSUB comes back after its table",
       [](zt::ThinkAsm &a) {
         // The return address has to lie after the label table. Coming back right after the opcode
         // would run the table's words as code. The subroutine sets 5 and the RADD behind the
         // table makes it 105.
         a.op("ONGOSUB", {0, 2, L("a"), L("a")}).op("RADD", {R(0), 100}).op("EXIT");
         a.label("a").op("RSET", {R(0), 5}).op("RETURN");
       },
       105, ""},
      {"ONGOSUB -1",
       [](zt::ThinkAsm &a) { a.op("ONGOSUB", {-1, 1, L("a")}).label("a").op("RSET", {R(0), 1}).op("EXIT"); }, 0,
       "** ONGOSUB err\n"},
      {"GOSUB and RETURN",
       [](zt::ThinkAsm &a) {
         a.op("GOSUB", {L("a")}).op("RADD", {R(0), 1}).op("EXIT").label("a").op("RSET", {R(0), 7}).op("RETURN");
       },
       8, ""},
      {"RETURN without GOSUB", [](zt::ThinkAsm &a) { a.op("RETURN").op("RSET", {R(0), 1}).op("EXIT"); }, 0,
       "** RETURN stack err\n"},
      {"seventeen GOSUBs",
       [](zt::ThinkAsm &a) { a.label("x").op("RINC", {R(0)}).op("GOSUB", {L("x")}); }, 17, "** GOSUB stack err\n"},
      {"RPUSH and RPOP",
       [](zt::ThinkAsm &a) { a.op("RPUSH", {3}).op("RPUSH", {4}).op("RPOP", {R(0)}).op("RPOP", {R(1)}).op("RSUB", {R(0), R(1)}).op("EXIT"); },
       1, ""},
      {"RPOP of nothing", [](zt::ThinkAsm &a) { a.op("RPOP", {R(0)}).op("RSET", {R(0), 1}).op("EXIT"); }, 0,
       "** RPOP stack err\n"},
      {"thirty-three RPUSHes",
       [](zt::ThinkAsm &a) { a.label("x").op("RINC", {R(0)}).op("RPUSH", {1}).op("GO", {L("x")}); }, 33,
       "** RPUSH stack err\n"},
      {"an unassigned opcode", [](zt::ThinkAsm &a) { a.data({30}).op("RSET", {R(0), 1}); }, 0, "** cmd err 30\n"},
      {"an opcode past the table", [](zt::ThinkAsm &a) { a.data({99}); }, 0, "** cmd err 99\n"},
  };
  for (const auto &c : cases) {
    zt::StdoutCapture out;
    script(c.body);
    // One frame is enough for each of these, the failing ones included: an error ends the process
    // at once rather than leaving it waiting.
    EXPECT_EQ(run(), 1) << c.what;
    EXPECT_EQ(reg(0), c.r0) << c.what;
    const std::string text = out.take();
    if (*c.line)
      EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;
    else
      EXPECT_EQ(text.find("err"), std::string::npos) << c.what << "\n" << text;
    // Clearing the context removes R0 and the entries the overflow cases left on the stacks. The
    // cases that expect R0 to stay 0 would otherwise see older values.
    memset(&think_machine().thinkCtx, 0, sizeof(sThinkContext));
  }
}

TEST_F(Think, ArithmeticOnFifteenBitsWithZeroDivisorsLeavingTheRegister) {
  // Results wrap to fifteen bits: 300 times 100 is 30000, and less 32768 that reads as -2768.
  // Division and remainder truncate towards zero, so -7 by 2 is -3 and -7 modulo 3 is -1. A zero
  // divisor keeps the 7, while RRRND with a limit of 0 or below gives 0.
  const struct {
    const char *op;
    s32 r, v, want;
  } cases[] = {
      {"RADD", 5, 3, 8},       {"RSUB", 5, 7, -2},       {"RMUL", 300, 100, -2768},
      {"RDIV", 7, 2, 3},       {"RDIV", -7, 2, -3},      {"RDIV", 7, 0, 7},
      {"RMOD", -7, 3, -1},     {"RMOD", 7, 0, 7},        {"R_AND", 6, 3, 2},
      {"R_OR", 6, 3, 7},       {"R_XOR", 6, 3, 5},       {"RRRND", 9, 0, 0},
      {"RRRND", 9, -5, 0},     {"RINC", 16383, 0, -16384}, {"RDEC", -16384, 0, 16383},
      {"R_NOT", 0, 0, -1},     {"R_NEG", 5, 0, -5},
  };
  for (const auto &c : cases) {
    // These four instructions take a single operand. A second word would not be skipped but run as
    // the next opcode.
    const bool one = std::string(c.op) == "RINC" || std::string(c.op) == "RDEC" || std::string(c.op) == "R_NOT" ||
                     std::string(c.op) == "R_NEG";
    script([&](zt::ThinkAsm &a) {
      a.op("RSET", {R(0), c.r});
      if (one)
        a.op(c.op, {R(0)});
      else
        a.op(c.op, {R(0), c.v});
      a.op("EXIT");
    });
    run();
    EXPECT_EQ(reg(0), c.want) << c.op << " " << c.r << " " << c.v;
  }
  // RRRND n stays within 0..n.
  for (s32 i = 0; i < 50; ++i) {
    script([](zt::ThinkAsm &a) { a.op("RRRND", {R(0), 3}).op("EXIT"); });
    run();
    EXPECT_GE(reg(0), 0);
    EXPECT_LE(reg(0), 3);
  }
}

TEST_F(Think, AccessesOutsideTheBufferEndTheProcess) {
  // Table indexes count two-byte words, so the write at 16380 with index 2 aims at 16380 + 4 =
  // 16384, just past the largest positive operand. The last case jumps to 16380 and puts a text
  // there whose two bytes contain no terminating zero.
  const struct {
    const char *what;
    void (*body)(zt::ThinkAsm &);
  } cases[] = {
      {"a jump past the buffer",
       [](zt::ThinkAsm &a) { a.op("RSET", {R(1), 16383}).op("RINC", {R(1)}).op("GO", {R(1)}).op("RSET", {R(2), 1}); }},
      {"a jump to a negative offset", [](zt::ThinkAsm &a) { a.op("GO", {-2}); }},
      {"a table read past the buffer", [](zt::ThinkAsm &a) { a.op("TBLGET", {R(0), 16000, 1000}).op("RSET", {R(2), 1}); }},
      {"a table write past the buffer", [](zt::ThinkAsm &a) { a.op("TBLSET", {R(0), 16380, 2}).op("RSET", {R(2), 1}); }},
      {"an indirect register past the buffer",
       [](zt::ThinkAsm &a) { a.op("RSET", {R(1), -2}).op("RSET", {R(0), RI(1)}).op("RSET", {R(2), 1}); }},
      {"a text without its end", [](zt::ThinkAsm &a) { a.op("GO", {16380}); a.at(16380).data({26}).data({W(0x4141)}); }},
  };
  for (const auto &c : cases) {
    zt::StdoutCapture out;
    script(c.body);
    EXPECT_EQ(run(), 1) << c.what;
    // R2 is set right after the faulting instruction in most cases, so a 0 shows that the process
    // stopped at the fault and did not merely skip the access.
    EXPECT_EQ(reg(2), 0) << c.what << ": nothing after the fault";
    EXPECT_NE(out.take().find("** think adr err"), std::string::npos) << c.what;
    // An address that wrapped round instead of being refused could land at the start of the
    // buffer; the first byte shows that it did not.
    EXPECT_EQ(dataThinkAdrGet()[0], 0x10) << "the file's head as it was";
    memset(&think_machine().thinkCtx, 0, sizeof(sThinkContext));
  }
}

TEST_F(Think, AnEndlessLoopYieldsAfterTheCapAndGoesOnNextFrame) {
  // The loop is two instructions long, RINC and GO, so each frame raises R0 by half the cap. The
  // process keeps its slot and its place in the loop between frames.
  script([](zt::ThinkAsm &a) { a.label("x").op("RINC", {R(0)}).op("GO", {L("x")}); });
  zt::StderrCapture err;
  thinkProcessExec();
  EXPECT_EQ(reg(0), THINK_STEP_CAP / 2);
  EXPECT_EQ(thinkProcessChk(1), 1);
  thinkProcessExec();
  EXPECT_EQ(reg(0), THINK_STEP_CAP);
  const std::string log = err.take();
  size_t n = 0;
  // The search steps one character past each hit to count every occurrence. The cap was reached in
  // both frames, yet the warning is expected once, so a looping script does not flood the log.
  for (size_t at = 0; (at = log.find("without a wait", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 1u) << log;
}

TEST_F(Think, WaitsHoldTheirInstructionAndTheTracePrintsItOnce) {
  script([](zt::ThinkAsm &a) {
    a.op("CMDPUTON").op("WAIT_CNT", {3}).op("CMDPUTOFF").op("RSET", {R(0), 1}).op("WAIT_CNT", {0}).op("RSET", {R(0), 2}).op("EXIT");
  });
  zt::StdoutCapture out;
  std::vector<s32> seen;
  // WAIT_CNT 3 holds frames 1 to 3, so R0 becomes 1 in the fourth. The WAIT_CNT 0 after it still
  // gives up the rest of that frame, and the 2 follows in the fifth.
  for (int f = 0; f < 6; ++f) {
    thinkProcessExec();
    seen.push_back(reg(0));
  }
  EXPECT_EQ(seen, (std::vector<s32>{0, 0, 0, 1, 2, 2})) << "three frames, then one";
  const std::string text = out.take();
  // An instruction is printed after it has run. CMDPUTON therefore appears in its own trace, and
  // CMDPUTOFF, by then switched off, does not.
  EXPECT_EQ(text, "1000: CMDPUTON \n1002: WAIT_CNT \n") << "the wait once, when it ended";
}

// The trace prints each finished instruction once with its operands as
// the interpreter reads them, registers by name and values after the
// instruction; a waiting one when it ends; none once it is off.
TEST_F(Think, TheTracePrintsEachInstructionWithItsOperands) {
  // The offsets are collected in assembly order, so o[i] is the address of the i-th instruction.
  // Adding or removing an op() call shifts the numbers used in the expected list.
  std::vector<int> o;
  size_t tbl = 0, j = 0, s1 = 0;
  script([&](zt::ThinkAsm &a) {
    auto op = [&](const char *n, const std::vector<zt::ThinkArg> &args = {}) {
      o.push_back((int)a.here());
      a.op(n, args);
    };
    op("CMDPUTON");
    op("RSET", {R(0), 5});
    op("RINC", {R(0)});
    op("RADD", {R(0), 3});
    op("RSET", {R(17), R(0)});
    op("RSET", {R(1), L("tbl")});
    // This overwrites the table's first word, 11, with 4. The later TBLGET reads index 1 and still
    // finds 22.
    op("RSET", {RI(1), 4});
    // R0 has gone from 5 to 6 to 9 by now, so the comparison with 1 holds and instruction 8 is
    // jumped over; it has no line in the expected trace.
    op("BRA", {R(0), 2, 1, L("j")});
    op("RSET", {R(3), 99});
    a.label("j");
    op("RPUSH", {R(17)});
    op("RPOP", {R(2)});
    op("TBLGET", {R(4), L("tbl"), 1});
    op("ONGOSUB", {1, 2, L("s0"), L("s1")});
    op("WAIT_CNT", {2});
    op("CMDPUTOFF");
    op("RSET", {R(5), 1});
    op("EXIT");
    a.label("s0");
    op("EXIT");
    a.label("s1");
    op("RDEC", {R(2)});
    op("RETURN");
    a.label("tbl").data({11, 22});
    tbl = a.offset("tbl"), j = a.offset("j"), s1 = a.offset("s1");
  });
  zt::StdoutCapture out;
  EXPECT_LE(run(), 5);
  const std::string text = out.take();
  char buf[64];
  auto at = [&](int i, const char *rest) {
    snprintf(buf, sizeof buf, "%04X: %s\n", o[i], rest);
    return std::string(buf);
  };
  // The label addresses are known only after assembly, so these texts are built here. Each is
  // copied into its own string because at() formats into the same buffer, and passing the buffer
  // as its own argument would make source and destination overlap.
  snprintf(buf, sizeof buf, "RSET R01 %d", (int)tbl);
  const std::string set_tbl = buf;
  snprintf(buf, sizeof buf, "BRA 9 GT 1 -> %Xh", (unsigned)j);
  const std::string bra = buf;
  snprintf(buf, sizeof buf, "TBLGET R04 %d 1 -> 22", (int)tbl);
  const std::string tblget = buf;
  snprintf(buf, sizeof buf, "ONGOSUB 1 %Xh", (unsigned)s1);
  const std::string ongosub = buf;
  // The lines stand in the order of execution, not of addresses: instructions 18 and 19 of the
  // subroutine come before the wait, 13, that follows the call.
  const std::vector<std::string> want = {
      at(0, "CMDPUTON "),     at(1, "RSET R00 5"),     at(2, "RINC R00 -> 6"), at(3, "RADD R00 3 -> 9"),
      at(4, "RSET R17 9"),    at(5, set_tbl.c_str()),  at(6, "RSET @R01 4"),   at(7, bra.c_str()),
      at(9, "RPUSH 9"),       at(10, "RPOP R02 -> 9"), at(11, tblget.c_str()), at(12, ongosub.c_str()),
      at(18, "RDEC R02 -> 8"), at(19, "RETURN "),      at(13, "WAIT_CNT "),
  };
  std::vector<std::string> got;
  for (size_t a = 0, e; a < text.size(); a = e + 1) {
    e = text.find('\n', a);
    // A last line without a newline is cut at the end of the text, which also makes the loop
    // finish. Lines starting with "** " are the interpreter's own messages and not part of the
    // trace.
    if (e == std::string::npos) e = text.size() - 1;
    if (text.compare(a, 3, "** ") != 0) got.push_back(text.substr(a, e - a + 1));
  }
  // The sizes have to match before the loop below, which indexes got by the positions of want.
  ASSERT_EQ(got.size(), want.size()) << text;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
  EXPECT_EQ(reg(5), 1) << "ran on untraced";
}

TEST_F(Think, RegisterTextsNameTheOperandsRegister) {
  // Bit 15 makes the word a register and bit 14 with it makes the access indirect, shown by the @.
  // A plain number gives an empty text. 0x8040 and 0xBFFF carry indexes past 63 and give the error
  // text.
  const struct {
    u32 word;
    const char *text;
  } cases[] = {
      {0x0005, ""},        {0x8005, "R05"},    {0xC005, "@R05"},     {0x8010, "R16"},
      {0x801B, "R27"},     {0xC03F, "@R63"},   {0x8040, "R(ERR)"},   {0xBFFF, "R(ERR)"},
  };
  for (const auto &c : cases) EXPECT_STREQ(debugThinkRegName(c.word), c.text) << std::hex << c.word;
}

TEST_F(Think, AttackTablesListUsableTechniquesSortAndSearch) {
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  a.at(0x1000).label("s");
  // R16 names the attacker. ATKTBL fills the table with its usable slots against each possible
  // target and returns the number of entries.
  a.op("RSET", {R(16), 3}).op("ATKTBL", {R(0), L("t"), 6}).op("EXIT");
  // Unit 4 has been given no techniques, so the same request has to come back empty.
  a.label("empty").op("RSET", {R(16), 4}).op("ATKTBL", {R(0), L("t"), 6}).op("EXIT");
  a.label("sort").op("ATKTBL_SORT", {L("t"), 20}).op("EXIT");
  a.label("rev").op("ATKTBL_SORT_REV", {L("t"), 20}).op("EXIT");
  a.label("set").op("ATKSET", {L("t"), R(5)}).op("EXIT");
  // R16 and R18 get known values first, since the search uses registers while it runs the test
  // script: R16 holds the target of the entry being tested, and R24 set to 1 accepts it.
  a.label("search").op("RSET", {R(16), 3}).op("RSET", {R(18), 77}).op("ATKTBL_SEARCH", {R(0), L("t"), L("u"), L("test")});
  a.op("RPUT", {R(16)}).op("RPUT", {R(18)}).op("EXIT");
  // Accepts the targets below 50% HP.
  a.label("test").op("HP_PER_GET", {R(6), R(16)}).op("BRA", {R(6), 3, 50, L("no")}).op("RSET", {R(24), 1}).label("no").op("EXIT");
  // Each table is a count word followed by pairs of attack slot and target, with room for 48
  // pairs.
  a.label("t").space(1 + 2 * 48).label("u").space(1 + 2 * 48);
  load_think(a);
  auto table = [&](const char *l) {
    std::vector<s32> v;
    const u8 *t = dataThinkAdrGet() + a.offset(l);
    s16 n;
    memcpy(&n, t, 2);
    for (s32 i = 0; i < 2 * n; ++i) {
      s16 w;
      memcpy(&w, t + 2 + 2 * i, 2);
      v.push_back(w);
    }
    return v;
  };
  auto go = [&](const char *l) {
    thinkExec((s32)a.offset(l));
    run();
  };
  party[1].para.HP = 30;  // 75% of 40
  // Unit 0 now has the larger HP, 40 against 30, but the smaller percentage. The sort on field 20
  // puts it first by HP, and the search below 50% picks it by percentage.
  party[0].para.HP = 40;  // 40%
  go("s");
  EXPECT_EQ(reg(0), 4);
  EXPECT_EQ(table("t"), (std::vector<s32>{0, 0, 0, 1, 2, 0, 2, 1})) << "slots 0 and 2 against both party units";
  go("sort");  // by HP, largest first
  EXPECT_EQ(table("t"), (std::vector<s32>{0, 0, 2, 0, 0, 1, 2, 1})) << "equal values keep their order";
  go("rev");
  EXPECT_EQ(table("t"), (std::vector<s32>{0, 1, 2, 1, 0, 0, 2, 0}));
  // The register is set from outside; thinkExec does not clear registers, so the script finds the
  // 1. Entry 1 of the reversed table is {2, 1}, which ATKSET copies to R18 and R19.
  think_machine().thinkCtx.reg[5] = 1;
  go("set");
  EXPECT_EQ(reg(18), 2);
  EXPECT_EQ(reg(19), 1);
  {
    zt::StdoutCapture out;
    // The table has four entries, so index 4 is one too many. It is reported and entry 0, {0, 1},
    // is used instead.
    think_machine().thinkCtx.reg[5] = 4;
    go("set");
    EXPECT_EQ(out.take(), "** ATKSET OVER => 4/4\n");
  }
  EXPECT_EQ(reg(18), 0) << "entry 0";
  EXPECT_EQ(reg(19), 1);
  {
    zt::StdoutCapture out;
    go("search");
    EXPECT_EQ(out.take(), "R16 = 3\nR18 = 77\n") << "R16 and R18 given back";
  }
  EXPECT_EQ(reg(0), 2);
  EXPECT_EQ(table("u"), (std::vector<s32>{0, 0, 2, 0})) << "the 40% unit only";
  // One entry: the sorts change nothing.
  memset(dataThinkAdrGet() + a.offset("t"), 0, 8);
  // The words are a count of 1 and the pair {5, 1}. With a single entry there is no neighbour to
  // compare, and the pair has to survive both sorts.
  const s16 one[3] = {1, 5, 1};
  memcpy(dataThinkAdrGet() + a.offset("t"), one, sizeof one);
  go("sort");
  go("rev");
  EXPECT_EQ(table("t"), (std::vector<s32>{5, 1}));
  // No usable technique: an empty table.
  memset(dataThinkAdrGet() + a.offset("t"), 0x77, 8);
  // The table was filled with 0x77 bytes just before, so a count of 0 can only come from ATKTBL
  // writing it.
  go("empty");
  EXPECT_EQ(reg(0), 0);
  EXPECT_EQ(table("t"), std::vector<s32>{});
}

TEST_F(Think, UnitQueriesAndChangesAndUnitsThatAreNot) {
  // PARTYSIZE_GET for the enemy side is expected to give 3, the larger of the two classes and not
  // their sum of 5.
  foe[1].para.bodyClass = 3;
  foe[0].para.bodyClass = 2;
  party[0].work.flags |= UNIT_F_GUARD;
  script([](zt::ThinkAsm &a) {
    // Field 20 is HP and 7 is EVA, while 27 is no field and is logged. Unit 5 is empty: reading it
    // gives 0 and writing to it does nothing. The status bit 0x8 is set, read back and reset, so
    // R11 holds 8 and R12 holds 0.
    a.op("UNITPARA_GET", {R(0), 20, 1})      // HP of unit 1
        .op("RSET", {R(1), 77})
        .op("UNITPARA_SET", {R(1), 7, 0})    // EVA of unit 0
        .op("UNITPARA_GET", {R(2), 27, 0})   // no such field
        .op("UNITPARA_GET", {R(3), 20, 5})   // an empty slot
        .op("UNITPARA_SET", {R(1), 20, 5})
        .op("HP_PER_GET", {R(4), 1})
        .op("HP_PER_GET", {R(5), 6})
        .op("UNITTBL", {R(6), L("list"), 1})
        .op("PARTYSIZE_GET", {R(7), 1})
        .op("STATCHK", {R(8), W(UNIT_F_GUARD), 0})
        .op("STATCHK", {R(9), W(UNIT_F_GUARD), 1})
        .op("STAT_SET", {R(10), 0, 0x8, 1})
        .op("STAT_GET", {R(11), 0, 0xFF, 1})
        .op("STAT_RESET", {0, 0x8, 1})
        .op("STAT_GET", {R(12), 0, 0xFF, 1})
        .op("TECPARA_GET", {R(13), 0, TECH})
        .op("TECPARA_GET", {R(14), 10, TECH})
        .op("MONSSETNO_GET", {R(15)})
        .op("TBLGET", {R(20), L("list"), 0})
        .op("TBLGET", {R(21), L("list"), 1})
        .op("EXIT")
        .label("list")
        .space(8);
  });
  zt::StdoutCapture out;
  run();
  EXPECT_EQ(reg(0), 40);
  EXPECT_EQ(party[0].para.EVA, 77);
  EXPECT_EQ(reg(2), 0);
  EXPECT_EQ(reg(3), 0);
  EXPECT_EQ(reg(4), 100);
  EXPECT_EQ(reg(5), 0);
  EXPECT_EQ(reg(6), 2);
  EXPECT_EQ(reg(7), 3);
  EXPECT_EQ(reg(8), 1);
  EXPECT_EQ(reg(9), 0);
  EXPECT_EQ(reg(13), 0x82);  // TGTINFO
  EXPECT_EQ(reg(14), 0);
  EXPECT_EQ(reg(15), 0);
  const std::string text = out.take();
  EXPECT_NE(text.find("** UNIT PARA err -> 27\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** TEC PARA err -> 10\n"), std::string::npos) << text;
  EXPECT_EQ(reg(10), 1);
  EXPECT_EQ(reg(11), 8);
  EXPECT_EQ(reg(12), 0);
  EXPECT_EQ(reg(20), 3) << "the living enemies' numbers";
  EXPECT_EQ(reg(21), 4);
  // HPMAX 0 gives 0 percent.
  party[1].para.HPMAX = 0;
  // The percentage divides by HPMAX, so a maximum of 0 has to be caught before the division.
  script([](zt::ThinkAsm &a) { a.op("HP_PER_GET", {R(0), 1}).op("EXIT"); });
  run();
  EXPECT_EQ(reg(0), 0);
}

TEST_F(Think, MapColourAndTheVirtualPadForOneFrame) {
  script([](zt::ThinkAsm &a) {
    // The colours are hundredths and may exceed one: 200 gives 2.0.
    a.op("MAP_MULSET", {50, 100, 25, 200})
        .op("VPAD_ENEBLE")
        .op("VPAD_SET", {W(0x10)})
        .op("WAIT_CNT", {2})
        .op("VPAD_DISABLE")
        .op("EXIT");
  });
  thinkProcessExec();
  const ZglVector *m = mapMulGet();
  EXPECT_FLOAT_EQ(m->x, 0.5f);
  EXPECT_FLOAT_EQ(m->y, 1.0f);
  EXPECT_FLOAT_EQ(m->z, 0.25f);
  EXPECT_FLOAT_EQ(m->w, 2.0f);
  EXPECT_NE(dataPadRead(1), 0) << "pressed for this frame";
  thinkProcessExec();
  // The script is still inside its wait and the virtual pad still enabled, so the press goes away
  // because each interpreter frame clears it, not because of VPAD_DISABLE.
  EXPECT_EQ(dataPadRead(1), 0) << "cleared at the next frame";
  run();
  // The map colour is global and would otherwise stay changed for the tests that follow.
  mapInit();
}

TEST_F(Think, PrintAndMemdumpWriteTheirLines) {
  script([](zt::ThinkAsm &a) {
    a.op("PRINT", {T("Hello")}).op("RSET", {R(3), -5}).op("RPUT", {R(3)}).op("RSET", {R(4), L("d")}).op("RPUT", {RI(4)});
    // MEMDUMP counts words and prints eight to a line, so nine words need a second line whose
    // address is 16 bytes on, from 1024 to 1034 in hexadecimal.
    a.op("MEMDUMP", {L("d"), 9}).op("EXIT").label("d").data({1, 2, 3, 4, 5, 6, 7, 8, 9});
  });
  zt::StdoutCapture out;
  run();
  EXPECT_EQ(out.take(),
            "Hello\nR03 = -5\n@R04 = 1\n"
            "------------------ Mem Dump -----------------\n"
            "1024: 0001 0002 0003 0004 0005 0006 0007 0008 \n1034: 0009 \n"
            "---------------------------------------------\n");
}

TEST_F(Think, TheDamageScriptGetsTheAttackAndTheBattleWordsReadTheBattle) {
  zt::ThinkAsm a;
  // The fourth field of the entry is the damage script and the set's last label is the script run
  // at the end of a turn.
  zt::think_sets(a, {{{{40, 1, "", "dmg"}}, 0, "", "", "end"}});
  a.at(0x1000).label("dmg");
  for (int r : {16, 20, 21, 22, 23, 25, 26}) a.op("RPUT", {R(r)});
  a.op("CF_ENCOUNT_GET", {R(0)}).op("CF_EVENT_GET", {R(1)}).op("THINKNO_GET", {R(2)}).op("EXIT");
  a.label("end").op("RPUT", {R(16)}).op("EXIT");
  load_think(a);
  foe[0].para.monsSet = thinkMonsTblGet(0);
  cfEncountSet(0x23);
  cfEventSet(0x45);
  thinkNoSet(7);
  // A dead party unit makes the counts differ: R25 drops to 1 while R26 stays at 2 for the
  // enemies.
  party[1].para.HP = 0;
  party[1].work.flags |= UNIT_F_DEAD;
  // The first word is the attacker's address, which the script receives as the unit number 0 in
  // R20. The next three words arrive unchanged in R21 to R23.
  const s32 report[5] = {(s32)(uintptr_t)party[0].u(), 1, TECH, 2, 1};
  zt::StdoutCapture out;
  thinkUnitDmgExec(foe[0].u(), report);
  run();
  thinkTurnEndExec(party[0].u());
  run();
  EXPECT_EQ(out.take(),
            "** think Dmg (3) ** 1000\nR16 = 3\nR20 = 0\nR21 = 1\nR22 = 5\nR23 = 2\nR25 = 1\nR26 = 2\n"
            "** thinkTurnEnd ** 102A\nR16 = 0\n");
  EXPECT_EQ(reg(0), 0x23);
  EXPECT_EQ(reg(1), 0x45);
  EXPECT_EQ(reg(2), 7);
  cfEncountSet(0);
  cfEventSet(0);
}

TEST_F(Think, UnitChangeQueuesTheChangeAndBoostTakesTheCounterSlot) {
  script([](zt::ThinkAsm &a) {
    // UNIT_CHANGE and BOOST act on the unit in R16. Unit 4 exists, unit 6 does not, so the first
    // change returns 1 and the second returns 0. UNIT_CREATE gets positions 3 to 2, a range with
    // nothing in it, and returns -1.
    a.op("RSET", {R(16), 4})
        .op("UNIT_CHANGE", {R(0), 45})
        .op("RSET", {R(16), 6})
        .op("UNIT_CHANGE", {R(1), 45})
        .op("RSET", {R(16), 4})
        .op("BOOST")
        .op("UNIT_CREATE", {R(2), L("entry"), 3, 2})  // an empty range
        .op("EXIT")
        .label("entry")
        .data({40, 0, 0, 0});
  });
  zt::StdoutCapture out;
  run();
  const std::string text = out.take();
  EXPECT_NE(text.find("** COUNTER BOOST CHR=41\n"), std::string::npos) << text;
  EXPECT_EQ(reg(0), 1);
  EXPECT_EQ(reg(1), 0) << "no unit in slot 6";
  EXPECT_EQ(reg(2), -1);
  const std::vector<Queued> q = take_queue();
  // Two commands for four requests: the change of the missing unit and the creation in an empty
  // range queue nothing.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].unit, foe[1].u());
  EXPECT_EQ(q[0].cmd, UNIT_CMD_UNITCHANGE);
  EXPECT_EQ(q[0].value, 2) << "its position";
  EXPECT_EQ((s32)(uintptr_t)q[0].target, 45) << "the new kind in the command's second word";
  EXPECT_EQ(q[1].cmd, UNIT_CMD_BTST);
  EXPECT_EQ(actStockGet()->boost[0], foe[1].u());
  // The stock now points at a unit of this fixture, so it is cleared before that unit goes away.
  memset(actStockGet(), 0, sizeof(sActStock));
}

// Camera events: the current camera set's script for the event's kind.
TEST_F(Think, CameraEventsRunTheirSetsScriptOnlyWithTheCameraOn) {
  ASSERT_TRUE(zt::console_windows());  // the map's place in console memory
  zt::ThinkAsm cam(0x400);
  // The first set has scripts for event kinds 6 and 19, the second has its own for kind 6. The
  // last label is the script camInitExec starts.
  zt::camera_sets(cam, {{{6, "turn"}, {19, "dead"}}, {{6, "other"}}}, "init");
  cam.at(0x100).label("init").op("RSET", {R(40), 1}).op("EXIT");
  cam.label("turn").op("RPUT", {R(16)}).op("RPUT", {R(19)}).op("RPUT", {R(18)}).op("RPUT", {R(27)}).op("EXIT");
  cam.label("dead").op("RPUT", {R(16)}).op("EXIT");
  cam.label("other").op("CAM_TBL_SET", {2}).op("PRINT", {T("other")}).op("EXIT");
  const std::string map = zt::battle_map(cam.bytes());
  battle_map_set_for_tests(map.data(), (u32)map.size());
  // A think script is loaded and run to its end first, so the processes counted below come from
  // the camera alone.
  script([](zt::ThinkAsm &a) { a.op("EXIT"); });
  run();
  camInit();
  EXPECT_EQ(thinkCamTblNumGet(), 2);
  const sCamEvent turn = {6, 0x1234, foe[0].u(), party[1].u()};
  zt::StdoutCapture out;
  camEventExec(&turn);
  camInitExec();
  EXPECT_EQ(thinkProcessKindChk(1), 0) << "the camera is off";
  cameraFlagSet(1);
  const sCamEvent none = {7, 0, foe[0].u(), nullptr};
  camEventExec(&none);
  EXPECT_EQ(thinkProcessKindChk(1), 0) << "kind 7 is not in the set";
  camInitExec();
  camEventExec(&turn);
  EXPECT_EQ(thinkProcessKindChk(1), 2);
  EXPECT_EQ(thinkExecChk(), 1) << "camera processes are not think processes";
  thinkProcessExec();
  // Camera scripts have a register context of their own; R40 is read there and not through reg(),
  // which looks at the think context.
  EXPECT_EQ(thinkValSet((u16)think_machine().camCtx.reg[40]), 1);
  // camInitExec writes its line with the camera off as well, hence twice, though the first call
  // started no process. R18 is the event's value, 0x1234 or 4660, R16 the first unit's number and
  // R19 the second's.
  EXPECT_EQ(out.take(), "** camInit ** 100\n** camInit ** 100\n** camEventExec 6 ** 108\nR16 = 3\nR19 = 1\nR18 = 4660\nR27 = 1\n");
  // Set 1 has its own script for kind 6; a set number equal to the count
  // is ignored.
  think_machine().camTblIdx = 1;
  zt::StdoutCapture second;
  camEventExec(&turn);
  thinkProcessExec();
  // CAM_TBL_SET 2 ran in this script. There are two sets, so the highest index is 1 and the
  // request leaves the current one in place.
  EXPECT_EQ(think_machine().camTblIdx, 1);
  EXPECT_EQ(second.take(), "** camEventExec 6 ** 120\nother\n");
  cameraFlagSet(0);
}

// The camera and light instructions over the battle camera, which holds
// studio camera 0.
class ThinkCam : public Think {
 protected:
  // The studio camera is shared by the whole program, so its contents are copied before the battle
  // camera takes control and put back after control is released.
  void SetUp() override {
    Think::SetUp();
    mcam_overlay_loaded_for_tests();
    cam = zglStudioGetCamera2(0);
    ASSERT_NE(cam, nullptr);
    saved = *cam;
    ASSERT_EQ(MCamTakeControl(), 1);
  }
  void TearDown() override {
    MCamReleaseControl();
    *cam = saved;
    mcam_overlay_loaded_for_tests();
    Think::TearDown();
  }
  ZglVector coord(s32 point) {
    ZglVector v;
    MCamGetCurrentCoord(&v, point);
    return v;
  }
  sCamera *cam = nullptr;
  sCamera saved;
};

TEST_F(ThinkCam, PositionsOffsetsUnitsBankAndLensAreAppliedAtOnce) {
  script([](zt::ThinkAsm &a) {
    // Positions are in hundredths and the offset adds to the position: 100 + 10 gives an eye x of
    // 1.1, and 300 - 50 gives a z of 2.5. CAM_COORD_GET turns them back into 110, 200 and 250.
    // Bank and lens are tenths of a degree, so 900 is a quarter turn and 450 is 45 degrees.
    a.op("CAM_SET_POS", {100, 200, 300})
        .op("CAM_OFFS_POS", {10, 0, -50})
        .op("CAM_REF_MODE")
        .op("CAM_SET_ACT", {9, 0, 0, 150, 0})  // unit 9: unit 0
        .op("CAM_BANK", {900})
        .op("CAM_PERS", {450})
        .op("CAM_CAM_MODE")
        .op("CAM_COORD_GET", {R(0), R(1), R(2)})
        .op("EXIT");
  });
  party[0].work.work[UNIT_ACT_BODY] = 0;  // no body: the camera warns and takes the origin
  zt::StdoutCapture out;
  run();
  const std::string text = out.take();
  EXPECT_NE(text.find("** unit No err -> 9\n"), std::string::npos) << text;
  EXPECT_EQ(mcamPtrGet()->mode, 0) << "CAM_OFFS_POS keeps the fixed kind";
  EXPECT_EQ(mcamPtrGet()->offsetMode, 1);
  EXPECT_NEAR(coord(MCAM_EYE).x, 1.1f, 1e-5f);
  EXPECT_NEAR(coord(MCAM_EYE).z, 2.5f, 1e-5f);
  EXPECT_EQ(reg(0), 110);
  EXPECT_EQ(reg(1), 200);
  EXPECT_EQ(reg(2), 250);
  EXPECT_EQ(mcam_params()->target.mode, 1);
  EXPECT_NEAR(mcam_params()->target.offsetXYZ.y, 1.5f, 1e-6f);
  EXPECT_NEAR(mcam_params()->roll, 3.14159265f / 2, 1e-5f);
  EXPECT_NEAR(mcam_params()->fov, 45.0f * 3.14159265f / 180, 1e-5f);
}

TEST_F(ThinkCam, AMovePreparedInMoveModeRunsOnCamMoveAndWaitCamMoveWaitsForIt) {
  script([](zt::ThinkAsm &a) {
    // In move mode CAM_SET_POS prepares the destination and leaves the camera where it is; the
    // first CAM_MOVE of a known kind starts the five-frame move.
    a.op("CAM_REF_MOVE_MODE")
        .op("CAM_SET_POS", {0, 0, 1000})  // fills the move record only
        .op("CAM_MOVE", {0, 0, 5, 0, 3})  // kind 3: nothing
        .op("CAM_MOVE", {0, 0, 5, 0, 0})
        .op("WAIT_CAM_MOVE")
        .op("RSET", {R(0), 1})
        .op("CAM_CAM_MODE")
        .op("WAIT_CAM_MOVE")
        .op("RSET", {R(0), 2})
        .op("EXIT");
  });
  MCamPointParam t{};
  // The target starts at z 3, away from both the origin and the destination 10, so a position
  // applied too early would be seen.
  t.coord = {0.0f, 0.0f, 3.0f, 1.0f};
  MCamSet(MCAM_TARGET, &t);
  thinkProcessExec();
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 3.0f) << "nothing applied in move mode";
  EXPECT_EQ(MCamIsMoving(MCAM_TARGET), 1);
  std::vector<s32> seen;
  for (int f = 0; f < 8; ++f) {
    // The camera moves before the script looks at it. The fifth step finishes the move, so R0
    // becomes 1 in that same frame. The eye has no move under way, yet the second wait still costs
    // a frame before the 2.
    MCamExec();
    zt::StdoutCapture quiet;
    thinkProcessExec();
    seen.push_back(reg(0));
  }
  EXPECT_EQ(seen, (std::vector<s32>{0, 0, 0, 0, 1, 2, 2, 2})) << "the move's five frames, then one at least";
  EXPECT_FLOAT_EQ(coord(MCAM_TARGET).z, 10.0f);
}

TEST_F(ThinkCam, LocksCopiesAndLengthsRefuseTheMoveModes) {
  script([](zt::ThinkAsm &a) {
    // The eye is at x 1 and the target at z 5. After the copy they coincide, which gives the eye a
    // z of 5 and a length of 0 in R3.
    a.op("CAM_SET_POS", {100, 0, 0})
        .op("CAM_REF_MODE")
        .op("CAM_SET_POS", {0, 0, 500})
        .op("CAM_CAM_MODE")
        .op("CAM_COPY")  // the eye takes the target's place
        .op("CAM_LOCK")
        .op("CAM_CENTER_LENGTH", {R(3)})
        .op("CAM_CAM_MOVE_MODE")
        .op("CAM_LOCK")
        .op("CAM_COPY")
        .op("RSET", {R(4), 77})
        .op("CAM_CENTER_LENGTH", {R(4)})
        .op("EXIT");
  });
  zt::StdoutCapture out;
  run();
  // The three lines come from the move mode, where each instruction is refused without ending the
  // script. The refused length request does not write its register, so R4 keeps 77.
  EXPECT_EQ(out.take(), "** CamLock err **\n** CamCopy err **\n** camCenterLength err **\n");
  EXPECT_FLOAT_EQ(coord(MCAM_EYE).z, 5.0f);
  EXPECT_EQ(reg(3), 0);
  EXPECT_EQ(reg(4), 77) << "left as it was";
}

TEST_F(ThinkCam, LightsTakeTheScriptsHundredths) {
  script([](zt::ThinkAsm &a) {
    // The first operand of LIGHT_COL and LIGHT_DIR is the index of the parallel light, and the
    // others are components in hundredths, which may be negative.
    a.op("LIGHT_AMB", {50, 25, 100}).op("LIGHT_COL", {1, 100, 0, 0}).op("LIGHT_DIR", {2, 0, -100, 0}).op("EXIT");
  });
  sLightSet *l = zglStudioGetLight2();
  ASSERT_NE(l, nullptr);
  // The light set is kept by value and written back at the end, as the pointer leads to the
  // studio's own set.
  const sLightSet keep = *l;
  run();
  EXPECT_FLOAT_EQ(l->ambient.x, 0.5f);
  EXPECT_FLOAT_EQ(l->ambient.y, 0.25f);
  EXPECT_FLOAT_EQ(l->ambient.z, 1.0f);
  EXPECT_FLOAT_EQ(l->parallel[1].colour.x, 1.0f);
  EXPECT_FLOAT_EQ(l->parallel[2].direction.y, -1.0f);
  *l = keep;
}

// Units made with their bodies: a creation by script and the death fade.
class ThinkUnits : public ur::UnitRig {
 protected:
  void TearDown() override {
    thinkSysInit();
    UnitRig::TearDown();
  }
};

TEST_F(ThinkUnits, UnitCreateTakesAFreePositionAndQueuesItsStartDeadTimeSetsTheFade) {
  sObjWork *first = make(40, -1, true);
  ASSERT_NE(first, nullptr);
  // The list is emptied after the first unit is made, so the commands taken later can only come
  // from the script.
  battle_ctrl_init();
  zglRandSeedInit();
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  a.at(0x1000)
      .op("UNIT_CREATE", {R(0), L("entry"), 1, 3})
      .op("UNIT_CREATE", {R(1), L("entry"), 1, 1})
      .op("DEAD_TIME", {3, 40})
      .op("EXIT")
      .label("entry")
      .data({41, 0, 0, 0});
  load_think(a);
  thinkExec(0x1000);
  zt::StdoutCapture c;
  thinkProcessExec();
  const std::string text = c.take();
  // The unit's number has to be right before going on, since the checks below follow the pointer
  // found under it.
  ASSERT_EQ(reg(0), 4) << text;
  EXPECT_EQ(reg(1), -1) << "position 1 is taken";
  sObjWork *made = unitPtrGet(4);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(unit_para(made)->id, 41);
  s16 pos;
  // UNIT_CREATE writes the chosen position back into the second word of the entry. Position 1
  // belongs to the first unit, which leaves 2 or 3 of the range 1 to 3.
  memcpy(&pos, dataThinkAdrGet() + a.offset("entry") + 2, 2);
  EXPECT_TRUE(pos == 2 || pos == 3) << pos;
  // The new unit points at its entry inside the think buffer, so the buffer must stay loaded for
  // as long as the unit is in use.
  EXPECT_EQ(unit_para(made)->monsSet, (void *)(dataThinkAdrGet() + a.offset("entry")));
  const std::vector<Queued> q = take_queue();
  // The wait for the unit's data is queued ahead of its first battle command, which could not be
  // carried out on a body still being read.
  ASSERT_EQ(cmds(q), (std::vector<s32>{UNIT_CMD_READWAIT, UNIT_CMD_BTST}));
  EXPECT_EQ(q[0].unit, made);
  EXPECT_GE(q[1].value, 0);
  EXPECT_LE(q[1].value, 8);
  // DEAD_TIME gives unit 3 a fade of 40 frames, stored as the share to take off in each frame.
  EXPECT_FLOAT_EQ(bat_actor(unit_body(first))->fadeStep, 1.0f / 40);
}

// The message window of scripts on the battle windows.
class ThinkMsg : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    memset(PadData, 0, sizeof PadData);
    area.assign(BATTLE_WIN_BYTES, 0);
    // The windows live inside this buffer, which belongs to the fixture. TearDown therefore clears
    // the global window pointers before the buffer is freed.
    eBattleWinInit2(area.data());
    objInit();
  }
  void TearDown() override {
    thinkSysInit();
    memset(PadData, 0, sizeof PadData);
    BW = nullptr, BW_item = nullptr, BW2 = nullptr, BW3 = nullptr, BW4 = nullptr;
    PrintListTest::TearDown();
  }
  // One frame of the message tests: the script runs before the objects, so a window it opens is
  // already there when the objects are stepped.
  void frame() {
    endPrintInit();
    thinkProcessExec();
    objExec();
  }
  std::vector<u8> area;
};

TEST_F(ThinkMsg, MsgZeroOpensThePagedWindowAndWaitMsgWaitsForTheLastPage) {
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  // The byte 0x1F separates the pages, and a duration of 0 leaves the closing to the player's
  // button.
  a.at(0x1000).op("MSGPOS", {20, 30}).op("MSG", {T("First\x1F" "Second"), 0}).op("WAIT_MSG").op("RSET", {R(0), 1}).op("EXIT");
  load_think(a);
  thinkExec(0x1000);
  frame();
  EXPECT_EQ(battleMsgEndChk(), 0);
  EXPECT_EQ(BW4->active, 1);
  EXPECT_EQ(BW4->frame.x, 20);
  s32 f = 0;
  bool second = false;
  for (; f < 400 && !thinkExecChk(); ++f) {
    // The button is down in one frame of four, so each press is a separate one, and the bound of
    // 400 ends the loop if the window does not close.
    PadData[0].word1.pressed = f % 4 == 3 ? ZGL_PAD_CIRCLE : 0;
    frame();
    if (BW4->text.page == 1) second = true;
    if (!second) {
      EXPECT_EQ(reg(0), 0) << "still on the first page";
    }
  }
  EXPECT_TRUE(second);
  EXPECT_LT(f, 400);
  EXPECT_EQ(reg(0), 1);
  EXPECT_EQ(battleMsgEndChk(), 1);
}

TEST_F(ThinkMsg, AMessageForFramesClosesAfterThemAndWaitMsgWaitsAFrameAtLeast) {
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  // With no message open the first WAIT_MSG still holds for one frame, so R0 is 0 and then 1. The
  // message lasts three frames, and the 2 follows in the fifth.
  a.at(0x1000).op("WAIT_MSG").op("RSET", {R(0), 1}).op("MSG", {T("Hi"), 3}).op("WAIT_MSG").op("RSET", {R(0), 2}).op("EXIT");
  load_think(a);
  thinkExec(0x1000);
  std::vector<s32> seen;
  for (int i = 0; i < 6; ++i) {
    frame();
    seen.push_back(reg(0));
  }
  EXPECT_EQ(seen, (std::vector<s32>{0, 1, 1, 1, 2, 2}));
  EXPECT_EQ(battleMsgEndChk(), 1);
}

TEST_F(ThinkMsg, TheWindowShowsACopyThatTheScriptCannotOverwrite) {
  zt::ThinkAsm a;
  zt::think_sets(a, {{{{40, 1, "", ""}}}});
  // The text begins right after the two-byte opcode, at 0x1002, where TBLSET writes -1 in the
  // frame the message opens. TBLSET stores all sixteen bits, 0xFFFF, unlike the fifteen of an
  // indirect RSET.
  a.at(0x1000).op("MSG", {T("Hi"), 5}).op("RSET", {R(1), -1}).op("TBLSET", {R(1), 0x1002, 0}).op("WAIT_MSG").op("EXIT");
  load_think(a);
  thinkExec(0x1000);
  frame();
  u16 overwritten;
  memcpy(&overwritten, dataThinkAdrGet() + 0x1002, 2);
  EXPECT_EQ(overwritten, 0xFFFF) << "the script wrote over its text";
  ASSERT_NE(BW2->text.text, nullptr);
  EXPECT_STREQ((const char *)BW2->text.text, "Hi");
  EXPECT_NE((const u8 *)BW2->text.text, dataThinkAdrGet() + 0x1002);
}

}  // namespace

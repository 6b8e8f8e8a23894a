// The think instruction set: flow, registers and the value stack, tables,
// debug output, messages, the decisions enemies hand to the battle, unit
// queries and changes, attack tables, statuses, events and waits, the
// virtual pad and the arena colour. The camera and light instructions are
// think_cam.cpp's.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/calc.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/think_internal.h"
#include "game1/battle/unit_cmd.h"
#include "game1/world/battle_data.h"
#include "platform/console/types.h"

namespace {

// The one machine record shared by the instructions here. M.fault is raised when an operand or
// table access falls outside the data, so instructions that act on the battle test it after
// reading their operands and skip the action.
ThinkMachine &M = think_machine();

constexpr s32 ATK_SLOTS = 6;
constexpr s32 ETHER_SLOTS = 12;
constexpr s32 CREATE_POSITIONS = 36;
// A test script may itself run ATKTBL_SEARCH, and each level calls thinkExecSub again from inside
// the instruction, so this bounds the native recursion.
constexpr s32 SEARCH_DEPTH = 4;

// Goes through memcpy so that `p + at` needs no alignment, then widens with sign: bytes FF FF read
// as -1.
s32 rd16s(const u8 *p, u32 at) {
  s16 v;
  memcpy(&v, p + at, sizeof v);
  return v;
}

// Passes a null unit through as null parameters, so callers need a single test for both.
UnitPara *para_of(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
bool living(const sObjWork *u) { return u && para_of(u) && !(u->flags & UNIT_F_DEAD); }
// Builds the operand word for a plain register, so 18 becomes 0x8012. THINK_INDIRECT stays clear,
// which makes this the register's own value and not the data word it points to.
s32 reg_value(s32 r) { return thinkRegGet(THINK_REG | (u32)r); }
void reg_set(s32 r, s32 v) { thinkRegSet(THINK_REG | (u32)r, v); }
// Lays out a command as the unit's command list takes it: command, value, target, parameter and a
// closing 0.
void queue(sObjWork *unit, s32 cmd, s32 value, sObjWork *target, s32 param) {
  const s32 c[OBJ_CMD_WORDS] = {cmd, value, (s32)(uintptr_t)target, param, 0};
  unitCmdListSet(unit, c);
}

// ---- Unit parameters: {byte offset, word}.
struct ParaField {
  u16 at;
  bool word;
};
// The row index is the field number scripts pass to UNITPARA_GET, UNITPARA_SET and the table
// sorts, so rows must keep their places: 20 is HP, 22 the id. Reordering them would silently
// change what existing scripts read and write.
const ParaField kUnitPara[] = {
    {offsetof(UnitPara, HPMAX), true},
    {offsetof(UnitPara, EPMAX), true},
    {offsetof(UnitPara, STR), true},
    {offsetof(UnitPara, VIT), true},
    {offsetof(UnitPara, EATK), true},
    {offsetof(UnitPara, EDEF), true},
    {offsetof(UnitPara, HIT), false},
    {offsetof(UnitPara, EVA), false},
    {offsetof(UnitPara, AGL), false},
    {offsetof(UnitPara, MVTYPE), false},
    {offsetof(UnitPara, radius), true},
    {offsetof(UnitPara, targetRadius), true},
    {offsetof(UnitPara, LV), false},
    {offsetof(UnitPara, bodyClass), false},
    {offsetof(UnitPara, C_RATE), false},
    {offsetof(UnitPara, init23), false},
    {offsetof(UnitPara, WEAK), true},
    {offsetof(UnitPara, SPECIAL), true},
    {offsetof(UnitPara, INFO), true},
    {offsetof(UnitPara, init30), true},
    {offsetof(UnitPara, HP), true},
    {offsetof(UnitPara, EP), true},
    {offsetof(UnitPara, id), true},
    {offsetof(UnitPara, pos), true},
    {offsetof(UnitPara, AP), false},
    {offsetof(UnitPara, init30) + 2, false},
    {offsetof(UnitPara, BC), false},
};
constexpr s32 UNIT_PARAS = (s32)(sizeof kUnitPara / sizeof kUnitPara[0]);
// Stops the build when a row is added or dropped without this count being looked at.
static_assert(UNIT_PARAS == 27);

// The reporting check for instructions that take a field number. unit_para_get and unit_para_set
// repeat the range test silently, so they never index past the table whoever calls them.
bool unit_para_ok(s32 field) {
  if (field >= 0 && field < UNIT_PARAS) return true;
  printf("** UNIT PARA err -> %d\n", field);
  return false;
}

// Byte fields are read as signed, so 0xFF gives -1, unlike the technique bytes in cmdTecparaGet. A
// missing unit and a bad field both give 0, which a script cannot tell from a real 0.
s32 unit_para_get(const sObjWork *u, s32 field) {
  const UnitPara *p = para_of(u);
  if (!p || field < 0 || field >= UNIT_PARAS) return 0;
  const u8 *b = (const u8 *)p + kUnitPara[field].at;
  return kUnitPara[field].word ? rd16s(b, 0) : (s8)b[0];
}

// Stores the raw value with no clamping, cut to the field's width: 300 written to a byte field is
// kept as 44. A word field such as HP is not held to its maximum here.
void unit_para_set(sObjWork *u, s32 field, s32 value) {
  UnitPara *p = para_of(u);
  if (!p || field < 0 || field >= UNIT_PARAS) return;
  u8 *b = (u8 *)p + kUnitPara[field].at;
  if (kUnitPara[field].word) {
    const s16 v = (s16)value;
    memcpy(b, &v, sizeof v);
  } else {
    b[0] = (u8)value;
  }
}

// ---- Technique fields: {byte offset, word}; bytes unsigned.
const ParaField kTecPara[] = {
    {0, false}, {2, true}, {4, false}, {5, false}, {12, false}, {13, false}, {14, true}, {16, false}, {17, false}, {18, true},
};
constexpr s32 TEC_PARAS = (s32)(sizeof kTecPara / sizeof kTecPara[0]);

// ---- Flow.

s32 cmdExit(sThinkProcess *, s32) { return 1; }

// Reading the operand moves pc on, and the assignment then replaces it. The target is a byte
// offset into the process's data.
s32 cmdGo(sThinkProcess *p, s32) {
  p->pc = (s16)think_num(p);
  return 0;
}

// Returns 1 on a full stack, which the callers pass on to end the process. The stack lives in the
// context, so processes that share a context also share these 16 places. An offset above 0x7FFF is
// stored as a negative s16; readers of pc widen it again through u16.
s32 push_return(sThinkProcess *p, s32 back, const char *err) {
  sThinkContext *c = p->context;
  if (c->retNum >= THINK_RETURNS || c->retNum < 0) {
    printf("%s", err);
    return 1;
  }
  c->ret[c->retNum++] = (s16)back;
  return 0;
}

s32 cmdGosub(sThinkProcess *p, s32) {
  // Must come before the push: once the operand is read, pc stands on the next instruction, which
  // is the return address.
  const s32 a = think_num(p);
  if (push_return(p, p->pc, "** GOSUB stack err\n")) return 1;
  p->pc = (s16)a;
  return 0;
}

// A return without a matching call ends the process, because there is no address to go on from.
s32 cmdReturn(sThinkProcess *p, s32) {
  sThinkContext *c = p->context;
  if (c->retNum <= 0 || c->retNum > THINK_RETURNS) {
    printf("** RETURN stack err\n");
    return 1;
  }
  p->pc = c->ret[--c->retNum];
  return 0;
}

s32 cmdBra(sThinkProcess *p, s32) {
  // Declarators in one declaration are evaluated left to right, so this fixes the order in the
  // script: value, comparison, value, target. All four are consumed even when no jump follows,
  // leaving pc on the next instruction. With 5, kind 2, 3 the test is 5 > 3 and the jump is taken;
  // an unknown kind never jumps.
  const s32 v = think_num(p), kind = think_num(p), w = think_num(p), a = think_num(p);
  bool jump = false;
  switch (kind) {
    case 0: jump = v == w; break;
    case 1: jump = v != w; break;
    case 2: jump = v > w; break;
    case 3: jump = v >= w; break;
    case 4: jump = v < w; break;
    case 5: jump = v <= w; break;
    default: break;
  }
  if (jump) p->pc = (s16)a;
  return 0;
}

// A jump through a table of n words that sits in the script right after the two operands. An index
// outside 0 to n - 1 ends the process, since pc would otherwise stand on the table and run it as
// instructions.
s32 ongo(sThinkProcess *p, bool sub) {
  const s32 v = think_num(p), n = think_num(p);
  if (v < 0 || v >= n) {
    printf(sub ? "** ONGOSUB err\n" : "** ONGO err\n");
    return 1;
  }
  // pc is at the table's first word here, so v = 2 takes the entry 4 bytes on.
  const s32 a = cmdNum((u16)p->pc + 2 * v);
  // The return address skips the whole table: with n = 3 it is pc + 6.
  if (sub && push_return(p, (u16)p->pc + 2 * n, "** ONGOSUB stack err\n")) return 1;
  p->pc = (s16)a;
  return 0;
}
s32 cmdOngo(sThinkProcess *p, s32) { return ongo(p, false); }
s32 cmdOngosub(sThinkProcess *p, s32) { return ongo(p, true); }

// ---- Registers and the value stack.

s32 cmdRset(sThinkProcess *p, s32) {
  // The register is read in its own statement because the order of evaluating two call arguments
  // is not fixed, and each read moves pc.
  const u16 r = think_reg(p);
  thinkRegSet(r, think_num(p));
  return 0;
}

// One handler serves four instructions; op is the row in cmdTbl, so these case numbers must follow
// that table. Results wrap at 16 bits: 32767 + 1 is stored as -32768.
s32 cmdRmath1(sThinkProcess *p, s32 op) {
  const u16 r = think_reg(p);
  const s32 v = thinkRegGet(r);
  s16 out;
  switch (op) {
    case 8: out = (s16)(v + 1); break;
    case 9: out = (s16)(v - 1); break;
    case 18: out = (s16)~v; break;
    case 19: out = (s16)-v; break;
    default: printf("** Rmath1 err\n"); return 1;
  }
  thinkRegSet(r, out);
  return 0;
}

// Division by 0 leaves the register as it is.
s32 cmdRmath2(sThinkProcess *p, s32 op) {
  const u16 r = think_reg(p);
  // The arithmetic runs in 32 bits and is cut to 16 only on storing, so 300 * 300 = 90000 leaves
  // 24464. Division truncates toward zero: -7 / 2 gives -3 and the remainder is -1. RRRND ignores
  // the register's old value and uses only the operand as its bound.
  const s32 w = think_num(p), v = thinkRegGet(r);
  s16 out;
  switch (op) {
    case 10: out = (s16)(v + w); break;
    case 11: out = (s16)(v - w); break;
    case 12: out = (s16)(v * w); break;
    case 13: out = (s16)(w ? v / w : v); break;
    case 14: out = (s16)(w ? v % w : v); break;
    case 15: out = (s16)(v & w); break;
    case 16: out = (s16)(v | w); break;
    case 17: out = (s16)(v ^ w); break;
    case 20: out = (s16)rnd(w); break;
    default: printf("** Rmath2 err\n"); return 1;
  }
  thinkRegSet(r, out);
  return 0;
}

// The value stack belongs to the context, not to the process, so pushes and pops must balance
// across the processes sharing it. Overflow ends the process and leaves the stack unchanged.
s32 cmdRpush(sThinkProcess *p, s32) {
  const s32 v = think_num(p);
  sThinkContext *c = p->context;
  if (c->stackNum >= THINK_VALUES || c->stackNum < 0) {
    printf("** RPUSH stack err\n");
    return 1;
  }
  c->stack[c->stackNum++] = (s16)v;
  return 0;
}

s32 cmdRpop(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  sThinkContext *c = p->context;
  if (c->stackNum <= 0 || c->stackNum > THINK_VALUES) {
    printf("** RPOP stack err\n");
    return 1;
  }
  thinkRegSet(r, c->stack[--c->stackNum]);
  return 0;
}

// ---- Tables and debug output.

s32 cmdTblget(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a = think_num(p), v = think_num(p);
  // The index counts words while addresses count bytes: table 0x100 with index 3 reads 0x106. The
  // cast restores the sign of the stored word.
  thinkRegSet(r, (s16)think_word((u32)(a + 2 * v)));
  return 0;
}

s32 cmdTblset(sThinkProcess *p, s32) {
  // Here the first operand is the source, the reverse of TBLGET's use of it as the destination.
  const u16 r = think_reg(p);
  const s32 a = think_num(p), v = think_num(p);
  think_word_set((u32)(a + 2 * v), (u16)thinkRegGet(r));
  return 0;
}

s32 cmdRput(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  if (r & THINK_INDIRECT) printf("@");
  // The mask strips the register and indirect bits, leaving the number to print. The value is
  // fetched with the whole operand, so for an indirect one it is the data word that the register
  // points to.
  printf("R%02d = %d\n", r & 0x3FFF, thinkRegGet(r));
  return 0;
}

// The inline text at pc (none when it does not end inside the data); pc
// moves to the first even offset after its terminator.
const char *inline_text(sThinkProcess *p) {
  const u32 at = (u16)p->pc;
  u32 end = at;
  while (end < M.dataSize && M.pDataTop[end]) ++end;
  if (end >= M.dataSize) {
    // Reads just past the end on purpose: think_word marks the instruction as faulty for such an
    // offset.
    think_word(M.dataSize);  // marks the fault
    return nullptr;
  }
  // Instructions start on even offsets. With the terminator at 0x23 pc becomes 0x24; with it at
  // 0x24, pc becomes 0x26. The returned pointer refers to the script's own data, not to a copy.
  p->pc = (s16)((end + 2) & ~1u);
  return (const char *)M.pDataTop + at;
}

s32 cmdPrint(sThinkProcess *p, s32) {
  if (const char *t = inline_text(p)) printf("%s\n", t);
  return 0;
}

s32 cmdMemdump(sThinkProcess *p, s32) {
  const s32 a = think_num(p), v = think_num(p);
  printf("------------------ Mem Dump -----------------\n");
  printf("%04X: ", (u32)(u16)a);
  // v counts words, shown eight to a row, each row led by its offset. A large count stops at the
  // first word outside the data.
  for (s32 i = 0; i < v && !M.fault; ++i) {
    printf("%04X ", think_word((u32)(a + 2 * i)));
    if (i % 8 == 7) printf("\n%04X: ", (u32)(u16)(a + 2 * (i + 1)));
  }
  printf("\n---------------------------------------------\n");
  return 0;
}

s32 cmdCmdputon(sThinkProcess *, s32) {
  M.cmdPutFlag = 1;
  return 0;
}
s32 cmdCmdputoff(sThinkProcess *, s32) {
  M.cmdPutFlag = 0;
  return 0;
}

// ---- Messages.

s32 cmdMsgPos(sThinkProcess *p, s32) {
  M.msgPosX = think_num(p);
  M.msgPosY = think_num(p);
  return 0;
}

s32 cmdMsg(sThinkProcess *p, s32) {
  // The text lies before the last operand, so it has to be passed first; only then does pc point
  // at v. With an unterminated text pc has not moved and v is meaningless, hence the return before
  // anything is shown.
  const char *t = inline_text(p);
  const s32 v = think_num(p);
  if (!t || M.fault) return 0;
  if (v)
    battleMsgPut(M.msgPosX, M.msgPosY, t, v);
  else
    battleMsgPut2(M.msgPosX, M.msgPosY, t);
  return 0;
}

s32 cmdWaitMsg(sThinkProcess *p, s32) {
  // Waits at least once without asking whether the message has ended; the check counts only on
  // later runs, when `waiting` is set.
  if (!p->waiting) return 2;
  return battleMsgEndChk() ? 0 : 2;
}

// ---- Decisions.

void think_set(bool end) {
  sObjWork *unit = M.pThinkUnit;
  const UnitPara *up = para_of(unit);
  const s32 k = reg_value(THINK_R_KIND), s = reg_value(THINK_R_PARAM), t = reg_value(THINK_R_TARGET);
  sObjWork *target = think_unit(t);
  // Replaced by unit 0 so that the attack, ether and item commands have a target number that was
  // looked up. The test runs before the kind is known, so guard and move print the message too.
  if (!target) {
    printf("** THINKSET: err -> tgt %d\n", t);
    target = think_unit(0);
  }
  switch (k) {
    case 0: break;
    case 1: {
      // R18 is a slot from 0 to 5, not a technique number. An empty slot, an index out of range or
      // a missing unit all come out as 0 and are refused below.
      const s32 tech = up && s >= 0 && s < ATK_SLOTS ? up->normal[s] : 0;
      if (tech <= 0)
        printf("** ThinkSet: err -> norm %d\n", s);
      else
        queue(unit, UNIT_CMD_ATK, tech, target, -1);
      break;
    }
    case 2: {
      // Tested before the slot is looked up, so a unit with this status queues no ether command
      // even for a valid slot.
      if (calcStatGet(unit, 1, 0x1000)) {
        printf("** ThinkSet: ether LOST %d\n", s);
        break;
      }
      // The command's value is the word at byte 6 of the ether record and its parameter the ether
      // number, whereas a normal attack sends its technique as the value and -1 as the parameter.
      const s32 ether = up && s >= 0 && s < ETHER_SLOTS ? up->ether[s] : 0;
      const u8 *e = ether > 0 ? dataEthGet(ether) : nullptr;
      if (!e)
        printf("** ThinkSet: err -> ether %d\n", s);
      else
        queue(unit, UNIT_CMD_ETHER, rd16s(e, 6), target, ether);
      break;
    }
    case 3: queue(unit, UNIT_CMD_ITEM, 0, target, s); break;
    case 4: queue(unit, UNIT_CMD_GUARD, 0, nullptr, 0); break;
    case 6:
      // The position is sent negated: 12 is queued as -12. Anything outside 10 to 35 queues no
      // move and prints nothing.
      if (s >= 10 && s <= 35) queue(unit, UNIT_CMD_MOVE, -s, nullptr, 0);
      break;
    case 7: queue(unit, UNIT_CMD_MOT, s, nullptr, 0); break;
    case 8: queue(unit, UNIT_CMD_ESCAPE, 0, nullptr, 0); break;
    default: printf("** THINKSET: err -> cmd %d\n", k); break;
  }
  // THINKSET2 leaves this out, so a script can queue several actions and close them with one
  // THINKSET.
  if (end) queue(unit, UNIT_CMD_END, 0, nullptr, 0);
}

s32 cmdThinkset(sThinkProcess *, s32) {
  think_set(true);
  return 0;
}
s32 cmdThinkset2(sThinkProcess *, s32) {
  think_set(false);
  return 0;
}

s32 cmdCounterBoost(sThinkProcess *, s32) {
  sObjWork *u = thinkUnitPtrGetReg(THINK_REG | THINK_R_SUBJECT);
  // calcBoost is called only once calcBoostChk has agreed for the same unit and argument. The unit
  // is the one named by R16.
  if (u && para_of(u) && calcBoostChk(u, 0)) {
    calcBoost(u, 0);
    printf("** COUNTER BOOST CHR=%d\n", para_of(u)->id);
  }
  return 0;
}

// ---- Unit queries and changes.

s32 cmdStatChk(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  const sObjWork *u = think_unit(w);
  // Only the low 16 flag bits can be tested. The u16 cast keeps a negative operand from spreading
  // its sign: -32768 tests 0x8000 alone.
  thinkRegSet(r, u && (u->flags & (u32)(u16)v) ? 1 : 0);
  return 0;
}

s32 cmdLineChk(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const sObjWork *u = think_unit(think_num(p));
  thinkRegSet(r, u ? calcLineChk(u) : 0);
  return 0;
}

s32 cmdUnitparaGet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  thinkRegSet(r, unit_para_ok(v) ? unit_para_get(think_unit(w), v) : 0);
  return 0;
}

s32 cmdUnitparaSet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  if (unit_para_ok(v)) unit_para_set(think_unit(w), v, thinkRegGet(r));
  return 0;
}

// Writes the numbers of the living units one after another from `a`, with no gaps for the dead.
// Unlike an attack table there is no count word in front; the count goes only to the register.
s32 cmdUnittbl(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a = think_num(p), v = think_num(p);
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(v, &tbl);
  s32 k = 0;
  for (s32 i = 0; i < n; ++i)
    if (living(tbl[i])) think_word_set((u32)(a + 2 * k++), (u16)unitNoGet(tbl[i]));
  thinkRegSet(r, k);
  return 0;
}

// Picks a random free position between v and w, writes it into the enemy entry at `a` and creates
// the unit from that entry. The register gets the new unit's number, or -1 when no position is
// free, the entry does not fit in the data or creation fails.
s32 cmdUnitCreate(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a = think_num(p), v = think_num(p), w = think_num(p);
  s32 cand[CREATE_POSITIONS], n = 0;
  for (s32 pos = v; pos <= w && pos - v < CREATE_POSITIONS; ++pos) {
    bool taken = false;
    sObjWork **tbl = nullptr;
    const s32 count = unitTblGet(1, &tbl);
    // Stored positions may be negative, so they are compared by size: -12 occupies position 12.
    for (s32 i = 0; i < count && !taken; ++i)
      if (const UnitPara *e = para_of(tbl[i])) taken = abs(e->pos) == pos;
    if (!taken) cand[n++] = pos;
  }
  u8 *entry = thinkAdrGet(a);
  // Tests both the first and the last word of the entry, because unitEnCreate gets a bare pointer
  // and cannot know where the data ends.
  if (!n || !entry || !thinkAdrGet(a + (s32)sizeof(sThinkEnemy) - 2)) {
    thinkRegSet(r, -1);
    return 0;
  }
  // Overwrites the entry's second word in the script's own data, so the chosen position stays
  // there afterwards. The bound is the last valid index, giving rnd(0) for a single candidate.
  think_word_set((u32)a + 2, (u16)cand[rnd(n - 1)]);
  // Taken before the unit is created, so READWAIT gets the value as it stood before that call.
  const s32 pending = dataCdSync();
  sObjWork *u = unitEnCreate((const sUnitEntry *)entry);
  if (!u) {
    thinkRegSet(r, -1);
    return 0;
  }
  // READWAIT is queued ahead of BTST so the unit waits before it starts. Words left out of these
  // arrays are zero.
  const s32 wait[OBJ_CMD_WORDS] = {UNIT_CMD_READWAIT, pending};
  unitCmdListSet(u, wait);
  const s32 start[OBJ_CMD_WORDS] = {UNIT_CMD_BTST, rnd(8)};
  unitCmdListSet(u, start);
  thinkRegSet(r, unitNoGet(u));
  return 0;
}

s32 cmdUnitChange(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p);
  sObjWork *u = thinkUnitPtrGetReg(THINK_REG | THINK_R_SUBJECT);
  const UnitPara *up = para_of(u);
  if (!up) {
    thinkRegSet(r, 0);
    return 0;
  }
  // Hands over the unit's present position as a positive number, so the change keeps its place,
  // with v as the other argument.
  const s32 change[OBJ_CMD_WORDS] = {UNIT_CMD_UNITCHANGE, abs(up->pos), v};
  unitCmdListSet(u, change);
  const s32 start[OBJ_CMD_WORDS] = {UNIT_CMD_BTST, 0};
  unitCmdListSet(u, start);
  thinkRegSet(r, 1);
  return 0;
}

// ---- Attack tables: word 0 the count, then {slot, target number} pairs.

s32 cmdAtktbl(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a = think_num(p), v = think_num(p);
  sObjWork *unit = thinkUnitPtrGetReg(THINK_REG | THINK_R_SUBJECT);
  const UnitPara *up = para_of(unit);
  s32 k = 0;
  // A missing unit skips the loop entirely and still leaves a valid table with count 0.
  for (s32 i = 0; up && i < v && i < ATK_SLOTS && !M.fault; ++i) {
    const s32 t = up->normal[i];
    const u8 *rec = t > 0 ? dataTecGet(t) : nullptr;
    if (!rec) continue;
    sObjWork **tbl = nullptr;
    const s32 n = unitTblGet(calcTrg2PE(unit, rec[0]), &tbl);
    for (s32 j = 0; j < n; ++j) {
      if (!living(tbl[j]) || !calcAtkChk(unit, tbl[j], t)) continue;
      think_word_set((u32)(a + 2 + 4 * k), (u16)i);
      think_word_set((u32)(a + 4 + 4 * k), (u16)unitNoGet(tbl[j]));
      ++k;
    }
  }
  // The count can be written only now, though it stands first in the table.
  think_word_set((u32)a, (u16)k);
  thinkRegSet(r, k);
  return 0;
}

// Loads pair v into R18 and R19, ready for THINKSET. R17 is left alone, so the script must set the
// kind itself. An index out of range is printed and pair 0 used instead.
s32 cmdAtkset(sThinkProcess *p, s32) {
  const s32 a = think_num(p);
  s32 v = think_num(p);
  const s32 count = (s16)think_word((u32)a);
  if (v >= count || v < 0) {
    printf("** ATKSET OVER => %d/%d\n", v, count);
    v = 0;
  }
  reg_set(THINK_R_PARAM, (s16)think_word((u32)(a + 2 + 4 * v)));
  reg_set(THINK_R_TARGET, (s16)think_word((u32)(a + 4 + 4 * v)));
  return 0;
}

// The field is that of the pair's target, not of the attacker, so sorting by HP orders the targets
// by HP.
s32 entry_value(s32 a, s32 i, s32 field) {
  return unit_para_get(think_unit((s16)think_word((u32)(a + 4 + 4 * i))), field);
}

s32 atk_sort(sThinkProcess *p, bool largest) {
  const s32 a = think_num(p), v = think_num(p);
  p->waitVal = largest ? 0 : 1;
  if (!unit_para_ok(v)) return 0;
  const s32 count = (s16)think_word((u32)a);
  // Exchange sort that swaps as soon as a better pair is found. Largest first, 30, 50, 40 becomes
  // 50, 30, 40 and then 50, 40, 30. Equal values are not swapped.
  for (s32 i = 0; i + 1 < count && !M.fault; ++i) {
    s32 best = entry_value(a, i, v);
    for (s32 j = i + 1; j < count && !M.fault; ++j) {
      const s32 vj = entry_value(a, j, v);
      if (largest ? vj <= best : vj >= best) continue;
      // Both words move together, so a slot stays with its target.
      for (s32 w = 0; w < 2; ++w) {
        const u32 ai = (u32)(a + 2 + 4 * i + 2 * w), aj = (u32)(a + 2 + 4 * j + 2 * w);
        const u16 t = think_word(ai);
        think_word_set(ai, think_word(aj));
        think_word_set(aj, t);
      }
      // Place i now holds the pair that came from j, so later comparisons must use its value.
      best = vj;
    }
  }
  return 0;
}
s32 cmdAtktblSort(sThinkProcess *p, s32) { return atk_sort(p, true); }
s32 cmdAtktblSortRev(sThinkProcess *p, s32) { return atk_sort(p, false); }

// The test script runs inside the instruction, on a copy of the process;
// an access outside the data or a wait ends only the test.
s32 cmdAtktblSearch(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a1 = think_num(p), a2 = think_num(p), a3 = think_num(p);
  if (M.fault) return 0;
  if (M.searchDepth >= SEARCH_DEPTH) {
    printf("** ATKTBL_SEARCH: nested too deep\n");
    return 1;
  }
  // The test scripts receive their pair in R16 and R18, so the caller's values are kept here and
  // put back after the loop. R24 is not restored.
  const s32 keep16 = reg_value(THINK_R_SUBJECT), keep18 = reg_value(THINK_R_PARAM);
  const s32 count = (s16)think_word((u32)a1);
  s32 k = 0;
  ++M.searchDepth;
  for (s32 i = 0; i < count && !M.fault; ++i) {
    const u16 slot = think_word((u32)(a1 + 2 + 4 * i)), tgt = think_word((u32)(a1 + 4 + 4 * i));
    if (M.fault) break;
    reg_set(THINK_R_SUBJECT, (s16)tgt);
    reg_set(THINK_R_PARAM, (s16)slot);
    // Cleared for each pair so that an earlier acceptance does not carry over; the script must set
    // it to a nonzero value to keep the pair.
    reg_set(THINK_R_SEARCH, 0);
    // Only the process record is copied. Its context pointer is the same, so registers and stack
    // entries changed by the test remain changed for the caller.
    sThinkProcess test = *p;
    test.pc = (s16)a3;
    test.waiting = 0;
    // Ends when the script exits or waits, or at the step cap, which stops a script that loops
    // forever.
    for (s32 steps = 0; steps < THINK_STEP_CAP && thinkExecSub(&test) == 0; ++steps) {
    }
    // Keeps a bad access in the test from ending this loop or marking the outer instruction as
    // faulty.
    M.fault = 0;
    if (reg_value(THINK_R_SEARCH)) {
      // k never passes i and pair i has already been read, so a2 may equal a1 and the table be
      // filtered in place.
      think_word_set((u32)(a2 + 2 + 4 * k), slot);
      think_word_set((u32)(a2 + 4 + 4 * k), tgt);
      ++k;
    }
  }
  --M.searchDepth;
  reg_set(THINK_R_PARAM, keep18);
  reg_set(THINK_R_SUBJECT, keep16);
  think_word_set((u32)a2, (u16)k);
  thinkRegSet(r, k);
  return 0;
}

s32 cmdTecparaGet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  if (v < 0 || v >= TEC_PARAS) {
    printf("** TEC PARA err -> %d\n", v);
    thinkRegSet(r, 0);
    return 0;
  }
  const u8 *rec = w > 0 ? dataTecGet(w) : nullptr;
  // Bytes are taken as unsigned here, so 0xFF gives 255. An unknown technique gives 0.
  thinkRegSet(r, !rec ? 0 : kTecPara[v].word ? rd16s(rec, kTecPara[v].at) : rec[kTecPara[v].at]);
  return 0;
}

// The result is the largest bodyClass in the group, not a sum or a head count. Dead units are
// included, and an empty group gives 0.
s32 cmdPartySizeGet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  sObjWork **tbl = nullptr;
  const s32 n = unitTblGet(think_num(p), &tbl);
  s32 size = 0;
  for (s32 i = 0; i < n; ++i)
    if (const UnitPara *u = para_of(tbl[i])) size = u->bodyClass > size ? u->bodyClass : size;
  thinkRegSet(r, size);
  return 0;
}

// ---- The camera sets.

s32 cmdCamTblSet(sThinkProcess *p, s32) {
  const s32 v = think_num(p);
  if (v >= 0 && v < thinkCamTblNumGet()) M.camTblIdx = v;
  return 0;
}

// ---- Events and waits.

s32 cmdEvent(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 a = think_num(p);
  // The new process starts at `a` with the same data and the same context, so it sees and changes
  // this process's registers. The register gets thinkProcessAdd's result, which WAIT_EVENT can
  // later wait on.
  sThinkProcess e = *p;
  e.pc = (s16)a;
  e.waitVal = 0;
  thinkRegSet(r, thinkProcessAdd(&e));
  return 0;
}

s32 cmdWaitEvent(sThinkProcess *p, s32) {
  // Read on every run to move pc past it, but kept only on the first. A register operand that
  // changes during the wait therefore does not alter what is waited for.
  const s32 v = think_num(p);
  if (!p->waiting) {
    p->waitVal = v;
    return 2;
  }
  return thinkProcessChk(p->waitVal) ? 2 : 0;
}

s32 cmdWaitCnt(sThinkProcess *p, s32) {
  const s32 v = think_num(p);
  if (!p->waiting) {
    p->waitVal = v;
    return 2;
  }
  // A count of 3 waits three times: on the first run, then while going from 3 to 2 and from 2 to
  // 1. Counts of 1 or less still wait once.
  if (p->waitVal <= 1) return 0;
  --p->waitVal;
  return 2;
}

s32 cmdThinkCamEvent(sThinkProcess *p, s32) {
  const s32 v = think_num(p);
  const sCamEvent ev = {25, (s16)v, M.pThinkUnit, nullptr};
  camEventExec(&ev);
  // Points the machine back at this process's data, size and context, so the instructions that
  // follow do not depend on what the camera event left selected.
  thinkTopSet(p->top);
  M.dataSize = p->size;
  thinkContextSet(p->context);
  return 0;
}

// ---- Virtual pad, arena and battle words.

s32 cmdVPadEneble(sThinkProcess *, s32) {
  dataVPadModeSet(1);
  return 0;
}
s32 cmdVPadDisable(sThinkProcess *, s32) {
  dataVPadModeSet(0);
  return 0;
}
s32 cmdVPadSet(sThinkProcess *p, s32) {
  dataVPadSet((u32)think_num(p) & 0x3FFF);
  return 0;
}

s32 cmdMapMulSet(sThinkProcess *p, s32) {
  ZglVector f;
  // Scripts hold whole percentages: 150 becomes 1.5. One statement per component fixes the order
  // in which the operands are read.
  f.x = (f32)think_num(p) / 100.0f;
  f.y = (f32)think_num(p) / 100.0f;
  f.z = (f32)think_num(p) / 100.0f;
  f.w = (f32)think_num(p) / 100.0f;
  // A component read outside the data would be 0, so the colour is applied only when all four
  // reads succeeded.
  if (!M.fault) mapMulSet(&f);
  return 0;
}

s32 cmdHpPerGet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const UnitPara *u = para_of(think_unit(think_num(p)));
  // Integer percentage rounded down, so 1 HP of 250 gives 0; a result of 0 does not prove the unit
  // dead. The HPMAX test also prevents a division by zero.
  thinkRegSet(r, u && u->HPMAX > 0 ? u->HP * 100 / u->HPMAX : 0);
  return 0;
}

// r = one of the battle's words.
template <s32 (*get)(void)>
s32 word_get(sThinkProcess *p, s32) {
  thinkRegSet(think_reg(p), get());
  return 0;
}
// The getter is a template argument, so each name is a separate function with the plain ThinkCmd
// signature the table needs.
constexpr ThinkCmd cmdMonsSetNoGet = word_get<monsSetNoGet>;
constexpr ThinkCmd cmdEventSlotGet = word_get<menuTimeGet>;
constexpr ThinkCmd cmdCfEncountGet = word_get<cfEncountGet>;
constexpr ThinkCmd cmdCfEventGet = word_get<cfEventGet>;
constexpr ThinkCmd cmdThinkNoGet = word_get<thinkNoGet>;

// ---- Statuses and death.

s32 cmdStatGet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  const sObjWork *u = think_unit(think_num(p));
  thinkRegSet(r, u ? (s16)calcStatGet(u, v, w) : 0);
  return 0;
}

s32 cmdStatSet(sThinkProcess *p, s32) {
  const u16 r = think_reg(p);
  const s32 v = think_num(p), w = think_num(p);
  sObjWork *u = think_unit(think_num(p));
  // An operand outside the data reads as 0, which is also a valid unit number. Without the fault
  // test the status could land on unit 0.
  thinkRegSet(r, u && !M.fault && calcStatSet(u, v, w, 0) ? 1 : 0);
  return 0;
}

s32 cmdStatReset(sThinkProcess *p, s32) {
  const s32 v = think_num(p), w = think_num(p);
  sObjWork *u = think_unit(think_num(p));
  if (u && !M.fault) calcStatReset(u, v, w, 0);
  return 0;
}

s32 cmdDeadTime(sThinkProcess *p, s32) {
  const s32 v = think_num(p), w = think_num(p);
  sObjWork *u = think_unit(v);
  // Sets the body's fade step to 1 / w, so 50 gives 0.02. A w of 0 or less leaves the present step
  // and avoids the division.
  if (sActor *b = u ? unit_body(u) : nullptr)
    if (w > 0) bat_actor(b)->fadeStep = 1.0f / (f32)w;
  return 0;
}

}  // namespace

// The index is the opcode stored in scripts, so a row may not move. The math handlers also switch
// on these numbers, such as 8 for RINC and 20 for RRRND. Rows 30 and 31 have no handler and only
// hold their places.
const ThinkOp cmdTbl[THINK_OPCODES] = {
    {"EXIT", cmdExit},
    {"GO", cmdGo},
    {"GOSUB", cmdGosub},
    {"RETURN", cmdReturn},
    {"BRA", cmdBra},
    {"ONGO", cmdOngo},
    {"ONGOSUB", cmdOngosub},
    {"RSET", cmdRset},
    {"RINC", cmdRmath1},
    {"RDEC", cmdRmath1},
    {"RADD", cmdRmath2},
    {"RSUB", cmdRmath2},
    {"RMUL", cmdRmath2},
    {"RDIV", cmdRmath2},
    {"RMOD", cmdRmath2},
    {"R_AND", cmdRmath2},
    {"R_OR", cmdRmath2},
    {"R_XOR", cmdRmath2},
    {"R_NOT", cmdRmath1},
    {"R_NEG", cmdRmath1},
    {"RRRND", cmdRmath2},
    {"RPUSH", cmdRpush},
    {"RPOP", cmdRpop},
    {"TBLGET", cmdTblget},
    {"TBLSET", cmdTblset},
    {"RPUT", cmdRput},
    {"PRINT", cmdPrint},
    {"MEMDUMP", cmdMemdump},
    {"CMDPUTON", cmdCmdputon},
    {"CMDPUTOFF", cmdCmdputoff},
    {"NULL", nullptr},
    {"NULL", nullptr},
    {"MSGPOS", cmdMsgPos},
    {"MSG", cmdMsg},
    {"THINKSET", cmdThinkset},
    {"THINKSET2", cmdThinkset2},
    {"BOOST", cmdCounterBoost},
    {"STATCHK", cmdStatChk},
    {"LINECHK", cmdLineChk},
    {"UNITPARA_GET", cmdUnitparaGet},
    {"UNITPARA_SET", cmdUnitparaSet},
    {"UNITTBL", cmdUnittbl},
    {"UNIT_CREATE", cmdUnitCreate},
    {"UNIT_CHANGE", cmdUnitChange},
    {"ATKTBL", cmdAtktbl},
    {"ATKSET", cmdAtkset},
    {"ATKTBL_SORT", cmdAtktblSort},
    {"ATKTBL_SORT_REV", cmdAtktblSortRev},
    {"ATKTBL_SEARCH", cmdAtktblSearch},
    {"TECPARA_GET", cmdTecparaGet},
    {"MONSSETNO_GET", cmdMonsSetNoGet},
    {"PARTYSIZE_GET", cmdPartySizeGet},
    {"LIGHT_AMB", cmdLightAmb},
    {"LIGHT_COL", cmdLightCol},
    {"LIGHT_DIR", cmdLightDir},
    {"CAM_REF_MODE", cmdCamRefMode},
    {"CAM_CAM_MODE", cmdCamCamMode},
    {"CAM_PERS_MODE", cmdCamPersMode},
    {"CAM_BANK_MODE", cmdCamBankMode},
    {"CAM_REF_MOVE_MODE", cmdCamRefMoveMode},
    {"CAM_CAM_MOVE_MODE", cmdCamCamMoveMode},
    {"CAM_PERS_MOVE_MODE", cmdCamPersMoveMode},
    {"CAM_BANK_MOVE_MODE", cmdCamBankMoveMode},
    {"CAM_LOCK", cmdCamLock},
    {"CAM_COPY", cmdCamCopy},
    {"CAM_SET_POS", cmdCamSetPos},
    {"CAM_SET_ACT", cmdCamSetAct},
    {"CAM_SET_ACT2", cmdCamSetAct2},
    {"CAM_SET_ACT3", cmdCamSetAct3},
    {"CAM_OFFS_POS", cmdCamOffsPos},
    {"CAM_OFFS_ANG", cmdCamOffsAng},
    {"CAM_MOVE", cmdCamMove},
    {"CAM_SHAKE", cmdCamShake},
    {"CAM_CENTER_LENGTH", cmdCamCenterLength},
    {"CAM_UNIT_HEIGHT", cmdCamUnitHeight},
    {"CAM_COORD_GET", cmdCamCoordGet},
    {"CAM_BANK", cmdCamBank},
    {"CAM_PERS", cmdCamPers},
    {"CAM_TBL_SET", cmdCamTblSet},
    {"CAM_MOVE_STOP", cmdCamMoveStop},
    {"EVENT", cmdEvent},
    {"WAIT_EVENT", cmdWaitEvent},
    {"WAIT_CNT", cmdWaitCnt},
    {"WAIT_CAM_MOVE", cmdWaitCamMove},
    {"WAIT_MSG", cmdWaitMsg},
    {"VPAD_ENEBLE", cmdVPadEneble},
    {"VPAD_DISABLE", cmdVPadDisable},
    {"VPAD_SET", cmdVPadSet},
    {"MAP_MULSET", cmdMapMulSet},
    {"HP_PER_GET", cmdHpPerGet},
    {"EVENT_SLOT_GET", cmdEventSlotGet},
    {"THINK_CAM_EVENT", cmdThinkCamEvent},
    {"CF_ENCOUNT_GET", cmdCfEncountGet},
    {"CF_EVENT_GET", cmdCfEventGet},
    {"THINKNO_GET", cmdThinkNoGet},
    {"STAT_GET", cmdStatGet},
    {"STAT_SET", cmdStatSet},
    {"STAT_RESET", cmdStatReset},
    {"DEAD_TIME", cmdDeadTime},
};

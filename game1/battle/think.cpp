// The think interpreter: 16 cooperative processes over the think file and
// the arena's camera data, two register contexts, the script starts of the
// battle and the script message window. Both data blocks are disc data that
// scripts also write: every word is read and written only inside its block,
// an access outside ends the process.
#include "game1/battle/think.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/think_internal.h"
#include "game1/battle/unit_cmd.h"
#include "game1/menu/battle_win.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// A set entry is five 16-bit words, and the SET_ values index them, so SET_TURN_END (4) lies at
// bytes 8 and 9. The two have to change together.
constexpr u32 SET_BYTES = 10;
enum : u32 { SET_LIST, SET_MAP, SET_INIT, SET_TURN_START, SET_TURN_END };

struct ThinkState {
  ThinkMachine m;
  sThinkEnemy none[THINK_SET_ENEMIES];  // read in place of a list outside the buffer
  // Set while a process is being stepped by thinkProcessExec, null between processes.
  sThinkProcess *running;
};
PC_OVL_BSS(01) ThinkState th;

ThinkMachine &M = th.m;

// Reads the think file whatever block is selected. Outside the buffer the result is 0, which
// callers take as the end of a table or as no script; the fault flag stays untouched, because
// these reads belong to no process.
u16 think_file_word(u32 offset) {
  offset &= ~1u;
  if (offset + 2 > THINK_BUF_BYTES) return 0;
  u16 w;
  memcpy(&w, dataThinkAdrGet() + offset, sizeof w);
  return w;
}

// The byte offset of monster set n's entry, or 0 when there is no such set.
u32 set_entry(s32 n) {
  u32 at = think_file_word(0) & ~1u;
  // An entry whose first word is 0 ends the table, and so does the end of the buffer. With the
  // table at 0x20, set 2 is at 0x20 + 2 * 10 = 0x34. A negative n matches no index, so the walk
  // ends in 0.
  for (s32 i = 0; at + SET_BYTES <= THINK_BUF_BYTES; ++i, at += SET_BYTES) {
    if (think_file_word(at) == 0) return 0;
    if (i == n) return at;
  }
  return 0;
}

// Word w of the battle's monster set (0 without one).
u16 set_word(u32 w) {
  const u32 at = set_entry(monsSetNoGet());
  return at ? think_file_word(at + 2 * w) : 0;
}

// A word of the camera data, false outside it.
bool cam_word(u32 offset, u16 *out) {
  offset &= ~1u;
  // The bound is camSize from camInit, not the size of the selected block, so camera tables can be
  // searched while the think file is selected. A failed read leaves *out as the caller set it.
  if (!M.pCamTop || offset + 2 > M.camSize) return false;
  memcpy(out, M.pCamTop + offset, sizeof *out);
  return true;
}

// Script starts come from outside the process loop, where block and context are still those of
// whatever was selected last. Without this step the register writes that follow could land in the
// camera's context.
void select_think(void) {
  thinkTopSet(M.pThinkTop);
  thinkContextSet(&M.thinkCtx);
}

// Writes into the context selected at the moment, so the caller selects think or camera first.
void set_living_counts(void) {
  thinkRegSet(THINK_REG | THINK_R_PARTY, unitLiveNumGet(0));
  thinkRegSet(THINK_REG | THINK_R_ENEMIES, unitLiveNumGet(1));
}

// The unit's enemy-list entry, when it lies in the think file.
const sThinkEnemy *unit_enemy_entry(const sObjWork *unit) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  const u8 *e = p ? (const u8 *)p->monsSet : nullptr;
  const u8 *buf = dataThinkAdrGet();
  // The whole 8-byte entry has to lie in the buffer, because callers go on to read its script
  // offsets. Units that are not enemies give null, which callers treat as no script.
  if (!e || !(unit->flags & UNIT_F_ENEMY) || e < buf || e + sizeof(sThinkEnemy) > buf + THINK_BUF_BYTES) return nullptr;
  return (const sThinkEnemy *)e;
}

s32 msgObj(sTask *task) {
  // The counter lives in the object's own[0], where battleMsgPut stores the frame count. With 3
  // the window is run twice and closed on the third call; 0 or less closes it on the first.
  s32 &left = (s32 &)obj_task(task)->own[0];
  if (--left > 0) {
    eBattleWinMain2();
    return 0;
  }
  eBattleWinClose2();
  objRemovePure(task);
  // Only this object's own registration is cleared; if another message has been registered, its
  // pointer stays.
  if (M.pMsgObj == task) M.pMsgObj = nullptr;
  return 0;
}

// Has no frame counter: the window stays until eBattleWinPageCheck4 reports nonzero, however many
// frames that takes.
s32 msgObj2(sTask *task) {
  if (!eBattleWinPageCheck4()) {
    eBattleWinMain4();
    return 0;
  }
  eBattleWinClose4();
  objRemovePure(task);
  if (M.pMsgObj == task) M.pMsgObj = nullptr;
  return 0;
}

// A new window replaces the one shown: its object goes, and the other
// kind's window closes (the same kind is opened again over it).
void msg_replace(s32 paged) {
  if (!M.pMsgObj) return;
  if (M.msgPaged != paged) M.msgPaged ? eBattleWinClose4() : eBattleWinClose2();
  objRemovePure(M.pMsgObj);
  M.pMsgObj = nullptr;
}

// The window shows a copy: a script may write over its own text meanwhile.
const u8 *msg_copy(const char *text) {
  const char *t = text ? text : "";
  const size_t n = strlen(t);
  if (n >= THINK_MSG_BYTES) pc_log("battle: a message of %u bytes is cut to %u", (unsigned)n, THINK_MSG_BYTES - 1);
  // There is one buffer for both kinds of window, so each message overwrites the text of the one
  // before. The copy ends with a zero even when it is cut.
  snprintf(M.msgText, sizeof M.msgText, "%s", t);
  return (const u8 *)M.msgText;
}

}  // namespace

ThinkMachine &think_machine(void) { return M; }
sThinkProcess *think_running(void) { return th.running; }

// Reads from the selected block. An access outside returns 0 and raises the fault flag, so an
// instruction handler can finish decoding its operands before thinkExecSub ends the process. The
// message is printed for the first fault only, until the flag is cleared again.
u16 think_word(u32 offset) {
  offset &= ~1u;
  if (!M.pDataTop || offset + 2 > M.dataSize) {
    if (!M.fault) printf("** think adr err -> %X\n", offset);
    M.fault = 1;
    return 0;
  }
  u16 w;
  memcpy(&w, M.pDataTop + offset, sizeof w);
  return w;
}

// A refused write changes nothing in the block and raises the same fault flag as a refused read.
void think_word_set(u32 offset, u16 value) {
  offset &= ~1u;
  if (!M.pDataTop || offset + 2 > M.dataSize) {
    if (!M.fault) printf("** think adr err -> %X\n", offset);
    M.fault = 1;
    return;
  }
  memcpy(M.pDataTop + offset, &value, sizeof value);
}

u16 think_fetch(sThinkProcess *p) {
  // pc is a signed 16-bit field but holds an unsigned offset: 0x8000 is stored as -32768, and the
  // cast turns it back before the bounds check.
  const u16 w = think_word((u16)p->pc);
  p->pc = (s16)(p->pc + 2);
  return w;
}

// The operand is one word whether it is a literal or names a register, so pc moves by 2 in both
// cases.
s32 think_num(sThinkProcess *p) {
  const s32 v = cmdNum((u16)p->pc);
  p->pc = (s16)(p->pc + 2);
  return v;
}

// Returns the operand word itself, flags included, for instructions that later store a result
// through thinkRegSet.
u16 think_reg(sThinkProcess *p) {
  const u16 w = thinkRegNo((u16)p->pc);
  p->pc = (s16)(p->pc + 2);
  return w;
}

// Numbers outside the slots give null, including the -1 that stands for no attacker.
sObjWork *think_unit(s32 n) { return n >= 0 && n < UNIT_SLOTS ? unitPtrGet(n) : nullptr; }

extern "C" {

// ---- Operands.

s32 thinkValSet(u32 word) { return (s32)((word & 0x7FFF) ^ 0x4000) - 0x4000; }

// Only reports. thinkRegNo ignores the result and hands the word on.
s32 regChk(u32 word) {
  if (word & THINK_REG) return 1;
  printf("** reg err %d\n", (u32)(u16)word);
  return 0;
}

// Indexes past R63 would reach the stacks: refused, read as 0.
s32 thinkRegGet(u32 word) {
  const u32 i = word & 0x3FFF;
  if (i >= THINK_REGS || !M.pContext) {
    printf("** reg err %d\n", (u32)(u16)word);
    return 0;
  }
  s32 v = M.pContext->reg[i];
  // An indirect operand uses the register as a byte offset into the selected block. If that lies
  // outside, the value is 0 and the fault flag ends the process.
  if (word & THINK_INDIRECT) v = think_word((u16)v);
  // Values are 15-bit signed: 0x3FFF is 16383, 0x4000 is -16384 and 0x7FFF is -1.
  return thinkValSet((u32)v);
}

void thinkRegSet(u32 word, s32 value) {
  const u32 i = word & 0x3FFF;
  if (i >= THINK_REGS || !M.pContext) {
    printf("** reg err %d\n", (u32)(u16)word);
    return;
  }
  // Only 15 bits are kept, so -1 is stored as 0x7FFF and reads back as -1, while 20000 reads back
  // as -12768. Values from -16384 to 16383 survive.
  const u16 v = (u16)(value & 0x7FFF);
  if (word & THINK_INDIRECT)
    think_word_set((u16)M.pContext->reg[i], v);
  else
    M.pContext->reg[i] = (s16)v;
}

u16 thinkRegNo(s32 offset) {
  const u16 w = think_word((u32)offset);
  regChk(w);
  return w;
}

s32 cmdNum(s32 offset) {
  const u16 w = think_word((u32)offset);
  return (w & THINK_REG) ? thinkRegGet(w) : thinkValSet(w);
}

s32 cmdReg(s32 offset) { return thinkRegGet(thinkRegNo(offset)); }

// The check covers the one word at the address, not what follows it, and a null result does not
// raise the fault flag.
u8 *thinkAdrGet(s32 offset) {
  const u32 at = (u32)offset & ~1u;
  return M.pDataTop && at + 2 <= M.dataSize ? M.pDataTop + at : nullptr;
}

void thinkTopSet(u8 *data) {
  M.pDataTop = data;
  // The size follows from which block the pointer is, so pThinkTop, pCamTop and camSize must be
  // set before this call. A pointer to neither block gets size 0, and every word access is then
  // refused.
  M.dataSize = !data ? 0 : data == M.pThinkTop ? THINK_BUF_BYTES : data == M.pCamTop ? M.camSize : 0;
}

void thinkContextSet(sThinkContext *context) { M.pContext = context; }

sObjWork *thinkUnitPtrGetReg(u32 word) {
  const s32 v = thinkRegGet(word);
  // thinkRegGet has extended the sign, so the value is cut back to 15 bits before it is compared
  // with THINK_SELF.
  if ((v & 0x7FFF) == THINK_SELF) return M.pThinkUnit;
  return think_unit(v);
}

s32 unitNoChk(s32 n) {
  // The unsigned compare also catches negative numbers: -1 becomes a huge value, is reported and
  // gives unit 0.
  if ((u32)n <= 7) return n;
  printf("** unit No err -> %d\n", n);
  return 0;
}

// ---- Processes.

void thinkSysInit(void) {
  // A null top marks a free slot, so clearing the buffer frees all of them.
  memset(M.processBuf, 0, sizeof M.processBuf);
  memset(&M.thinkCtx, 0, sizeof M.thinkCtx);
  memset(&M.camCtx, 0, sizeof M.camCtx);
  th.running = nullptr;
}

// Copies the record into the first free slot and returns its number counted from 1, leaving 0 to
// mean that the table is full. The script itself runs when thinkProcessExec reaches the slot.
s32 thinkProcessAdd(const sThinkProcess *record) {
  for (s32 i = 0; i < THINK_PROCESSES; ++i) {
    sThinkProcess &s = M.processBuf[i];
    if (s.top) continue;
    s = *record;
    s.waiting = 0;
    s.capped = 0;
    return i + 1;
  }
  printf("thinkProcessAdd: over\n");
  return 0;
}

// Takes the number counted from 1. Clearing top is enough to free the slot; the other fields are
// overwritten by the next thinkProcessAdd.
s32 thinkProcessDel(s32 slot) {
  if (slot < 1 || slot > THINK_PROCESSES || !M.processBuf[slot - 1].top) return 0;
  M.processBuf[slot - 1].top = nullptr;
  return 1;
}

s32 thinkProcessChk(s32 n) { return n >= 1 && n <= THINK_PROCESSES && M.processBuf[n - 1].top ? 1 : 0; }

s32 thinkProcessKindChk(s32 kind) {
  s32 n = 0;
  for (const sThinkProcess &s : M.processBuf)
    if (s.top && s.kind == kind) ++n;
  return n;
}

// Counts kind 0 alone, so processes of another kind do not keep the think side busy.
s32 thinkExecChk(void) { return thinkProcessKindChk(0) == 0 ? 1 : 0; }

// Returns 1 even if no slot was free. The process gets the think context, so think scripts share
// one set of registers.
s32 thinkExec(s32 offset) {
  const sThinkProcess r = {M.pThinkTop, (s16)offset, &M.thinkCtx, 0, 0, 0, THINK_BUF_BYTES, 0};
  thinkProcessAdd(&r);
  return 1;
}

s32 camExec(s32 offset) {
  if (!cameraFlagGet() || !M.pCamTop) return 1;
  // The context is the one selected at the call, unlike in thinkExec: camInitExec and camEventExec
  // select camCtx first, while a call from a running process passes on that process's registers.
  const sThinkProcess r = {M.pCamTop, (s16)offset, M.pContext, 0, 1, 0, M.camSize, 0};
  thinkProcessAdd(&r);
  return 1;
}

// Runs one instruction and returns 0 to go on, 1 to end the process, 2 to wait for the next frame.
s32 thinkExecSub(sThinkProcess *p) {
  M.fault = 0;
  const s32 at = (u16)p->pc;
  const u16 op = think_word((u32)at);
  // A fetch outside the block returns 0, which would otherwise be dispatched as opcode 0.
  if (M.fault) return 1;
  if (op >= THINK_OPCODES || !cmdTbl[op].fn) {
    printf("** cmd err %d\n", op);
    return 1;
  }
  p->pc = (s16)(at + 2);
  const s32 r = cmdTbl[op].fn(p, op);
  // A fault raised while the handler ran overrides its own result.
  if (M.fault) return 1;
  if (r == 2) {
    // A waiting instruction is run again from its opcode, so pc goes back: a wait at 0x40 that
    // read one operand returns from 0x44 to 0x40. The waiting flag tells the handler that this is
    // a repeat.
    p->pc = (s16)at;
    p->waiting = 1;
  } else {
    if (M.cmdPutFlag == 1) debugThinkPrint(op, at, (u16)p->pc);
    p->waiting = 0;
  }
  return r;
}

// A script that never waits would hold the frame: after the cap the
// process goes on in the next frame.
void thinkProcessExec(void) {
  dataVPadSet(0);
  for (s32 i = 0; i < THINK_PROCESSES; ++i) {
    sThinkProcess *p = &M.processBuf[i];
    // Slots run in order, so a process started into a later slot still runs this frame, and one
    // put into an earlier slot starts next frame.
    if (!p->top) continue;
    th.running = p;
    thinkTopSet(p->top);
    // Replaces the size thinkTopSet worked out with the one recorded when the process was started.
    M.dataSize = p->size;
    thinkContextSet(p->context);
    s32 r = 0, steps = 0;
    while ((r = thinkExecSub(p)) == 0) {
      if (++steps < THINK_STEP_CAP) continue;
      if (!p->capped) pc_log("battle: think script at %X runs %d instructions without a wait; it goes on next frame", (u32)(u16)p->pc, THINK_STEP_CAP);
      p->capped = 1;
      // Treated as a wait: the process stays alive and pc already stands on the next instruction.
      // The capped flag limits the log line to once per process.
      r = 2;
      break;
    }
    th.running = nullptr;
    if (r == 1)
      p->top = nullptr;
    else if (r != 2)
      printf("thinkProcessExecSub: err -> %d\n", r);
  }
}

// ---- The think file and the camera data.

s32 thinkMonsTblNumGet(void) {
  s32 n = 0;
  while (set_entry(n)) ++n;
  return n;
}

sThinkEnemy *thinkMonsTblGet(s32 n) {
  thinkTopSet(M.pThinkTop);
  const u32 at = n >= 0 ? set_entry(n) : 0;
  const u32 list = at ? think_file_word(at) & ~1u : 0;
  // All five entries of 8 bytes, 40 in total, must fit, because callers may read the full list.
  // The replacement list is cleared on each use, since it is handed out writable.
  if (!at || list + THINK_SET_ENEMIES * sizeof(sThinkEnemy) > THINK_BUF_BYTES) {
    if (at) pc_log("battle: monster set %d's enemy list at 0x%x lies outside the think file; no enemies", n, list);
    memset(th.none, 0, sizeof th.none);
    return th.none;
  }
  return (sThinkEnemy *)(dataThinkAdrGet() + list);
}

void thinkInit(void) {
  thinkSysInit();
  // Has to come before thinkTopSet, which recognises the think file by comparing with this
  // pointer.
  M.pThinkTop = dataThinkAdrGet();
  thinkTopSet(M.pThinkTop);
  M.pMonsSetTop = think_file_word(0) & ~1u;
  M.cmdPutFlag = 0;
  M.msgPosX = 100;
  M.msgPosY = 240;
  M.pMsgObj = nullptr;
  M.pThinkUnit = nullptr;
  think_cam_reset();
  const s32 set = monsSetNoGet();
  if (set < 0 || set >= thinkMonsTblNumGet()) {
    printf("** monsSet: over -> %d\n", set);
    // The number is corrected before the map word is read, because set_word asks for the current
    // set again.
    monsSetNoSet(0);
  }
  const u16 map = set_word(SET_MAP);
  if (map) mapNoSet(map);
}

void camInit(void) {
  u8 *cam = dataMapCameraAdrGet();
  const u8 *map = dataMapLoadAdrGet();
  M.pCamTop = cam;
  // The camera data runs to the end of the loaded map: in a map of 0x1000 bytes with the camera at
  // 0x300, 0xD00 remain. A pointer outside the map gives 0. It must be known before thinkTopSet
  // copies it.
  M.camSize = cam && map && cam >= map && (u32)(cam - map) < data_map_size() ? data_map_size() - (u32)(cam - map) : 0;
  thinkTopSet(cam);
  u16 w = 0;
  M.pCamSetTop = cam_word(0, &w) ? w & ~1u : 0;
  M.camTblIdx = 0;
}

s32 thinkCamTblNumGet(void) {
  s32 n = 0;
  u16 w = 0;
  while (M.pCamSetTop && cam_word(M.pCamSetTop + 2 * (u32)n, &w) && w) ++n;
  return n;
}

// ---- Script starts.

s32 thinkInitExec(void) {
  select_think();
  const u16 at = set_word(SET_INIT);
  printf("** thinkInit ** %X\n", at);
  // Offset 0 means that the set has no such script; word 0 of the file holds the table offset.
  if (at) thinkExec(at);
  return 1;
}

void thinkTurnStartExec(sObjWork *unit) {
  select_think();
  const u16 at = set_word(SET_TURN_START);
  // The registers are filled before the process exists, as the script reads them only when it is
  // stepped.
  thinkRegSet(THINK_REG | THINK_R_SUBJECT, unitNoGet(unit));
  set_living_counts();
  printf("** thinkTurnStart ** %X\n", at);
  if (at) thinkExec(at);
}

void thinkTurnEndExec(sObjWork *unit) {
  select_think();
  const u16 at = set_word(SET_TURN_END);
  thinkRegSet(THINK_REG | THINK_R_SUBJECT, unitNoGet(unit));
  set_living_counts();
  printf("** thinkTurnEnd ** %X\n", at);
  if (at) thinkExec(at);
}

// A unit without an attack script ends its turn, so the battle goes on.
void thinkUnitAtkExec(sObjWork *unit) {
  select_think();
  // Remembered so that a THINK_SELF operand resolves to this unit while its script runs.
  M.pThinkUnit = unit;
  const sThinkEnemy *e = unit_enemy_entry(unit);
  const u16 at = e ? (u16)e->atk : 0;
  const s32 no = unitNoGet(unit);
  thinkRegSet(THINK_REG | THINK_R_SUBJECT, no);
  thinkRegSet(THINK_REG | THINK_R_KIND, 1);
  // Param and target are reset because the registers outlive a turn and would still hold earlier
  // values.
  thinkRegSet(THINK_REG | THINK_R_PARAM, 0);
  thinkRegSet(THINK_REG | THINK_R_TARGET, 0);
  set_living_counts();
  printf("** think Atk (%d) ** %X\n", no, at);
  if (at) {
    thinkExec(at);
  } else if (unit) {
    const s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
    unitCmdListSet(unit, end);
  }
}

void thinkUnitDmgExec(sObjWork *unit, const s32 *report) {
  select_think();
  M.pThinkUnit = unit;
  const sThinkEnemy *e = unit_enemy_entry(unit);
  const u16 at = e ? (u16)e->dmg : 0;
  const s32 no = unitNoGet(unit);
  thinkRegSet(THINK_REG | THINK_R_SUBJECT, no);
  // The first report word is the attacker's address as a 32-bit number; without a report the
  // register gets -1. The next three words go into consecutive registers, cut to 15 bits.
  thinkRegSet(THINK_REG | THINK_R_ATTACKER, report ? unitNoGet((const sObjWork *)(uintptr_t)report[0]) : -1);
  for (s32 i = 0; i < 3; ++i) thinkRegSet(THINK_REG | (u32)(THINK_R_REPORT + i), report ? report[1 + i] : 0);
  set_living_counts();
  printf("** think Dmg (%d) ** %X\n", no, at);
  if (at) thinkExec(at);
}

s32 camInitExec(void) {
  thinkContextSet(&M.camCtx);
  thinkTopSet(M.pCamTop);
  thinkRegSet(THINK_REG | THINK_R_CAMERA, cameraFlagGet());
  u16 at = 0;
  // Word 0 of the camera data leads to the set table, the word at byte 2 to the initialisation
  // script. If it cannot be read, at stays 0 and nothing starts.
  cam_word(2, &at);
  printf("** camInit ** %X\n", at);
  if (at) camExec(at);
  return 1;
}

void camEventExec(const sCamEvent *event) {
  field_note_call("camEventExec(%d)", event ? event->kind : -1);
  if (!event || !cameraFlagGet()) return;
  u16 set = 0, kind = 0, at = 0;
  if (!cam_word(M.pCamSetTop + 2 * (u32)M.camTblIdx, &set) || !(set &= ~1u)) return;
  // The set is a list of word pairs, kind then script offset, ended by kind 0 or by the end of the
  // data. The third pair is at set + 8. Block and context are selected only after a match, so an
  // event without a script leaves them alone.
  for (u32 w = set;; w += 4) {
    if (!cam_word(w, &kind) || kind == 0) return;
    if ((s32)kind == event->kind) {
      if (!cam_word(w + 2, &at)) return;
      break;
    }
  }
  thinkTopSet(M.pCamTop);
  thinkContextSet(&M.camCtx);
  const s32 k = event->kind;
  // Says which units the event carries. For kinds in neither list, such as 4 or 18, the subject
  // and target registers keep their earlier values.
  const bool one = k == 1 || k == 5 || (k >= 13 && k <= 17) || k == 19 || (k >= 23 && k <= 25);
  const bool two = k == 2 || k == 3 || (k >= 6 && k <= 12) || k == 20;
  if (one || two) thinkRegSet(THINK_REG | THINK_R_SUBJECT, unitNoGet(event->unit));
  if (two) thinkRegSet(THINK_REG | THINK_R_TARGET, unitNoGet(event->unit2));
  // Only the low half counts, with its sign: 0x1FFFF gives -1.
  thinkRegSet(THINK_REG | THINK_R_PARAM, (s16)event->param);
  set_living_counts();
  thinkRegSet(THINK_REG | THINK_R_CAMERA, cameraFlagGet());
  printf("** camEventExec %d ** %X\n", k, at);
  camExec(at);
}

// ---- The message window.

void battleMsgPut(s32 x, s32 y, const char *text, s32 frames) {
  field_note_call("battleMsg(%s)", text ? text : "");
  msg_replace(0);
  sTask *t = objEntryPure(msgObj);
  // Without an object nothing would run or close the window, so it is not opened.
  if (!t) return;
  obj_task(t)->own[0] = (u32)frames;
  const sBattleWinText r = {x, y, 0xFFFFFD, 312, msg_copy(text), nullptr};
  eBattleWinOpen2(&r);
  M.pMsgObj = t;
  M.msgPaged = 0;
}

void battleMsgPut2(s32 x, s32 y, const char *text) {
  field_note_call("battleMsg2(%s)", text ? text : "");
  msg_replace(1);
  sTask *t = objEntryPure(msgObj2);
  if (!t) return;
  const sBattleWinText r = {x, y, 0xFFFFFD, 0, msg_copy(text), nullptr};
  eBattleWinOpen4(&r);
  M.pMsgObj = t;
  M.msgPaged = 1;
}

// Tests the registered object, which exists from the opening of a window until its task or a
// replacement removes it.
s32 battleMsgEndChk(void) { return M.pMsgObj ? 0 : 1; }

}  // extern "C"

// What the think interpreter and its instruction set share: the process
// and register records, the machine's state and the operand readers.
#pragma once
#include "game1/battle/presentation/mcam.h"
#include "game1/battle/think.h"
#include "platform/console/types.h"

constexpr s32 THINK_PROCESSES = 16;
constexpr s32 THINK_REGS = 64;
constexpr s32 THINK_RETURNS = 16;
constexpr s32 THINK_VALUES = 32;
constexpr s32 THINK_OPCODES = 99;
// Instructions one process may run in a frame before it yields.
constexpr s32 THINK_STEP_CAP = 4096;
// A message window's text, kept while it shows.
constexpr u32 THINK_MSG_BYTES = 512;

// Registers with a fixed role.
enum : s32 {
  THINK_R_SUBJECT = 16,
  THINK_R_KIND = 17,
  THINK_R_PARAM = 18,
  THINK_R_TARGET = 19,
  THINK_R_ATTACKER = 20,
  THINK_R_REPORT = 21,  // 21-23
  THINK_R_SEARCH = 24,
  THINK_R_PARTY = 25,
  THINK_R_ENEMIES = 26,
  THINK_R_CAMERA = 27,
};
constexpr u16 THINK_REG = 0x8000;       // an operand naming a register
constexpr u16 THINK_INDIRECT = 0x4000;  // ... that holds a data offset
constexpr s32 THINK_SELF = 0x7FFF;      // R16's "the thinking unit"

// Registers and stacks, one record for the think and one for the camera
// processes.
struct sThinkContext {
  s16 reg[THINK_REGS];
  s16 ret[THINK_RETURNS];
  s32 retNum;
  s16 stack[THINK_VALUES];
  s32 stackNum;
};
static_assert(sizeof(sThinkContext) == 232);

// A process slot: free while `top` is null; kind 0 think, 1 camera; `size`
// the bytes its data holds and `capped` whether its instruction cap was
// told are the PC's own.
struct sThinkProcess {
  u8 *top;
  s16 pc;
  sThinkContext *context;
  s32 waiting;
  s32 kind;
  s32 waitVal;
  u32 size;
  s32 capped;
};

typedef s32 (*ThinkCmd)(sThinkProcess *p, s32 op);
struct ThinkOp {
  const char *name;
  ThinkCmd fn;  // none: unassigned
};
extern const ThinkOp cmdTbl[THINK_OPCODES];

struct ThinkMachine {
  sThinkProcess processBuf[THINK_PROCESSES];
  sThinkContext thinkCtx, camCtx;
  u8 *pDataTop;
  u32 dataSize;
  sThinkContext *pContext;
  u8 *pThinkTop;
  u32 pMonsSetTop;  // offsets in their data
  u8 *pCamTop;
  u32 camSize;
  u32 pCamSetTop;
  s32 camTblIdx;
  sObjWork *pThinkUnit;
  s32 cmdPutFlag;
  s32 msgPosX, msgPosY;
  sTask *pMsgObj;
  s32 msgPaged;
  char msgText[THINK_MSG_BYTES];  // the shown text's copy
  s32 fault;  // an access outside the data in the current instruction
  s32 searchDepth;
};
ThinkMachine &think_machine(void);

extern "C" {
// Operands.
s32 thinkValSet(u32 word);
s32 thinkRegGet(u32 word);
void thinkRegSet(u32 word, s32 value);
s32 regChk(u32 word);
u16 thinkRegNo(s32 offset);
s32 cmdNum(s32 offset);
s32 cmdReg(s32 offset);
// The data word's address, or none outside the data.
u8 *thinkAdrGet(s32 offset);
void thinkTopSet(u8 *data);
void thinkContextSet(sThinkContext *context);
sObjWork *thinkUnitPtrGetReg(u32 word);
s32 unitNoChk(s32 n);

// Processes.
s32 thinkProcessAdd(const sThinkProcess *record);
s32 thinkProcessDel(s32 slot);
s32 thinkProcessChk(s32 n);
s32 thinkProcessKindChk(s32 kind);
s32 thinkExec(s32 offset);
s32 camExec(s32 offset);
s32 thinkCamTblNumGet(void);
// One instruction of the process: 0 go on, 1 end, 2 wait.
s32 thinkExecSub(sThinkProcess *p);
void battleMsgPut2(s32 x, s32 y, const char *text);
}

// The camera and light instructions; their modes as a battle starts.
s32 cmdLightAmb(sThinkProcess *p, s32 op);
s32 cmdLightCol(sThinkProcess *p, s32 op);
s32 cmdLightDir(sThinkProcess *p, s32 op);
s32 cmdCamRefMode(sThinkProcess *p, s32 op);
s32 cmdCamCamMode(sThinkProcess *p, s32 op);
s32 cmdCamPersMode(sThinkProcess *p, s32 op);
s32 cmdCamBankMode(sThinkProcess *p, s32 op);
s32 cmdCamRefMoveMode(sThinkProcess *p, s32 op);
s32 cmdCamCamMoveMode(sThinkProcess *p, s32 op);
s32 cmdCamPersMoveMode(sThinkProcess *p, s32 op);
s32 cmdCamBankMoveMode(sThinkProcess *p, s32 op);
s32 cmdCamLock(sThinkProcess *p, s32 op);
s32 cmdCamCopy(sThinkProcess *p, s32 op);
s32 cmdCamSetPos(sThinkProcess *p, s32 op);
s32 cmdCamSetAct(sThinkProcess *p, s32 op);
s32 cmdCamSetAct2(sThinkProcess *p, s32 op);
s32 cmdCamSetAct3(sThinkProcess *p, s32 op);
s32 cmdCamOffsPos(sThinkProcess *p, s32 op);
s32 cmdCamOffsAng(sThinkProcess *p, s32 op);
s32 cmdCamMove(sThinkProcess *p, s32 op);
s32 cmdCamShake(sThinkProcess *p, s32 op);
s32 cmdCamCenterLength(sThinkProcess *p, s32 op);
s32 cmdCamUnitHeight(sThinkProcess *p, s32 op);
s32 cmdCamCoordGet(sThinkProcess *p, s32 op);
s32 cmdCamBank(sThinkProcess *p, s32 op);
s32 cmdCamPers(sThinkProcess *p, s32 op);
s32 cmdCamMoveStop(sThinkProcess *p, s32 op);
s32 cmdWaitCamMove(sThinkProcess *p, s32 op);
void think_cam_reset(void);
extern "C" {
// The camera records of the current modes: point, perspective, bank.
MCamPointParam *mcamPtrGet(void);
MCamPointParam *mpersPtrGet(void);
MCamPointParam *mbankPtrGet(void);
}

// The data word at `offset` of the current data; outside it 0 (and writes
// dropped), the instruction marked as faulty.
u16 think_word(u32 offset);
void think_word_set(u32 offset, u16 value);
// Operands read at the process's pc, which moves past them.
u16 think_fetch(sThinkProcess *p);
s32 think_num(sThinkProcess *p);
u16 think_reg(sThinkProcess *p);
// A unit by its number (none for an empty slot or a number outside 0-7).
sObjWork *think_unit(s32 n);
// The process whose instructions run now (within thinkProcessExec).
sThinkProcess *think_running(void);

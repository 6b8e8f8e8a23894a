// The effect-script interpreter: 16 script slots whose tasks run the
// battle effects' scripts, and the entry tables of the field form.
#pragma once
#include "common/effect/effect_common.h"
#include "game1/effect/scheduler.h"
#include "platform/console/types.h"

constexpr int SC_SLOTS = 16;
constexpr int SC_TASKS = 8;
constexpr int SC_REGISTERS = 16;
constexpr int SC_STACK = 4;
constexpr int SC_OPCODES = 73;
// Opcodes one task may run in one frame before it yields.
constexpr int SC_OPCODE_CAP = 2001;

constexpr u16 SC_TASK_LIVE = 0x1, SC_TASK_PAUSED = 0x4, SC_TASK_WAITING = 0x10, SC_TASK_MISSILE = 0x20,
              SC_TASK_FADE2 = 0x100;

struct sScriptTask {
  u16 flags;
  s16 number;
  s16 slot;
  s32 pcStack[SC_STACK];  // the entry at depth `top` is the program counter
  ZglVector position;
  EffectRequest request;
  s16 top;
  s16 effect;  // the scheduler launched last, -1 none
  s16 waitKind;
  s16 moveKind;
  s16 waitCount;
  s16 waitTarget;
  s16 missileFrame;
  s16 missileItem;
  const u16 *missileTable;
};

struct sScriptSlot {
  sScriptTask tasks[SC_TASKS];
  const u16 *code;  // null while the slot is free
  s32 registers[SC_REGISTERS];
  s16 mapper;
  s16 lastTask;
  s16 liveCount;
  s16 eftNo;
};

extern "C" {
extern sScriptSlot _scriptWork[SC_SLOTS];
extern s32 _nowDataIdx;
extern s32 _scMslCate;

void scInitScript(void);
// Starts an effect request: (script slot << 8) | task, or below 0.
s32 scCreateScript(EffectRequest *request);
s32 scCreateTask(s32 slot, s32 task, s32 pc, const EffectRequest *request);
void scDeleteTask(s32 slot, s32 task);
void scDestroyScript(s32 slot);
void scDestroyScript2(s32 slot, s32 task);
// The tasks' step, then the schedulers'.
void scExecEffect(void);
// Destroys every script slot and the schedulers they launched.
void scDestroyScriptAll(void);
// The field form: the effect's script data, with the word offset of its
// effect table in *offset; null (offset 0) when there is none.
const u16 *scAnalyzeScriptCf(s32 eftNo, u16 *offset);

// The current slot's registers, by operand word.
s32 scGetReg(s32 operand);
void scSetReg(s32 operand, s32 value);
s32 *scGetRegAdr(s32 reg);

// Offsets in script data: the current script + 2 x table[k], null for none.
const void *scGetImmAdrImmIdx(const void *table, s32 k);
const void *scGetTableAdrIdx(s32 offset, s32 k);
const void *scGetTableAdrImmIdx(s32 offset, s32 k);
s32 scGetTableNumIdx(s32 offset, s32 k);
const void *scAdrToImm(s32 offset);
s32 scOfsToAdr(s32 value);
const void *scGetCmdAdrScript(const sScriptTask *task);
sScriptTask *scGetTaskAdr(s32 slot, s32 task);
}

// Counts a scheduler for (+1) or against (-1) script slot `slot`.
void sc_count_scheduler(s32 slot, s32 delta);
// The opcode names, by code (null for the codes without a handler).
const char *sc_opcode_name(s32 code);

// Whether word `at` of a list may be read: a list inside the current script
// only as far as the script goes (the shared list readers' limit).
bool sc_list_word_readable(const void *list, const void *at);

// Battle objects: tasks of the battle's own list of 50, each paired with one
// of 60 work blocks (flags, a stack of four commands, kind words, and the
// vectors the standard mover eases towards a target); the index FIFO that
// orders the battle's command list; the hooks of the result screen.
#pragma once
#include <cstddef>

#include "common/battle/battle_common.h"
#include "common/engine/task.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

constexpr s32 OBJ_TASKS = 50;
constexpr s32 OBJ_WORKS = 60;
constexpr s32 OBJ_CMDS = 4;
constexpr s32 OBJ_CMD_WORDS = 5;
constexpr s32 CMD_LIST_ENTRIES = 32;

enum : u32 {
  OBJ_F_USE = 0x1,   // the block is taken
  OBJ_F_BUSY = 0x2,  // executing commands
};

// One work block. A battle unit's block is its record: the five kind words
// after the commands hold its actors, the six after the command work words
// its move state, target and parameter block.
struct alignas(16) sObjWork {
  u32 flags;
  s32 cmd[OBJ_CMDS][OBJ_CMD_WORDS];  // word 0 the command number, 0 none
  u32 work[5];
  s32 cmdIdx;  // the command being executed
  s32 cmdNum;  // commands on the stack
  s32 cmdWork[2];  // cleared when the cursor moves on
  u32 work2[6];
  ZglVector pos;     // w 1.0 after initialisation
  ZglVector posOfs;  // added to pos when the object's matrix is built
  ZglVector rot;     // radians
  ZglVector scale;
  ZglVector vel;  // per frame
  ZglVector acc;  // per frame
  ZglVector target;
  u32 work3[4];
};
static_assert(offsetof(sObjWork, cmd) == 4);
static_assert(offsetof(sObjWork, work) == 84);
static_assert(offsetof(sObjWork, cmdIdx) == 104);
static_assert(offsetof(sObjWork, cmdNum) == 108);
static_assert(offsetof(sObjWork, cmdWork) == 112);
static_assert(offsetof(sObjWork, work2) == 120);
static_assert(offsetof(sObjWork, pos) == 144);
static_assert(offsetof(sObjWork, posOfs) == 160);
static_assert(offsetof(sObjWork, rot) == 176);
static_assert(offsetof(sObjWork, scale) == 192);
static_assert(offsetof(sObjWork, vel) == 208);
static_assert(offsetof(sObjWork, acc) == 224);
static_assert(offsetof(sObjWork, target) == 240);
static_assert(offsetof(sObjWork, work3) == 256);
static_assert(sizeof(sObjWork) == 272);

// Called with its task by the draw pass.
typedef void (*ObjDrawFunc)(sTask *task);

// How a battle object uses its task's 112 work bytes; the task's function
// is the object's logic, run once a frame by objExec.
struct sObjTask {
  sObjWork *work;  // none for a plain task
  u32 word1;
  ObjDrawFunc draw;  // none: not drawn
  u32 own[25];       // the object kind's
};
static_assert(sizeof(sObjTask) == 112);  // a task's work bytes
static_assert(offsetof(sObjTask, draw) == 8);
static_assert(offsetof(sObjTask, own) == 12);

inline sObjTask *obj_task(sTask *task) { return (sObjTask *)task->work; }

struct sObjTaskPool {
  sTaskList list;
  sTask task[OBJ_TASKS];
};
static_assert(offsetof(sObjTaskPool, task) == 16);

// A queued battle command and the unit that executes it.
struct sCmdList {
  sObjWork *unit;
  s32 cmd[OBJ_CMD_WORDS];
};
static_assert(sizeof(sCmdList) == 24);

extern "C" {
extern sObjTaskPool objTaskPool;
extern sObjWork objWork[OBJ_WORKS];
extern sFifo fifoCmd;
extern sCmdList cmdList[CMD_LIST_ENTRIES];

void objInit(void);
void objWorkInit(void);
// The free block of the lowest index, or none.
sObjWork *objWorkGet(void);
void objWorkFree(sObjWork *block);
// Front non-zero: before the first task, else after the last.
sTask *objEntrySub(sTaskList *list, zglTaskFunc logic, s32 front);
sTask *objEntry(zglTaskFunc logic);
sTask *objEntry2(zglTaskFunc logic, ObjDrawFunc draw);
sTask *objEntryRev(zglTaskFunc logic);
sTask *objEntry2Rev(zglTaskFunc logic, ObjDrawFunc draw);
// A task without a block.
sTask *objEntryPure(zglTaskFunc logic);
void objRemovePure(sTask *task);
void objRemove(sTask *task);
void objExec(void);
void objExecSub(sTaskList *list);
// The draw pass of render callback slot 6; a callback may remove its task.
void objExec2(void);

void objStdInit(sObjWork *object);
void objCmdClear(sObjWork *object);
s32 *objCmdPtrGet(sObjWork *object);
s32 *objCmdTailGet(sObjWork *object);
s32 *objCmdPush(sObjWork *object);
s32 *objCmdPop(sObjWork *object);
s32 objCmdNext(sObjWork *object);
void objHatoVec(sObjWork *object, s32 frames);
// 1 when x, y and z all arrived in this call.
s32 objStdMove(sObjWork *object);

void resultProcInit(void);
// 0 when the result screen has finished.
s32 resultProc(void);
void resultDisp(void);
void resultBackDisp(void);
}

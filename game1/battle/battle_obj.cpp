// The battle's object pool, its command stacks, the standard mover and the
// index FIFO. All of it lives in the battle overlay's data: loading the
// overlay clears it, and each battle's first step builds it anew.
#include "game1/battle/battle_obj.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game1/battle/presentation/result.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) sObjTaskPool objTaskPool;
PC_OVL_BSS(01) sObjWork objWork[OBJ_WORKS];
PC_OVL_BSS(01) sFifo fifoCmd;
PC_OVL_BSS(01) sCmdList cmdList[CMD_LIST_ENTRIES];
}

namespace {

// The pool's block that `p` starts, or null for any other address (one
// inside a block included).
sObjWork *pool_block(const sObjWork *p) {
  // The address is tested as an integer because it may not point into the array at all. An offset
  // of 544 is two whole blocks of 272 bytes and gives block 2; an offset of 560 leaves 16 over and
  // gives null.
  const uintptr_t at = (uintptr_t)p, first = (uintptr_t)&objWork[0];
  if (at < first || at >= (uintptr_t)&objWork[OBJ_WORKS]) return nullptr;
  if ((at - first) % sizeof(sObjWork)) return nullptr;
  return &objWork[(at - first) / sizeof(sObjWork)];
}

}  // namespace

extern "C" {

void objInit(void) {
  // Tasks and blocks are reset together, so no old task can keep a pointer to a block that is
  // handed to a new object.
  memset(&objTaskPool, 0, sizeof objTaskPool);
  zglTaskInitial(&objTaskPool, OBJ_TASKS, nullptr);
  objWorkInit();
}

void objWorkInit(void) {
  for (sObjWork &w : objWork) w.flags = 0;
}

sObjWork *objWorkGet(void) {
  for (sObjWork &w : objWork) {
    if (!(w.flags & OBJ_F_USE)) {
      // The assignment drops the other flags of the last owner, but its remaining fields stay.
      // objStdInit later clears the vectors and the command stack, not the kind words or work2.
      w.flags = OBJ_F_USE;
      return &w;
    }
  }
  printf("** objWorkGet: Error\n");
  return nullptr;
}

void objWorkFree(sObjWork *block) {
  sObjWork *w = pool_block(block);
  if (!w) {
    printf("** objWorkFree: Error %x\n", (u32)(uintptr_t)block);
    return;
  }
  w->flags = 0;
}

sTask *objEntrySub(sTaskList *list, zglTaskFunc logic, s32 front) {
  // The new task goes in before the first or after the last one, which fixes its place in the draw
  // order of objExec2. It is asked for before the block, so running out of tasks takes no block.
  sTask *task = front ? zglTaskEntryPrev(list, logic, list->first) : zglTaskEntryNext(list, logic, list->last);
  sObjWork *block = task ? objWorkGet() : nullptr;
  if (!block) {
    // Whatever part was had goes back, so a failure costs nothing.
    if (task) zglTaskRemove(task);
    printf("** objEntry: Error\n");
    return nullptr;
  }
  // This must come before the block pointer is stored, or it would wipe it. The zeroed draw
  // pointer keeps the object undrawn until objEntry2 or objEntry2Rev sets one.
  memset(task->work, 0, sizeof task->work);
  obj_task(task)->work = block;
  return task;
}

sTask *objEntry(zglTaskFunc logic) { return objEntrySub(&objTaskPool.list, logic, 0); }

sTask *objEntry2(zglTaskFunc logic, ObjDrawFunc draw) {
  sTask *task = objEntrySub(&objTaskPool.list, logic, 0);
  if (task) obj_task(task)->draw = draw;
  return task;
}

sTask *objEntryRev(zglTaskFunc logic) { return objEntrySub(&objTaskPool.list, logic, 1); }

sTask *objEntry2Rev(zglTaskFunc logic, ObjDrawFunc draw) {
  sTask *task = objEntrySub(&objTaskPool.list, logic, 1);
  if (task) obj_task(task)->draw = draw;
  return task;
}

sTask *objEntryPure(zglTaskFunc logic) {
  sTaskList *list = &objTaskPool.list;
  sTask *task = zglTaskEntryNext(list, logic, list->last);
  if (!task) {
    printf("** objEntryPure: Error\n");
    return nullptr;
  }
  // Zeroed work bytes mean no block and no draw function, so objExec2 passes over the task.
  memset(task->work, 0, sizeof task->work);
  return task;
}

void objRemovePure(sTask *task) {
  if (!task) {
    printf("** objRemovePure: Error\n");
    return;
  }
  zglTaskRemove(task);
}

void objRemove(sTask *task) {
  if (!task) {
    printf("** objRemove: Error\n");
    return;
  }
  sObjTask *o = obj_task(task);
  o->draw = nullptr;
  if (o->work) objWorkFree(o->work);
  zglTaskRemove(task);
}

void objExec(void) { zglTaskExecute(&objTaskPool.list); }

void objExecSub(sTaskList *list) { zglTaskExecute(list); }

void objExec2(void) {
  sTaskList *list = &objTaskPool.list;
  for (sTask *t = list->first; t; t = list->cursor) {
    // The successor is saved before the callback runs, since the callback may remove t. The walk
    // then resumes from the list's own cursor, so a change made to it meanwhile is followed.
    list->cursor = t->next;
    if (ObjDrawFunc draw = obj_task(t)->draw) draw(t);
  }
}

void objStdInit(sObjWork *object) {
  // Clears from pos to the end of the block, 272 - 144 = 128 bytes; flags and kind words lie
  // before it and survive.
  memset(&object->pos, 0, sizeof *object - offsetof(sObjWork, pos));
  object->pos.w = 1.0f;
  object->scale = {1.0f, 1.0f, 1.0f, 1.0f};
  objCmdClear(object);
}

void objCmdClear(sObjWork *object) {
  // Zeroing word 0 of the first slot is enough: objCmdPtrGet then returns that slot, which reads
  // as no command. An empty stack thus gives a slot, not null.
  object->cmd[0][0] = 0;
  object->cmdIdx = 0;
  object->cmdNum = 0;
  object->cmdWork[0] = object->cmdWork[1] = 0;
  object->flags &= ~OBJ_F_BUSY;
}

s32 *objCmdPtrGet(sObjWork *object) {
  const s32 i = object->cmdIdx;
  return i >= 0 && i < OBJ_CMDS ? object->cmd[i] : nullptr;
}

s32 *objCmdTailGet(sObjWork *object) {
  // A full stack has no free slot: the one past it is the kind words.
  const s32 i = object->cmdNum;
  return i >= 0 && i < OBJ_CMDS ? object->cmd[i] : nullptr;
}

s32 *objCmdPush(sObjWork *object) {
  // With three commands stored the fourth still fits and gets cmd[3]; the next push fails and the
  // count stays at 4. A returned slot holds old words, so the caller must fill it.
  if (object->cmdNum + 1 > OBJ_CMDS) {
    object->cmdNum = OBJ_CMDS;
    printf("** objCmdPush: buff over\n");
    return nullptr;
  }
  if (object->cmdNum < 0) object->cmdNum = 0;
  return object->cmd[object->cmdNum++];
}

s32 *objCmdPop(sObjWork *object) {
  if (object->cmdNum <= 0) {
    object->cmdNum = 0;
    printf("** objCmdPop: buff over\n");
    return nullptr;
  }
  return object->cmd[--object->cmdNum];
}

s32 objCmdNext(sObjWork *object) {
  // Commands run in the order pushed, and finished ones keep their slots until the last is done.
  // With two stored, the first call moves to index 1 and returns 1; the second empties the stack
  // and returns 0.
  ++object->cmdIdx;
  if (object->cmdIdx < object->cmdNum) {
    object->cmdWork[0] = object->cmdWork[1] = 0;
    return 1;
  }
  objCmdClear(object);
  return 0;
}

void objHatoVec(sObjWork *object, s32 frames) { battleHatoVec(&object->pos.x, &object->vel.x, &object->target.x, frames); }

s32 objStdMove(sObjWork *object) { return battleStdMove(&object->pos.x, &object->vel.x, &object->acc.x, &object->target.x); }

void resultProcInit(void) { SeisanInit(); }
s32 resultProc(void) { return SeisanMain(); }
void resultDisp(void) {}
void resultBackDisp(void) {}

}  // extern "C"

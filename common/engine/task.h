// Task lists: fixed-size lists of per-frame jobs in a caller's block, run
// once per call in list order; tasks may enter and remove tasks (themselves
// included) while the list runs.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sTask;
struct sTaskList;
typedef s32 (*zglTaskFunc)(sTask *task);

struct sTask {
  sTaskList *owner;  // null while free
  sTask *next;       // run order, or the free list
  sTask *prev;
  zglTaskFunc function;  // null: skipped
  u8 work[112];          // the owner's
};
static_assert(sizeof(sTask) == 128);
static_assert(offsetof(sTask, work) == 16);

struct sTaskList {
  sTask *free;
  sTask *first;
  sTask *last;
  sTask *cursor;  // during a run: the task to run next
};
static_assert(sizeof(sTaskList) == 16);

extern "C" {
// Builds a list of n tasks in `block` (head, then the tasks); the address
// past the last task, or null for n = 0.
void *zglTaskInitial(void *block, s32 n, void *reset_graphics);
// The new task after `after` (null: first), or null when the list is full.
sTask *zglTaskEntryNext(sTaskList *list, zglTaskFunc function, sTask *after);
// The new task before `before` (null: last), or null when the list is full.
sTask *zglTaskEntryPrev(sTaskList *list, zglTaskFunc function, sTask *before);
s32 zglTaskRemove(sTask *task);
// The next run removes the task instead of calling it.
s32 zglTaskWaitRemove(sTask *task);
void zglTaskExecute(sTaskList *list);
}

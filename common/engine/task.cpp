#include "common/engine/task.h"

#include "platform/console/gs_lib.h"

namespace {

sTask *take(sTaskList *list, zglTaskFunc function) {
  sTask *t = list->free;
  if (!t) return nullptr;
  list->free = t->next;
  t->owner = list;
  t->function = function;
  return t;
}

// Puts t between prev and next (either null at an end of the run order).
void link(sTaskList *list, sTask *t, sTask *prev, sTask *next) {
  t->prev = prev;
  t->next = next;
  if (prev) prev->next = t;
  else list->first = t;
  if (next) next->prev = t;
  else list->last = t;
}

}  // namespace

extern "C" {

void *zglTaskInitial(void *block, s32 n, void *reset_graphics) {
  if (reset_graphics) sceGsResetGraph(1, 1, 2, 0);
  if (n <= 0) return nullptr;
  sTaskList *list = (sTaskList *)block;
  sTask *tasks = (sTask *)(list + 1);
  for (s32 i = 0; i < n; ++i) {
    tasks[i].owner = nullptr;
    tasks[i].next = i + 1 < n ? &tasks[i + 1] : nullptr;
    tasks[i].prev = nullptr;
    tasks[i].function = nullptr;
  }
  list->free = tasks;
  list->first = list->last = nullptr;
  return tasks + n;
}

sTask *zglTaskEntryNext(sTaskList *list, zglTaskFunc function, sTask *after) {
  sTask *t = list ? take(list, function) : nullptr;
  // No neighbour on a list that is not empty: first, so no task is orphaned.
  if (t) link(list, t, after, after ? after->next : list->first);
  return t;
}

sTask *zglTaskEntryPrev(sTaskList *list, zglTaskFunc function, sTask *before) {
  sTask *t = list ? take(list, function) : nullptr;
  // No neighbour on a list that is not empty: last.
  if (t) link(list, t, before ? before->prev : list->last, before);
  return t;
}

s32 zglTaskRemove(sTask *task) {
  sTaskList *list = task ? task->owner : nullptr;
  if (!list) return 0;
  if (list->cursor == task) list->cursor = task->next;
  if (task->prev) task->prev->next = task->next;
  else list->first = task->next;
  if (task->next) task->next->prev = task->prev;
  else list->last = task->prev;
  task->function = nullptr;
  task->prev = nullptr;
  task->owner = nullptr;
  task->next = list->free;
  list->free = task;
  return 0;
}

s32 zglTaskWaitRemove(sTask *task) {
  task->function = zglTaskRemove;
  return 0;
}

void zglTaskExecute(sTaskList *list) {
  if (!list) return;
  for (sTask *t = list->first; t; t = list->cursor) {
    list->cursor = t->next;
    if (t->function) t->function(t);
  }
}

}  // extern "C"

// The menu models in their least form until they land: the task list and
// the pool are kept, no model is ever loaded or shown.
#include "game1/menu/menu_model.h"

#include <cstring>

#include "platform/console/services.h"

namespace {
struct MenuModelState {
  u8 *base = nullptr;
  u32 size = 0;
};
MenuModelState mm;
}  // namespace

extern "C" {
void *MenuModelOut[MENU_MODEL_OUTS];
sTaskList *MenuModelTask;

u8 *MenuModelInit(u8 *work) {
  memset(MenuModelOut, 0, sizeof MenuModelOut);
  if (!work) {
    if (MenuModelTask) zglTaskInitial(MenuModelTask, MENU_MODEL_TASKS, nullptr);
    return nullptr;
  }
  u8 *at = (u8 *)(((uintptr_t)work + 15) & ~(uintptr_t)15);
  MenuModelTask = (sTaskList *)at;
  return (u8 *)zglTaskInitial(at, MENU_MODEL_TASKS, nullptr);
}

void MenuModelMemoryInit(u8 *base, u32 size) {
  PC_STUB("menu", "MenuModelMemoryInit");
  mm.base = base;
  mm.size = size;
}

void MenuModelMain(void) {
  if (MenuModelTask) zglTaskExecute(MenuModelTask);
}

void MenuModelMemorySet(s32) {
  PC_STUB("menu", "MenuModelMemorySet");
  if (mm.base) memset(mm.base, 0, mm.size);
}

void MenuModelMenuMotionLoad(void) { PC_STUB("menu", "MenuModelMenuMotionLoad"); }

void MenuModelCreate(void **back, s32) {
  PC_STUB("menu", "MenuModelCreate");
  if (back) *back = nullptr;
}

void MenuModelAllBreak(void) {
  PC_STUB("menu", "MenuModelAllBreak");
  memset(MenuModelOut, 0, sizeof MenuModelOut);
}
}

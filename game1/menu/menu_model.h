// The models shown in menu pages, the terminal and the shop: a pool of
// model slots loaded in the background and one task per shown model.
#pragma once
#include "game1/engine/task.h"
#include "platform/core/types.h"

constexpr u32 MENU_MODEL_TASKS = 32, MENU_MODEL_OUTS = 4;

extern "C" {
// The models the pages show, by entry (null: none).
extern void *MenuModelOut[MENU_MODEL_OUTS];
extern sTaskList *MenuModelTask;

// Builds the model task list at `work` (aligned to 16); the next free byte.
// Null work empties the list where it is (null returned).
u8 *MenuModelInit(u8 *work);
void MenuModelMemoryInit(u8 *base, u32 size);
// One loader step, then every model task once.
void MenuModelMain(void);
// Ends every model and load.
void MenuModelAllBreak(void);
// Clears the slots and lays the pool out for a page of layout `type`.
void MenuModelMemorySet(s32 type);
// Queues the menu motion pack of the pool's layout.
void MenuModelMenuMotionLoad(void);
// Starts a model of the character; its record's address into `back` when given.
void MenuModelCreate(void **back, s32 character);
}

// The four game threads (render, CD control, studio, game control) and the
// rotation that wakes them in turn, one turn each a frame; the work-memory
// pointer the engine's initialisers carve from.
#pragma once
#include <cstddef>

#include "platform/console/types.h"
#include "common/engine/memory.h"

// One row of the system thread table.
struct sSystemThread {
  void (*entry)(void *);
  void *stack;  // console address, bookkeeping only (the kernel gives a host stack)
  s32 stack_size;
  s32 priority;
  s32 id;
};
static_assert(sizeof(sSystemThread) == 20);
static_assert(offsetof(sSystemThread, priority) == 12);

constexpr u32 ZGL_THREAD_STACK_TOP = 0x1F8000;
constexpr u32 ZGL_WORK_START = 0xA80000;

extern "C" {
// Render, CD control, studio and game control; the last row's entry is the
// game's, given by zglThreadSetControl at start-up.
extern sSystemThread asSystemThreadList[4];
extern sSystemThread asActiveThreadList[20];
extern s32 iCurrentThread;
extern s32 iRotateSignal;
// The console's global-pointer mark, whose address each thread's parameters
// carry (the kernel ignores it).
extern char _gp;

// Creates and starts the four threads; each runs to its first zglSleep.
s32 zglThreadInitial(void);
// Wakes the threads in turn for ever.
void zglThreadRotate(void);
// Ends the calling system thread's turn.
s32 zglSleep(void);
}

// The game control thread's entry (the row is empty until then).
void zglThreadSetControl(void (*entry)(void *));

// Tests: rotate these four rows instead of the system table (null: the
// table again); also forgets the rotation semaphore.
void zgl_thread_rows_for_tests(const sSystemThread *rows);

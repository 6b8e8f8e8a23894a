/*
 * Starts four threads from a table of rows and passes one turn round among them. zglThreadInitial
 * copies the rows into asActiveThreadList, so zglThreadSetControl has to supply the last entry
 * before that. zglThreadRotate then wakes the thread at iCurrentThread and waits on iRotateSignal
 * until zglSleep signals it from that thread.
 */
#include "game1/engine/thread.h"

#include "game1/engine/cd.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"

extern "C" {
// The console program's global-pointer symbol, passed to the kernel, which ignores it.
char _gp;

sSystemThread asSystemThreadList[4] = {
    {zglRenderEntry, nullptr, 4096, 9, 0},
    {zglCdControlThread, nullptr, 4096, 10, 0},
    {zglStudioEntry, nullptr, 4096, 12, 0},
    {nullptr, nullptr, 65536, 11, 0},  // the game control thread, given at start-up
};
sSystemThread asActiveThreadList[20];
s32 iCurrentThread;
s32 iRotateSignal;
}

namespace {

struct ThreadState {
  const sSystemThread *rows = asSystemThreadList;
  ThreadParam param;
  SemaParam sema;
};
ThreadState s;

}  // namespace

void zglThreadSetControl(void (*entry)(void *)) { asSystemThreadList[3].entry = entry; }

void zgl_thread_rows_for_tests(const sSystemThread *rows) {
  s.rows = rows ? rows : asSystemThreadList;
  iRotateSignal = 0;
  iCurrentThread = 0;
}

extern "C" {

s32 zglThreadInitial(void) {
  u32 top = ZGL_THREAD_STACK_TOP;
  s32 started = 0;
  for (int i = 0; i < 4; ++i) {
    sSystemThread &a = asActiveThreadList[i];
    a.entry = s.rows[i].entry;
    a.stack_size = s.rows[i].stack_size;
    a.priority = s.rows[i].priority;
    // Stacks are laid downwards from the top: the system table gives 0x1F7000, 0x1F6000, 0x1F5000
    // and, for the 65536-byte row, 0x1E5000.
    top -= (u32)a.stack_size;
    a.stack = (void *)(uintptr_t)top;
    s.param = ThreadParam{};
    s.param.entry = a.entry;
    s.param.stack = a.stack;
    s.param.stackSize = a.stack_size;
    s.param.gpReg = &_gp;
    s.param.initPriority = a.priority;
    a.id = CreateThread(&s.param);
    started = StartThread(a.id, nullptr);
  }
  iCurrentThread = 0;
  return started;
}

void zglThreadRotate(void) {
  s.sema = SemaParam{};
  s.sema.maxCount = 1;
  // Starts empty, so the first WaitSema blocks until the woken thread ends its turn.
  s.sema.initCount = 0;
  iRotateSignal = CreateSema(&s.sema);
  if (iRotateSignal < 0) pc_log("zgl: no semaphore for the thread rotation");
  for (;;) {
    WakeupThread(asActiveThreadList[iCurrentThread].id);
    WaitSema(iRotateSignal);
    if (++iCurrentThread > 3) iCurrentThread = 0;
  }
}

s32 zglSleep(void) {
  // A wake-up counted during the turn would give the thread a second one.
  CancelWakeupThread(GetThreadId());
  // Signalled after the cancel, or the cancel could throw away the next turn's wake-up, and before
  // the sleep, since a sleeping thread cannot signal.
  SignalSema(iRotateSignal);
  return SleepThread();
}

}  // extern "C"

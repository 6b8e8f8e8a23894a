// The EE kernel as game code calls it: console threads and semaphores,
// interrupts and caches.
//
// Console threads are contexts on the host main thread, switched only inside
// these calls. Other host threads (device, IOP, SIF) reach the kernel only
// through iSignalSema and iWakeupThread, which queue the request for the
// main thread's next kernel call.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// The record the game passes to CreateThread. Only the entry and the initial
// priority are read: every thread gets a 1 MiB stack of its own.
struct ThreadParam {
  s32 status;
  void (*entry)(void *);
  void *stack;
  s32 stackSize;
  void *gpReg;
  s32 initPriority;
  s32 currentPriority;
  u32 attr;
  u32 option;
};
static_assert(offsetof(ThreadParam, entry) == 4);
static_assert(offsetof(ThreadParam, initPriority) == 20);
static_assert(sizeof(ThreadParam) == 36);

// The record the game passes to CreateSema; a maximum of 0 or less is no limit.
struct SemaParam {
  s32 count;
  s32 maxCount;
  s32 initCount;
  s32 numWaitThreads;
  u32 attr;
  u32 option;
};
static_assert(offsetof(SemaParam, maxCount) == 4);
static_assert(offsetof(SemaParam, initCount) == 8);
static_assert(sizeof(SemaParam) == 24);

// Console results: -1 for a bad id or state, -419 for a PollSema that found
// no count.
enum : s32 {
  PC_KERNEL_ERROR = -1,
  PC_KERNEL_SEMA_ZERO = -419,
};

extern "C" {
s32 CreateThread(ThreadParam *param);
s32 StartThread(s32 id, void *arg);
s32 ExitThread(void);
// Ends the running thread and leaves its slot and stack to the next
// CreateThread, which frees them. Only the second game calls it (its
// short-lived loader threads), so one kernel serves both programs.
s32 ExitDeleteThread(void);
s32 DeleteThread(s32 id);
s32 TerminateThread(s32 id);
s32 GetThreadId(void);
s32 ChangeThreadPriority(s32 id, s32 priority);
s32 RotateThreadReadyQueue(s32 priority);
s32 SleepThread(void);
s32 WakeupThread(s32 id);
s32 CancelWakeupThread(s32 id);
s32 iWakeupThread(s32 id);  // any host thread

s32 CreateSema(SemaParam *param);
s32 DeleteSema(s32 id);
s32 SignalSema(s32 id);
s32 iSignalSema(s32 id);  // any host thread
s32 WaitSema(s32 id);
s32 PollSema(s32 id);

s32 DIntr(void);
s32 EIntr(void);
void FlushCache(s32 mode);
void SyncDCache(void *start, void *end);

// Interrupt and DMA-channel handlers of the second game (lines and channels
// 0-15). An interrupt handler is called with its line on the device thread
// at each vertical blank, lines 2 then 3, while its line is enabled; DMA
// handlers are only recorded. Add results line + 1, or -1 for another line;
// Enable and Disable result 1.
typedef s32 (*pc_intc_fn)(s32 cause);
s32 AddIntcHandler(s32 line, pc_intc_fn handler, s32 next);
s32 AddDmacHandler(s32 channel, pc_intc_fn handler, s32 next);
s32 EnableIntc(s32 line);
s32 DisableIntc(s32 line);
s32 EnableDmac(s32 channel);
s32 DisableDmac(s32 channel);

// What the PC adds for the game's polling loops, which on the console spun
// on hardware. Applies the queued interrupt-side requests, then lets a more
// urgent ready thread run.
void pc_kernel_yield(void);
// A bounded form of a console polling loop: yields (as pc_kernel_yield)
// until done(arg) is non-zero or `ms` milliseconds of host time have passed,
// sleeping up to 1 ms between polls unless an interrupt-side request comes.
// 1 when done, 0 when the time ran out.
s32 pc_kernel_wait_for(s32 (*done)(void *), void *arg, u32 ms);
}

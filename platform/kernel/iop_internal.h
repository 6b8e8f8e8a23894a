// IOP kernel internals shared with the SIF layer and the platform's own tests.
#pragma once
#include <pthread.h>

#include <cstdarg>

#include "platform/console/types.h"

enum : u32 {
  IOP_THREAD_FREE = 0,
  IOP_THREAD_CREATED = 1,  // also after its entry returned
  IOP_THREAD_READY = 2,    // ready or running
  IOP_THREAD_WAIT_SEMA = 3,
  IOP_THREAD_SLEEP = 4,
  IOP_THREAD_WAIT_EE = 5,  // waiting for an EE server's reply flag
};

constexpr int IOP_MAX_THREADS = 16;  // slot 0: interrupt context
constexpr int IOP_MAX_SEMAS = 32;    // ids 1..31
constexpr int IOP_MAX_TIMERS = 4;    // ids 1..3
constexpr int IOP_MAX_SERVERS = 4;
constexpr int IOP_MAX_QUEUES = 4;
constexpr int IOP_EE_CALLS = 16;     // EE calls in flight
constexpr u32 IOP_THREAD_STACK = 0x40000;
constexpr int IOP_STEP_SAMPLES = 64;
constexpr int IOP_SETTLE_PASSES = 64;

extern "C" {
// The EE-to-IOP mailbox.
extern pthread_mutex_t iop_lock;
extern pthread_cond_t iop_cond;
}

// Formats into the kept IOP log line; whole lines go out as "iop: ...".
void iop_vlog(const char *fmt, va_list ap);

// Test seam: audio pacing and rendering in place of the registered hooks
// (null: the registered ones). IOP thread only.
void iop_set_audio(s32 (*wanted)(void), void (*run)(s32 samples));
// The kernel never deletes anything; tests do: frees IOP threads above
// `threads_kept` (not the caller), semaphores above `semas_kept` and, with
// `timers`, every hard timer. IOP thread only, with no EE call of theirs
// outstanding.
void iop_release_for_test(s32 threads_kept, s32 semas_kept, bool timers = true);
// EE semaphores of the call slots are forgotten (after pc_kernel_init
// reset the EE kernel). EE side, with no call in flight.
void pc_iop_forget_ee_semas(void);
bool pc_iop_booted(void);
// The IOP as before its boot: the thread stopped between two passes (a
// test's calls all answered), every thread, semaphore, timer, server and
// mail forgotten, no module start, no audio hooks, the clock at 0.
void iop_reset(void);
// Read-only views for tests, IOP thread only; -1 for an id out of range.
s32 iop_thread_state(s32 thread);
s32 iop_sema_count(s32 sema);

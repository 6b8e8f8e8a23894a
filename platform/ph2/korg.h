// The sound-module host: the disc's Korg sound module (IOP\KORGIVAG.IRX)
// loaded into IOP memory, its imports of the console's IOP libraries
// served here, its threads run on the R3000 interpreter, and the game's
// korgEvag calls (platform/console/korg.h) carried as remote calls to the
// servers it registers.
//
// Two host threads drive it, both under the module lock: the game thread
// makes the calls and waits for their replies; the audio thread advances
// the module's clock as it renders sound. Without the audio thread a caller
// runs the module itself.
#pragma once
#include "platform/console/korg.h"
#include "platform/console/types.h"

struct r3k_regs;

// The audio thread's side. Take the lock around next_event and step (and
// around the sound chip's rendering between them).
void pc_korg_iop_lock(void);
void pc_korg_iop_unlock(void);
// How many of `samples` 48 kHz samples may be rendered before the module's
// next alarm or delayed thread falls due (at least 1).
s32 pc_korg_iop_next_event(s32 samples);
// Advances the module's clock by `samples` samples: due alarms run their
// handlers, due delayed threads wake, the module runs until it settles.
void pc_korg_iop_step(s32 samples);
// Waits (taking the lock itself) at most `microseconds` for a call to kick
// the module, and runs it when one did.
void pc_korg_iop_wait_work(u32 microseconds);

// Views and levers for tests.
struct KorgThreadView {
  u32 state;  // 0 free, 1 dormant, 2 ready, 3 sleeping, 4 waiting on a semaphore, 5 delayed, 6 serving
  u32 prio;
  u32 pc;
  u32 v0;
  u32 rpc;  // 0 idle, 1 serving a call, 2 returned from one
};
// Back to not booted, with IOP memory, threads and the call list cleared.
void korg_reset(void);
// Clears IOP memory, writes the two trap words and loads the module; the
// relocated entry, 0 when the image is refused.
u32 korg_load_irx_for_tests(const void *image, u32 size);
s32 korg_stub_count_for_tests(void);
// Library name (up to 8 characters) and function number of stub row `row`.
bool korg_stub_for_tests(s32 row, char name[9], u16 *number);
KorgThreadView korg_thread_for_tests(s32 slot);
u64 korg_now_for_tests(void);
u32 korg_heap_for_tests(void);
u32 korg_heap_alloc_for_tests(u32 size);
s32 korg_pending_calls_for_tests(void);
// The MIDI messages queued for the next batch call, oldest first: unit and
// message of at most `max`; the number queued.
s32 korg_batch_for_tests(s32 *units, u32 *messages, s32 max);
// Serves library function `number` of `library` on `regs` as a stub would.
void korg_serve_for_tests(const char *library, u16 number, r3k_regs *regs, bool in_handler);
// The remote call itself, with the caller's own buffers.
s32 korg_rpc_for_tests(u32 server, u32 function, const void *data, u32 size, void *reply, u32 reply_size);
// Silent seconds a caller waits before it gives up (10 unless set).
void korg_rpc_patience_for_tests(s32 seconds);

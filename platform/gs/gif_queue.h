// The GIF queue: a lock-free single-producer ring of 16-byte entries from
// the threads that produce GS data to the GIF thread, which parses it in
// stream order. Without the GIF thread everything runs on the caller.
#pragma once
#include <atomic>

#include "platform/console/types.h"

constexpr u32 GQ_ENTRIES = 1u << 20;
constexpr u32 GQ_MASK = GQ_ENTRIES - 1;
constexpr u32 GQ_RECORD_MAX = 4096;  // payload entries per record

// Record kinds (header word 0).
enum : u32 { GQ_PATH1 = 1, GQ_PATH2 = 2, GQ_PATH3 = 3, GQ_RESET = 4, GQ_READOUT = 5, GQ_GL_SYNC = 6 };

struct GqEntry {
  u32 w[4];
};
static_assert(sizeof(GqEntry) == 16);

extern int gif_threaded;

// Resets every path's tag state, in stream order.
void gif_reset_paths(void);
// Queues the display read-out numbered `seq` in stream order (GIF thread
// running).
void gif_queue_readout(u64 pmode, u64 dispfb, u64 display, u32 seq);
// Waits until the GIF thread has parsed everything and the workers are idle.
void gs_flush(void);
// As gs_flush, and brings gs_mem up to date with the renderer's copy.
void gs_sync_local_mem(void);

// Starts the GIF thread on a freshly allocated queue; 0 when it cannot.
int gif_thread_start(void);
// Tests: the GIF thread stopped once it has parsed what was queued, the
// queue empty and every path's tag state cleared, as before start-up.
void gif_reset(void);

// For tests: the GIF thread parses nothing more from its next look at the
// queue until released, so producers can fill it.
void gif_hold_consumer_for_tests(bool hold);
// For tests: the queue's positions, entries published and entries consumed.
u32 gif_queue_written_for_tests(void);
u32 gif_queue_read_for_tests(void);

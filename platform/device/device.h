// The device: the vertical-blank thread (59.94 Hz blanks on an absolute
// schedule, the presentation the window registers, the game's vertical-blank
// callback, sceGsSyncVCallback in platform/console/gs_lib.h) and the DMA
// thread (the DMA controller polled every 50 us while a channel runs, GS
// memory syncs and the display read-outs in stream order).
#pragma once
#include "platform/console/gs_lib.h"
#include "platform/console/types.h"
#include "platform/core/vsync.h"

constexpr u32 PC_VSYNC_PERIOD_NS = 16683350;  // 59.94 Hz
constexpr u32 PC_DMA_POLL_NS = 50000;

extern "C" {
// Request to the DMA thread: reset the GIF paths (taken at the next poll).
extern u32 pc_gif_reset_request;
// Has the DMA thread settle GS memory behind the transfers started before
// the call; 0, or -1 after 6 s.
int pc_gs_mem_sync(void);

// Start-up step 2: starts the DMA and vertical-blank threads (once: running
// threads are left as they are).
void pc_device_init(void);
}

// Tests: whether the threads run; and the device as before start-up: both
// threads stopped and joined (the blanks between two of them, the DMA
// thread between two passes), no GS ready, no callbacks, no read-out or
// sync request left (a sync still waited for fails).
bool pc_device_running(void);
void pc_device_reset(void);
// Tests: run on the DMA thread in each pass, after its look at the running
// channels and before it serves the requests (a reset clears it).
void pc_device_set_pass_hook_for_tests(void (*hook)(void));

// The window registers its start (the device thread's first act) and its
// presentation (each vertical blank once the GS is up) before the device
// thread starts; without them the thread presents nothing.
void pc_device_set_video(void (*init)(void), void (*present)(void));

// The program's interrupt step, run on the device thread at each vertical
// blank after the game's callback and before the count is raised (the
// second program's vsync interrupt handlers). Set at start-up.
void pc_device_set_vsync_interrupts(void (*run)(void));

// The GS front end and the window are up. Until this is called the device
// thread only counts vertical blanks: no DMA, no presentation, no GS
// register writes, no callback.
void pc_device_gs_ready(void);

// When the vertical blank being raised was due (CLOCK_MONOTONIC, ns): read on
// the device thread (the game's callback) to check the schedule by content.
u64 pc_device_blank_due_ns(void);

// The presentation held the device thread `ns` on purpose (a screenshot
// waiting for its picture): the schedule moves on by that much instead of
// catching the blanks up in a burst the game could not follow.
void pc_device_hold_schedule(u64 ns);

// The emulated Graphics Synthesizer: start-up, the renderer choice made once
// at start-up, and the counters the window's diagnostics read. What game
// code reads of it (pc_widescreen, pc_font_soft_shadow, the widescreen
// register tag) is in platform/console/display.h.
#pragma once
#include <atomic>

#include "platform/console/display.h"
#include "platform/console/types.h"

extern "C" {
void gs_init(void);
}

// Renderer switches, set by gs_init.
extern std::atomic<int> gs_gl;      // 1: OpenGL renderer
extern std::atomic<int> gs_sw_off;  // 1: no software command is produced or run

// Further draws and transfers to log.
extern std::atomic<int> gs_trace_draws;

int gs_workers(void);
// Called at the end of gs_init: the device thread registers here, at its own
// start, to begin DMA and presentation once the GS is up.
void gs_set_ready_hook(void (*fn)(void));
// FRAME of the first drawing context, and its FBP: the buffer probably
// being drawn.
u64 gs_draw_frame(void);
u32 gs_draw_fbp(void);

// What the environment asks of the GS, as gs_init reads it.
struct GsConfig {
  int workers;      // software workers
  int want_gl;      // ZORV_PC_RENDERER=gl (without ZORV_PC_NO_GIF_THREAD)
  int band_sh;
  int gif_thread;   // a GIF thread would run
  int widescreen;
};
GsConfig gs_config_from_env(void);

// Tests: the front end's choices as before gs_init (no workers, the
// software renderer, no widescreen, no ready hook); the ring, registers,
// transfers and the recorder have resets of their own.
void gs_reset(void);

// For tests, which stand in for gs_init: the software workers' count as the
// producer sees it (no thread is started or stopped), the height of their
// bands, and the transfer arena (its buffer; rewound, it is empty).
void gs_set_workers_for_tests(int n);
int gs_band_sh_for_tests(void);
void gs_set_band_sh_for_tests(int sh);
u8 *gs_arena_for_tests(void);
void gs_set_arena_for_tests(u8 *arena);
void gs_rewind_arena_for_tests(void);

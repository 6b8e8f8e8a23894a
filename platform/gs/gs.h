// The emulated Graphics Synthesizer: start-up, the renderer choice made once
// at start-up, and the counters the window's diagnostics read. What game
// code reads of it (pc_widescreen, pc_font_soft_shadow, the widescreen
// register tag) is in platform/console/services.h.
#pragma once
#include <atomic>

#include "platform/console/services.h"
#include "platform/core/types.h"

extern "C" {
void gs_init(void);
}

// Renderer switches, set by gs_init.
extern std::atomic<int> gs_gl;      // 1: OpenGL renderer
extern std::atomic<int> gs_sw_off;  // 1: no software command is produced or run

// The software workers' settings by their short names; namespace pc_gs keeps
// the GS emulation's shared names off the program's global symbols.
namespace pc_gs {
extern int nworkers;  // software workers, 0 to 14 (0: run inline)
extern int band_sh;   // workers' bands are 2^band_sh rows
extern u8 *arena;     // 64 MiB transfer arena, only with workers
}  // namespace pc_gs
using pc_gs::arena;
using pc_gs::band_sh;
using pc_gs::nworkers;

// Further draws and transfers to log.
extern std::atomic<int> gs_trace_draws;

int gs_workers(void);
// Called at the end of gs_init: the device thread registers here, at its own
// start, to begin DMA and presentation once the GS is up.
void gs_set_ready_hook(void (*fn)(void));
// FRAME.FBP of the first drawing context: the buffer probably being drawn.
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

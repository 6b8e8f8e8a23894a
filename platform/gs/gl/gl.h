// The OpenGL 4.3 renderer of the GS: its context, made on the device thread
// and handed to the GIF thread, GS local memory on the GPU, render targets
// over GS pages and transfers in compute shaders. Log prefix "gsgl: ".
#pragma once
#include "platform/console/types.h"

// Start-up, before gs_init: registers the renderer with the GS front end.
void gsgl_init(void);

// Window set-up (device thread), in this order: gsgl_wanted,
// gsgl_set_windowed, gsgl_context, then gsgl_release.
// 1 when ZORV_PC_RENDERER is exactly "gl" and ZORV_PC_NO_GIF_THREAD is not set.
int gsgl_wanted(void);
// 1: the renderer draws for a window that shows its frames (automatic scale).
void gsgl_set_windowed(int windowed);
// Makes the GS context (current on the calling thread on success); 1 on success.
int gsgl_context(void);
// Lets the context go from the calling thread; the GIF thread may take it.
void gsgl_release(void);

// GIF thread: makes the context current here and builds everything once; 1
// when the renderer is ready.
int gsgl_setup(void);

// Any thread, with the GS statistics: logs the draw runs, glDrawArrays
// calls and texture barriers since the last report.
void gsgl_stats_report(void);

// GIF thread, after gsgl_setup: the whole GPU GS memory (4 MiB) into dest,
// and a w x h rectangle as 32-bit pixels (alpha 0xFF, red in the low byte),
// each after everything pending.
void gsgl_read_mem(u8 *dest);
void gsgl_read_rect32(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, u32 *out);
// GIF thread, once per display read-out: the HD frame counter, the texture
// shot of the displayed buffer and rectangle and, with HD textures on,
// their residency step.
void gsgl_hdtex_frame(u32 bp = 0, u32 bw = 0, u32 psm = 0, u32 x = 0, u32 y = 0, u32 w = 0, u32 h = 0);

// The present thread: the window shows the GPU's frames. Called by the
// window set-up on the device thread while the GS context is current
// there; 1 when the thread runs (the GIF thread may then take the GS
// context). `snap_wanted`: screenshots need CPU pixels of every frame.
struct SDL_Window;
int gsgl_present_init(SDL_Window *window, int snap_wanted);
// Device thread: a frame that exists only on the CPU (RGBA, red low).
void gsgl_present_snapshot(const u32 *pixels, int width, int height);
// Device thread, once per vsync: show the newest frame at this aspect.
void gsgl_present_draw(double aspect);
// The movie player's frame hand-over (pc_movie_take): 1 with a new frame
// uploaded through `upload` and its aspect.
using GsglMovieTake = int (*)(void (*upload)(const void *pixels, int width, int height), double *aspect);
void gsgl_present_set_movie(GsglMovieTake take);
// Called on the present thread after each frame is drawn, before the swap,
// with the drawable's size (tests read the window there).
void gsgl_present_set_drawn_hook(void (*hook)(int width, int height));
// Where the last picture went in the drawable: x, y, width, height.
void gsgl_present_last_rect(int rect[4]);

// Between tests: every note the renderer logs once may be logged again.
void gsgl_notes_reset(void);

// The SDL window: the picture the GS display registers point at, presented
// once per vertical blank by the device thread, with screenshots, display
// logs, the frame statistics report (platform/core/stats), window events
// and quitting. Without a window ("headless") the same presentation runs
// with nothing shown.
#pragma once
#include "platform/console/display.h"
#include "platform/console/types.h"
#include "platform/core/stats.h"

struct SDL_Renderer;

extern "C" {
// Start-up, before the device thread starts: the quit watchdog and the
// SIGTERM, SIGINT and SIGHUP handlers (headless or not, so a run stopped
// before its first presentation still ends with 128 + signal), and the
// window's start and presentation registered with the device thread.
void pc_window_init(void);
// The device thread's first act: settings, window, renderer.
void pc_video_init(void);
// One presentation (device thread, each vertical blank).
void pc_video_present(void);
}

// What the SDL renderer shows instead of the game picture (a movie),
// registered by the module that draws it: 1 when it drew. Null: none.
void pc_video_set_movie_present(int (*present)(SDL_Renderer *ren));
// Presentations so far (the frame number of the last one).
u32 pc_video_frame(void);

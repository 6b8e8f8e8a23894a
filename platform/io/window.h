// The SDL window: the picture the GS display registers point at, presented
// once per vertical blank by the device thread, with screenshots, display
// logs, frame statistics, window events and quitting. Without a window
// ("headless") the same presentation runs with nothing shown.
#pragma once
#include "platform/core/types.h"

struct SDL_Renderer;

extern "C" {
// The device thread's first act: settings, window, renderer, quit handling.
void pc_video_init(void);
// One presentation (device thread, each vertical blank).
void pc_video_present(void);
// The game asks to end: at the next presentation, or at once without a
// window.
void pc_request_quit(void);
// The game's frame counter, registered by the game at its render start-up:
// the frame statistics give its rate as "game N fps". Null: none.
void pc_video_count_game_frames(const u32 *frames);
}

// The quit watchdog and the SIGTERM, SIGINT and SIGHUP handlers, installed
// before the device thread starts, headless or not: a run stopped before its
// first presentation still ends with 128 + signal.
void pc_quit_init(void);
// Drains SDL's events and samples the input; the button word.
u16 handle_events(void);
// Leaves fullscreen and hides the window before the program ends.
void close_window_safely(void);
// Writes the latest picture (w x h) as a PPM file: to `path`, or to
// "<shot folder>/frame_NNNNN.ppm" for the current frame.
void write_ppm_to(const char *path, int w, int h);
void write_ppm(int w, int h);
// What the SDL renderer shows instead of the game picture (a movie),
// registered by the module that draws it: 1 when it drew. Null: none.
void pc_video_set_movie_present(int (*present)(SDL_Renderer *ren));
// Presentations so far (the frame number of the last one).
u32 pc_video_frame(void);

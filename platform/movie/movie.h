// Full-screen movies: one player at a time, decoded by an external ffmpeg
// into RGBA frames and 48 kHz stereo sound, from a replacement file in the
// mods folders or straight from the disc image (whose console ADPCM sound
// is decoded here when ffmpeg finds none). The game drives it once a frame;
// the window shows it, the SPU2 output mixes its sound. The calls the game
// makes (open, play, close, the frame for game memory) are in
// platform/console/movie.h.
#pragma once
#include "platform/console/movie.h"
#include "platform/console/types.h"

struct SDL_Renderer;

extern "C" {
// Registers the player's hooks with the window (presentation), the SPU2
// output (mixing) and the GS recorder (closed-movie count). At start-up.
void pc_movie_init(void);

// Adds the movie's sound into n stereo frames.
void pc_movie_mix(s16 *frames, s32 n);
// The SDL present loop: draws the movie (or the theatre browser) fitted to
// its aspect on black. 1 when it drew, 0 when the game picture is shown.
int pc_movie_present(SDL_Renderer *ren);
// The OpenGL present thread: 1 when a movie or browser picture is to be
// shown; `upload` got the pixels when they changed; `aspect` is set.
int pc_movie_take(void (*upload)(const void *pixels, int width, int height), double *aspect);
// Movies closed so far.
u32 pc_movies_closed(void);

// The theatre (a floor above) answers the player through these: told of
// every open (non-zero: skip the movie), and asked first by both presenters
// whether its browser picture is up. Null entries answer 0.
struct PcMovieTheatre {
  int (*movie_opened)(const char *path);
  int (*ui_present)(SDL_Renderer *ren);
  int (*ui_take)(void (*upload)(const void *pixels, int width, int height), double *aspect);
};
void pc_movie_set_theatre(const PcMovieTheatre *theatre);
}

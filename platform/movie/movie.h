// Full-screen movies: one player at a time, decoded by an external ffmpeg
// into RGBA frames and 48 kHz stereo sound, from a replacement file in the
// mods folders or straight from the disc image (whose console ADPCM sound
// is decoded here when ffmpeg finds none). The game drives it once a frame;
// the window shows it, the SPU2 output mixes its sound.
#pragma once
#include "platform/core/types.h"

struct SDL_Renderer;

extern "C" {
// Registers the player's hooks with the window (presentation), the SPU2
// output (mixing) and the GS recorder (closed-movie count). At start-up.
void pc_movie_init(void);

// Opens the movie of a console path; `sector` and `size` give where the
// file lies on the disc image (sector 0 or size below 1: not there). Closes
// any movie first. 0 when it plays, -1 when skipped or not started.
int pc_movie_open(const char *path, u32 sector, s32 size);
// Once a game frame: advances the play clock and takes the frames due.
// `frame` (may be null) gets the frame number due. 1 when no movie runs or
// it has ended, 0 while it plays.
int pc_movie_play(int *frame);
// Stops the decoder and the readers; harmless with none open.
void pc_movie_close(void);
// Writes the frame on display into `dst` in 16 x 16 macroblocks of 32-bit
// pixels (R, G, B, 128), fitted to a 4:3 screen. `dst` holds width and
// height rounded up to 16. 1 when written, 0 when no frame is there.
int pc_movie_ps2_frame(void *dst, int width, int height);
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
}

// Movies: full-screen movies decoded by an external ffmpeg, and texture
// movies held whole in game memory. Bodies in platform/movie.
#pragma once
#include "platform/console/types.h"

extern "C" {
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
// The same picture in rows, top to bottom (width x height 32-bit pixels).
int pc_movie_picture(void *dst, int width, int height);
// While on, the game draws the movie's frames into its own screen (taken
// with pc_movie_picture) and the presenters show that screen, not the movie.
void pc_movie_set_drawn_by_game(int on);
// The RGBA pixels (width x height x 4 bytes, rows top to bottom) of frame
// `index` of the texture movie `data` of `size` bytes, announced as `frames`
// frames of width x height; an index past the end gives the last frame.
// Null for bad arguments or a stream that cannot be decoded. The pointer
// stays valid until the next call. Game thread only.
const void *pc_ipum_frame(const void *data, s32 size, s32 width, s32 height, s32 frames, s32 index);
}

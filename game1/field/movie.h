// Field movies: the in-map texture movie and full-screen movies. Least form
// until the field movies land.
#pragma once
#include "platform/core/types.h"

extern "C" {
void GameMovieStop(void);
// Plays a full-screen movie (mode 2, 3 or 4) and returns when it has ended.
void GameMpeg2Play(const char *path, s32 mode);
// A Dadud Ezuzuro movie scene: the movie and its captions (captions_on),
// their buffers from `work`. 1 when the player skipped it, else 0.
s32 GameTheatreMovie(const char *path, s32 captions_on, u32 work);
}

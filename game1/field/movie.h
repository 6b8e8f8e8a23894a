// Field movies: the in-map texture movie and full-screen movies. Least form
// until the field movies land.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The in-map movie layer: its frame, transparency and alpha.
extern s16 GameMovieFrame;
extern u8 GameMovieTransparent, GameMovieAlpha;
// The in-map movie's buffers, the movie started, its frame step.
void GameMovieInit(u32 bytes);
void GameMoviePlay(const char *name);
void GameMovieMain(void);
void GameMovieStop(void);
// Plays a full-screen movie (mode 2, 3 or 4) and returns when it has ended.
void GameMpeg2Play(const char *path, s32 mode);
// A Dadud Ezuzuro movie scene: the movie and its captions (captions_on),
// their buffers from `work`. 1 when the player skipped it, else 0.
s32 GameTheatreMovie(const char *path, s32 captions_on, u32 work);
}

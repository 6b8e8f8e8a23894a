// Field movies: full-screen MPEG-2 movies with captions, pause and skip,
// the Dadud Ezuzuro's movie scenes, and the small movie layer drawn over the
// field each frame.
#pragma once
#include "platform/console/types.h"

struct sMovieInfo;

// The converted caption list: a 0 byte, then per entry its time in frames
// (16-bit little endian) and its lines {0x01, NOT half the width, text}
// joined by line feeds and ended by 0; the last entry has time 0xFFFF.
constexpr u32 CAPTION_ROOM = 0x10000;
constexpr u16 CAPTION_END = 0xFFFF;

extern "C" {
// The in-map movie layer: its record, frame, transparency and alpha.
extern sMovieInfo mi;
extern s16 GameMovieFrame;
extern u8 GameMovieTransparent, GameMovieAlpha;
void GameMovieInit(u32 bytes);
void GameMoviePlay(const char *name);
void GameMovieMain(void);
void GameMovieStop(void);
// Plays a full-screen movie with its captions; `mode` is the movie state
// word the renderer's finish signal gets (2 once the user skipped, unless 1).
void GameMpeg2Play(const char *path, s32 mode);
// A Dadud Ezuzuro movie scene: the movie and its captions (captions_on),
// their buffers from `work`. 1 when the player skipped it, else 0.
s32 GameTheatreMovie(const char *path, s32 captions_on, u32 work);
// Skips the running event's movie: the state word becomes 2 unless it is 1.
void movie_skip(s32 *state);

// Converts the caption file (`length` bytes) into `out` (`room` bytes, the
// list always ended): the last time parsed, or -1.
s32 caption_convert(const char *text, u32 length, u8 *out, u32 room);
// The start of the next line that is neither empty nor a comment, or `end`.
const char *caption_nextline(const char *p, const char *end);
}

// The control bytes printed before every caption text.
extern const char movieCaptionControl[16];

// In-battle movies: an IPU movie shown as one textured sprite a frame (the
// effect scripts' movies) and a full-screen MPEG-2 movie (the special
// actions' scenes), each stepped once a battle frame.
#pragma once
#include <cstddef>

#include "game1/engine/movie.h"
#include "platform/console/types.h"

constexpr u32 MMV_NAME_MAX = 127;
// Flag word bits of both players.
enum : u32 {
  MMV_PLAYING = 0x2,
  MMV_SKIP = 0x4,
};
// Request flags of the IPU player.
enum : u32 {
  MMV_OWN_SIZE = 0x1,    // the movie's own width and height
  MMV_FULL_SCREEN = 0x2, // 512 x 448 at (0, 0); wins over MMV_OWN_SIZE
};

struct sMMvRequest {
  u32 flags;
  const char *name;
  s32 x, y, width, height;
};
static_assert(sizeof(sMMvRequest) == 24);

extern "C" {
extern u32 mvFlags_00A43720;  // the IPU player
extern u32 mvFlags_00A43724;  // the MPEG-2 player

s32 MMvInit(void);
// 1 when playing started.
s32 MMvPlay(const char *name);
s32 MMvPlay2(const sMMvRequest *request);
s32 MMvStop(void);
void MMvExec(void);
s32 MMvIsPlaying(void);
// Frames left; either pointer may be null.
s32 MMvGetTime(s32 *current, s32 *total);
u32 MMvSkipEnabled(s32 on);

s32 MMv2Init(void);
s32 MMv2Play(const char *name);
// The last frame stays on screen.
void MMv2Stop(void);
void MMv2Exec(void);
s32 MMv2IsPlaying(void);
u32 MMv2SkipEnabled(s32 on);
}

// Tests: the IPU player's engine record and name, the nine quadwords of the
// sprite, the MPEG-2 player's name and retry count; the playing bit forced.
const sMovieInfo *mmovie_record_for_tests(void);
const char *mmovie_name_for_tests(void);
const u128 *mmovie_sprite_for_tests(void);
const char *mmovie2_name_for_tests(void);
s32 mmovie2_retries_for_tests(void);
void mmovie_playing_for_tests(s32 playing);

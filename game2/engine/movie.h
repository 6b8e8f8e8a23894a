// Texture movies: "ipum" image-decoder streams played a frame a call into
// a main-memory texture or GS memory, from a stream's ring or from a file
// loaded whole.
#pragma once
#include "game2/engine/cd_stream.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

enum : s8 { ZGL_MOVIE_TO_MEMORY = -1, ZGL_MOVIE_TO_TEXTURE = 1, ZGL_MOVIE_TO_GS_DEST = 2 };

struct ZglMovie {
  ZglCdStream stream;
  s16 width, height, frameCount, frame;
  s32 rowQwc, frameQwc;
  u128 tags[4];  // the input chain: A (first), B (first half), C (second half), D (the end)
  u8 *buffer;    // the ring (two halves) or the whole file
  s32 half;      // one ring half, or the whole file's length
  u8 loop;
  u8 state;  // 0 first half, 1 second half, 2 and 3 the end queued, 99 input done
  u8 bitPos;
  s32 savedChcr, savedMadr, savedQwc, savedTadr;
  void *outBuf[2];
  u128 *gsPacket[2];
  s32 gsDestLo, gsDestHi;  // BITBLTBUF of mode 2
  u8 outIndex;
  s8 outMode;  // ZGL_MOVIE_TO_*; any other value: the work frame
  u8 thresholdHi, thresholdLo;
  u8 *copyDest;  // mode -1: where a decoded row lands (0: the scratchpad)
};

constexpr s32 ZGL_MOVIE_HALF_MAX = 0xFFFFF, ZGL_MOVIE_HALF_SAFE = 0xF0000;
constexpr u8 ZGL_MOVIE_INPUT_DONE = 99;

extern "C" {
void zglMovieInfoInit(ZglMovie *movie);
// With a path the movie streams through `buffer` (two halves of `half`);
// without, `buffer` holds the whole file of `half` bytes. 0, or 1 when it
// is no movie this player can show (closed again).
s32 zglMovieOpen(ZglMovie *movie, char *path);
// One frame: 0, 1 once the movie has ended, -1 on an error or a ring not
// refilled in time.
s32 zglMoviePlay(ZglMovie *movie);
void zglMovieRewind(ZglMovie *movie);
s32 zglMovieClose(ZglMovie *movie);
}

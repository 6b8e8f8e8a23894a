// The engine's movies: texture movies ("ipum" IPU streams held in memory,
// decoded a frame a call into a pixel buffer or GS memory) and full-screen
// movies shown over the picture. The platform decodes both; the engine keeps
// the pixel rule and the GS upload packets.
#pragma once
#include <cstddef>

#include "common/engine/movie_tiles.h"
#include "game1/engine/cd_stream.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Output modes of a texture movie.
enum : u8 {
  ZGL_MOVIE_TEXTURE_AREA = 1,  // uploaded into the GS texture area
  ZGL_MOVIE_GS_ADDRESS = 2,    // uploaded to the record's GS page
  ZGL_MOVIE_SPARE = 0,         // any other value but 255: the spare buffer
  ZGL_MOVIE_PIXELS = 255,      // 32-bit pixels into the record's buffers
};

// One texture movie; the caller owns it.
struct sMovieInfo {
  sCdStream stream;
  u16 width, height, frames;
  s16 frame;       // -1 until opened
  u32 mb_row;      // (width / 16) x 64
  u32 mb_total;    // (height / 16) x (width / 16) x 64: quadwords of a picture
  const u8 *data;  // the movie in memory, or the stream's ring
  u32 length;
  u8 streamed;
  u8 loop;
  u8 mode;
  u8 buffer;  // 0 or 1, toggled after every frame or band
  u8 alpha_low, alpha_high;
  u8 pad[2];
  u32 gs_dest;  // mode 2: base page in the low half, width in the high (the upload is always 512 wide)
  u32 *pixels[2];
  u128 *packets[2];
};
static_assert(offsetof(sMovieInfo, width) == 64);
static_assert(offsetof(sMovieInfo, data) == 80);
static_assert(offsetof(sMovieInfo, streamed) == 88);
static_assert(offsetof(sMovieInfo, pixels) == 100);
static_assert(sizeof(sMovieInfo) == 116);

// The picture a full-screen movie is shown as.
struct sMovieDesc {
  s32 width;
  s32 height;
};

// One full-screen movie and its work area.
struct sMpeg2Info {
  u8 *work;       // the console decoder's area (first 1,038,184 bytes), unused here
  u32 *frame;     // 512 x 448 pixels in 16 x 16 tiles, column by column
  u128 *packet;   // the upload chain
  u8 *ring;       // the stream ring, laid out but unused
  u32 ring_size;
  u32 work_size;
  sCdStream stream;
  s32 frame_no;   // as the player last gave it
  sMovieDesc *picture;
};
static_assert(offsetof(sMpeg2Info, stream) == 24);
static_assert(sizeof(sMpeg2Info) == 96);

constexpr u32 ZGL_MPEG2_WORK = 1038184;   // the console decoder's part of the work area
constexpr u32 ZGL_MPEG2_PACKET = 917504;  // frame buffer bytes: the packet follows
constexpr u32 ZGL_MPEG2_RING = 1675328;   // the ring, from the aligned base
constexpr u32 ZGL_MPEG2_W = 512, ZGL_MPEG2_H = 448;
constexpr u32 ZGL_MOVIE_MAX_WIDTH = 512;  // one upload row
constexpr u32 zgl_movie_chain_qwc(u32 tiles) { return movie_tile_chain_qwc(tiles); }

extern "C" {
void zglMovieInfoInit(sMovieInfo *m);
// 0, or 1 when the data are not an "ipum" movie this engine can upload.
s32 zglMovieOpen(sMovieInfo *m, char *name);
// 0 while frames remain, 1 after the last (a looping movie starts again).
s32 zglMoviePlay(sMovieInfo *m);
s32 zglMovieClose(sMovieInfo *m);
// The 80-byte ZTX head that makes the pixels behind it a one-image texture.
void zglMovieMakeZtxHeader(const sMovieInfo *m, u32 *out);

// Lays the record out in `work`: the first free 64-byte aligned address after it.
u8 *zglMpeg2InfoInit2(sMpeg2Info *m, void *work, u32 ring_size);
u8 *zglMpeg2InfoInit(sMpeg2Info *m, void *work);
s32 zglMpeg2Open(sMpeg2Info *m, char *name);
// Non-zero once the movie has ended (or never opened).
s32 zglMpeg2Play(sMpeg2Info *m);
void zglMpeg2Close(sMpeg2Info *m);
}

// Where the file of a movie's path lies on the disc image for the player:
// its first sector and size, 0 and 0 when it is not there (a host file that
// was found is closed again). The path's '/' become '\\'.
void zgl_movie_disc_range(char *name, u32 *sector, s32 *size);


// Test seams: the texture decoder and the full-screen player (null: the
// platform's).
typedef const void *(*ZglIpumFrameFn)(const void *data, s32 size, s32 width, s32 height, s32 frames, s32 index);
struct ZglMoviePlayer {
  int (*open)(const char *path, u32 sector, s32 size);
  int (*play)(int *frame);
  int (*frame)(void *dst, int width, int height);
  void (*close)(void);
};
void zgl_movie_decoder_for_tests(ZglIpumFrameFn fn);
// Tests: the streamed movies' message as if none had been told this run.
void zgl_movie_untold_for_tests(void);
void zgl_movie_player_for_tests(const ZglMoviePlayer *p);
// The 12-quadword draw of the full-screen picture as last built.
const u128 *zgl_mpeg2_draw_for_tests(void);

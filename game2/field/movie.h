// Full-screen movies: the player library's set-up and the caption files'
// conversion; the full-screen picture helpers of the picture screens.
#pragma once
#include "platform/console/types.h"

// The converted caption list: the frame-0 text, then entries {time (16-bit
// little-endian), text} ending with an entry of time CAPTION2_END and an
// empty text. A text is its lines, each led by CAPTION2_LINE and the line's
// x offset (255 - width / 2), joined by '\n', ending with a 0.
constexpr u16 CAPTION2_END = 0xFFFF;
constexpr u8 CAPTION2_LINE = 0x01;
// The most bytes one converted caption takes (longer ones are cut).
constexpr u32 CAPTION2_ENTRY_MAX = 1024;

struct SofdecPlayer;

// The movie player record.
struct MoviePlayer {
  SofdecPlayer *handle;
  u32 chain;     // the GS transfer chain of the frame picture
  s32 frame;     // -1 before the first frame
  u8 taken;      // the frame got last time is held
  u8 streaming;  // the movie's sound streams through the ADX interface
  u8 volume;     // 127
  u8 spare;
  u32 work;      // where the handle is made: its work, then the chain
};

// What the movie screen calls outside itself; tests put doubles in their place.
struct MovieCalls {
  void (*frame)(void);
  u16 (*pressed)(void);
  u16 (*held)(void);
  s32 (*start)(MoviePlayer *player, const char *name);
  s32 (*update)(MoviePlayer *player);
  void (*pause)(MoviePlayer *player, s32 on);
  void (*destroy)(MoviePlayer *player);
  s32 (*read)(char *path, void *buffer, u32 room);  // the file's bytes, or -1
  u32 (*work)(s32 size);                            // the screen's work area
  void (*release)(void);
  void (*sound)(u32 key);
};
// Null: the real calls again.
void movie_calls_for_tests(const MovieCalls *calls);
// Whether a script's movie name stays inside "movie".
bool movie_name_allowed(const char *name);

extern "C" {
// The player library, at 59.94 frames a second.
void moviePlayerLibraryInit(void);
// The work the player takes (its sound streaming or not).
u32 movieRenderBufferSize(s32 streaming);
// The player's handle made on `area` (its work, in which the frames'
// pictures are written, then the transfer chain): the first byte after.
u32 movieRenderBufferAlloc(MoviePlayer *player, u32 area, s32 streaming);
// "movie\" + name started: 0, or -1 when the file is not on the disc.
s32 moviePlayerStartFile(MoviePlayer *player, const char *name);
// Below 0 an error, above 0 finished, 0 playing.
s32 moviePlayerUpdate(MoviePlayer *player);
void moviePlayerPause(MoviePlayer *player, s32 on);
void moviePlayerDestroy(MoviePlayer *player);
// One movie with its captions (a script's or a cut-scene's).
void GameMpeg2Play(const char *name);
// The captions fade out with the movie's end.
void GameMovieCaptionFadeOut(void);
// The first caption line at or after the line end at `p`, skipping blank
// and comment lines; `end` when there is none.
const char *caption_nextline(const char *p, const char *end);
// The time at `p` (relative to `previous` with a leading "+") into `time`:
// the caption text after the blanks, or null when the time is malformed.
const char *caption_getparam(const char *p, const char *end, s32 previous, s32 *time);
// Converts the caption file of `length` bytes at `buffer` in place into the
// converted list, within `room` bytes: its length, or -1 when not even the
// end entry fits.
s32 caption_convert(char *buffer, u32 length, u32 room);

// A 512 x 448 picture of 32-bit pixels over the frame (nothing for null).
void DrawImage(const void *picture);
// A full-screen black rectangle with alpha `level` (nothing at 0 or below).
void DrawBack(s32 level);
// The picture on display into the buffers drawn next.
void GameCopyFrame(void);
// Three frames drawing `picture` (into both buffers).
void redraw_frame(const void *picture);
}

// The caption style, measured before the widths and printed before a caption.
extern const char movie_caption_style[];

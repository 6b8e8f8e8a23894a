// In-battle movies. Both players' state lives in the battle overlay; the
// IPU player's frames come up through the spare frame buffer and are drawn
// as one sprite in the frame's packet.
#include "game1/battle/presentation/mmovie.h"

#include <cstring>

#include "game1/battle/presentation/gr.h"
#include "game1/engine/mmath.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/world/field_log.h"
#include "platform/console/kernel.h"
#include "platform/console/program.h"

extern "C" {
// One word for each player, so the two movies start, stop and skip independently. With MMV_PLAYING
// clear, the player's Exec and Stop return without touching the engine.
PC_OVL_BSS(01) u32 mvFlags_00A43720;
PC_OVL_BSS(01) u32 mvFlags_00A43724;
}

namespace {

constexpr u32 RING = 0x1D9E000, RING_BYTES = 0x40000;
constexpr u32 DECODE_0 = 0x1E1E000, DECODE_1 = 0x1E2A000;
// Counted in quadwords: 48 macroblocks of 16 x 16 pixels at 4 bytes are 49152 bytes, or 3072
// quadwords, which is exactly the 0xC000 between DECODE_0 and DECODE_1.
constexpr u32 MAX_MB_ROW = 3072;  // 48 macroblocks: what a decode buffer holds
constexpr u32 MPEG_WORK = 0x1B9E000, MPEG_READ = 0x80000;
constexpr u32 SCREEN_W = 512, SCREEN_H = 448;
// Screen origin in the GS's 1/16 pixel units, with the picture centred on 2048. X is 2048 - 512 /
// 2 = 1792 less 8/16, Y is 2048 - 448 / 2 = 1824 less 9/16.
constexpr u32 CORNER_X = 0x6FF8, CORNER_Y = 0x71F7;
constexpr u32 CLAMP_VALUE = 0x7FFFF0;
constexpr s32 RETRY_MAX = 1;
constexpr s32 RETRY_PAUSE = 10;  // frames before the retry
// The GIF tag plus the eight registers it announces.
constexpr u32 SPRITE_QWC = 9;
// A+D three times, then RGBAQ, UV, XYZ2, UV, XYZ2.
constexpr u64 SPRITE_REGS = 0x53531EEEull;

struct MvParams {
  sMMvRequest request;
  char name[MMV_NAME_MAX + 1];
  sMovieInfo movie;
};

struct Mv2Params {
  char name[MMV_NAME_MAX + 1];
  s16 retry;
  // Nonzero also means that ms.mpeg is already closed, which MMv2Stop relies on.
  s16 pause;  // frames left before the retry
};

struct MovieState {
  MvParams mv;
  // Built once by build_env when a movie starts. After that MMvExec rewrites just the TEX0
  // quadword.
  alignas(16) u128 env[SPRITE_QWC];
  Mv2Params mv2;
  sMpeg2Info mpeg;
};
PC_OVL_BSS(01) MovieState ms;

u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }

// The sprite packet with its corners and texture end; TEX0 per frame.
void build_env(s32 x, s32 y, s32 w, s32 h, u32 mw, u32 mh) {
  const u64 prim = zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST;
  u128 *e = ms.env;
  e[0] = u128{gif_tag_lo(1, true, GIF_FLG_PACKED, 8, true, (u32)prim), SPRITE_REGS};
  // New pixels reach the same texture memory while the movie runs, so the GS must drop its cached
  // texels before sampling.
  e[1] = zgs::ad(zgs::TEXFLUSH, 0);
  e[2] = zgs::ad(zgs::CLAMP_1, CLAMP_VALUE);
  e[3] = zgs::ad(zgs::TEX0_1, 0);
  // With modulate, 0x80 in a colour channel means times one, so the frame keeps its own colours.
  e[4] = u128{0x0000008000000080ull, 0x0000008000000080ull};
  e[5] = u128{0, 0};
  e[6] = u128{(u64)((u32)x * 16 + CORNER_X) | (u64)((u32)y * 16 + CORNER_Y) << 32, 0x80000000ull};
  e[7] = u128{(u64)(mw * 16) | (u64)(mh * 16) << 32, 0};
  // The far corner is the position plus the drawn size, while the UV end above it uses the movie's
  // own size, so the sprite scales the picture. Full screen gives X 512 * 16 + 0x6FF8 = 0x8FF8
  // whatever the movie's width.
  e[8] = u128{(u64)((u32)(x + w) * 16 + CORNER_X) | (u64)((u32)(y + h) * 16 + CORNER_Y) << 32, 0x80000000ull};
}

// TEX0 of the spare frame buffer: 512 wide, 32-bit, 512 x 512, RGBA, modulate.
u64 spare_tex0() {
  const u32 fp = sRender.spare_page;
  // A page is 32 blocks and TEX0 counts in blocks, hence the shift by 5. The height exponent 9
  // straddles the two halves: its low bits 01 are in 0x64000000, its high bits 10 in 0x20000006.
  return (u64)(fp << 5 | 0x20000u | 0x64000000u) | (u64)0x20000006u << 32;
}

// Serves both the first start and the retry. The info record is cleared and set up anew, so a
// retry begins with a fresh open.
bool mpeg_open() {
  memset(&ms.mpeg, 0, sizeof ms.mpeg);
  zglMpeg2InfoInit2(&ms.mpeg, at(MPEG_WORK), MPEG_READ);
  char name[MMV_NAME_MAX + 1];
  memcpy(name, ms.mv2.name, sizeof name);
  return zglMpeg2Open(&ms.mpeg, name) == 0;
}

void copy_name(char *to, const char *from) {
  strncpy(to, from ? from : "", MMV_NAME_MAX);
  // strncpy leaves no terminator when the source has MMV_NAME_MAX characters or more.
  to[MMV_NAME_MAX] = '\0';
}

u32 set_bit(u32 &flags, u32 bit, s32 on) {
  flags = on ? flags | bit : flags & ~bit;
  return flags;
}

// A movie path from an effect script stays inside the disc's folders.
bool name_safe(const char *name) {
  return name && name[0] != '/' && name[0] != '\\' && !strstr(name, "..");
}

}  // namespace

const sMovieInfo *mmovie_record_for_tests(void) { return &ms.mv.movie; }
const char *mmovie_name_for_tests(void) { return ms.mv.name; }
const u128 *mmovie_sprite_for_tests(void) { return ms.env; }
const char *mmovie2_name_for_tests(void) { return ms.mv2.name; }
s32 mmovie2_retries_for_tests(void) { return ms.mv2.retry; }
void mmovie_playing_for_tests(s32 playing) { set_bit(mvFlags_00A43720, MMV_PLAYING, playing); }

extern "C" {

// Call it while no movie plays: the whole word is assigned, which drops MMV_PLAYING without
// closing anything.
s32 MMvInit(void) {
  mvFlags_00A43720 = MMV_SKIP | 1;
  return 1;
}

s32 MMvPlay(const char *name) {
  field_note_call("MMvPlay(%s)", name ? name : "");
  if (!name_safe(name)) {
    MOutputDebugStringWarn("MMvPlay: refused the movie name '%.64s'", name ? name : "");
    return 0;
  }
  const sMMvRequest r = {MMV_FULL_SCREEN, name, 0, 0, 0, 0};
  return MMvPlay2(&r);
}

s32 MMvPlay2(const sMMvRequest *request) {
  if (mvFlags_00A43720 & MMV_PLAYING) {
    MOutputDebugStringWarn("MMvPlay: Now playing, wait for the end of movie");
    return 0;
  }
  MvParams &p = ms.mv;
  memset(&p, 0, sizeof p);
  if (request) p.request = *request;
  copy_name(p.name, p.request.name);
  // The record keeps its own copy of the name, so the caller's string need not outlive this call.
  p.request.name = p.name;
  sMovieInfo &m = p.movie;
  zglMovieInfoInit(&m);
  m.data = at(RING);
  m.length = RING_BYTES;
  m.mode = ZGL_MOVIE_SPARE;
  m.pixels[0] = (u32 *)at(DECODE_0);
  m.pixels[1] = (u32 *)at(DECODE_1);
  char name[MMV_NAME_MAX + 1];
  memcpy(name, p.name, sizeof name);
  if (zglMovieOpen(&m, name) != 0) {
    MOutputDebugStringWarn("MMvPlay: Failed to open '%s'", p.name);
    return 0;
  }
  // The row size is checked after the open has filled the record, so refusing the movie here must
  // also close it.
  if (m.mb_row > MAX_MB_ROW) {
    MOutputDebugStringWarn("MMvPlay: Could not play the movie, because");
    MOutputDebugStringWarn("MMvPlay: the size of the decode buffer is not sufficient");
    zglMovieClose(&m);
    return 0;
  }
  sMMvRequest &q = p.request;
  if (q.flags & MMV_OWN_SIZE) {
    q.width = m.width;
    q.height = m.height;
  }
  // Placed after the MMV_OWN_SIZE case so that with both flags set the full screen values are the
  // ones that remain.
  if (q.flags & MMV_FULL_SCREEN) q = {q.flags, q.name, 0, 0, (s32)SCREEN_W, (s32)SCREEN_H};
  build_env(q.x, q.y, q.width, q.height, m.width, m.height);
  // Set last, so a start that failed above leaves MMvExec idle.
  mvFlags_00A43720 |= MMV_PLAYING;
  return 1;
}

s32 MMvStop(void) {
  field_note_call("MMvStop()");
  if (!(mvFlags_00A43720 & MMV_PLAYING)) return 0;
  mvFlags_00A43720 &= ~MMV_PLAYING;
  return zglMovieClose(&ms.mv.movie);
}

void MMvExec(void) {
  if (!(mvFlags_00A43720 & MMV_PLAYING)) return;
  const sPadButtons &pad = PadData[0].word1;
  // SELECT may have been down for a while, but CROSS must be newly pressed in this frame.
  if ((mvFlags_00A43720 & MMV_SKIP) && (pad.held & ZGL_PAD_SELECT) && (pad.pressed & ZGL_PAD_CROSS)) {
    MMvStop();
    return;
  }
  const s32 end = zglMoviePlay(&ms.mv.movie);
  ms.env[3] = zgs::ad(zgs::TEX0_1, spare_tex0());
  // The TEX0 just written may still sit in the data cache, and the packet transfer reads main
  // memory.
  FlushCache(0);
  sGrGp gp = {ms.env, SPRITE_QWC};
  grPacketSend(&gp);
  // Handled after the send, so the frame on which the movie ends is still drawn.
  if (end) {
    zglMovieClose(&ms.mv.movie);
    mvFlags_00A43720 &= ~MMV_PLAYING;
  }
}

s32 MMvIsPlaying(void) { return (mvFlags_00A43720 & MMV_PLAYING) ? 1 : 0; }

// At frame 30 of 300 this returns 270. When nothing plays, both outputs and the result are 0.
s32 MMvGetTime(s32 *current, s32 *total) {
  const bool on = MMvIsPlaying();
  const s32 c = on ? ms.mv.movie.frame : 0, t = on ? ms.mv.movie.frames : 0;
  if (current) *current = c;
  if (total) *total = t;
  return t - c;
}

// Returns the whole flag word, not the skip bit alone.
u32 MMvSkipEnabled(s32 on) { return set_bit(mvFlags_00A43720, MMV_SKIP, on); }

s32 MMv2Init(void) {
  mvFlags_00A43724 = MMV_SKIP | 1;
  return 1;
}

s32 MMv2Play(const char *name) {
  field_note_call("MMv2Play(%s)", name ? name : "");
  if (mvFlags_00A43724 & MMV_PLAYING) {
    MOutputDebugStringWarn("MMv2Play: Now playing, wait for the end of movie");
    return 0;
  }
  // Also zeroes retry and pause. It must follow the playing check, or a refused call would wipe
  // the name of the running movie.
  memset(&ms.mv2, 0, sizeof ms.mv2);
  copy_name(ms.mv2.name, name);
  if (!mpeg_open()) {
    MOutputDebugStringWarn("MMv2Play: Failed to open '%s'", ms.mv2.name);
    return 0;
  }
  mvFlags_00A43724 |= MMV_PLAYING;
  return 1;
}

void MMv2Stop(void) {
  field_note_call("MMv2Stop()");
  if (!(mvFlags_00A43724 & MMV_PLAYING)) return;
  zglRenderCopyDisp2Draw();
  // During the pause MMv2Exec has already closed the stream, so closing it here would be a second
  // close.
  if (!ms.mv2.pause) zglMpeg2Close(&ms.mpeg);
  ms.mv2.pause = 0;
  mvFlags_00A43724 &= ~MMV_PLAYING;
}

void MMv2Exec(void) {
  if (!(mvFlags_00A43724 & MMV_PLAYING)) return;
  Mv2Params &p = ms.mv2;
  // A failed frame: the player rests before its one retry.
  if (p.pause) {
    // A failure sets 10, so the tenth call after it gets past this line. The pad is not read while
    // resting.
    if (--p.pause) return;
    // retry counts failures since MMv2Play. After the first it is 1 and the movie reopens; after
    // the second it is 2 and the player gives up.
    if (p.retry <= RETRY_MAX) {
      MOutputDebugString("MMv2Exec: Retrying...(%d/%d)", p.retry, RETRY_MAX);
      if (mpeg_open()) return;
      MOutputDebugStringWarn("MMv2Exec: Failed to open '%s'", p.name);
    }
    MOutputDebugStringWarn("MMv2Exec: Failed to retry, abort");
    mvFlags_00A43724 &= ~MMV_PLAYING;
    return;
  }
  if ((mvFlags_00A43724 & MMV_SKIP) && (PadData[0].word1.pressed & ZGL_PAD_START)) {
    MMv2Stop();
    return;
  }
  // Zero means the movie goes on, a positive result that it ended, a negative one that the frame
  // failed.
  const s32 r = zglMpeg2Play(&ms.mpeg);
  if (r == 0) return;
  if (r > 0) {
    zglRenderCopyDisp2Draw();
    zglMpeg2Close(&ms.mpeg);
    mvFlags_00A43724 &= ~MMV_PLAYING;
    return;
  }
  ++p.retry;
  zglMpeg2Close(&ms.mpeg);
  p.pause = RETRY_PAUSE;
}

s32 MMv2IsPlaying(void) { return (mvFlags_00A43724 & MMV_PLAYING) ? 1 : 0; }

u32 MMv2SkipEnabled(s32 on) { return set_bit(mvFlags_00A43724, MMV_SKIP, on); }

}  // extern "C"

/*
 * Plays full-screen movies in loops that keep control until the movie ends, and a layer movie that
 * is advanced and drawn by one call per frame. The full-screen paths first load captions into free
 * memory, place the movie's buffers behind them, then alternate decoding, caption drawing and
 * game_frame_sleep. play_field reports how the showing ended, and GameMpeg2Play decides from that
 * on a replay, the input lock and the finish signal. The layer movie needs GameMovieInit for its
 * memory, then GameMoviePlay, GameMovieMain for each frame and GameMovieStop. Both kinds keep
 * their state in ms, so one of each can exist at a time.
 */
#include "game1/field/movie.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/movie.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/field/field_frame.h"
#include "game1/field/pause.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_fade.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"

namespace {

using namespace zgs;

// Counted in frames. START is not looked at during the first 32 frames of a field movie or of its
// pause, so one press cannot both begin and end something.
constexpr s32 LOCK = 32, SKIP_LOCK = 64;
constexpr s32 CAPTION_X = 64, CAPTION_Y = 317;
constexpr u32 WHITE = 0xFFFFFF;  // the font's nearest depth
constexpr u32 MPEG2_RING = 0x40000;
constexpr s32 SOUND_PAUSE = 4;
constexpr u16 RESET_COMBO = ZGL_PAD_SELECT | ZGL_PAD_L1 | ZGL_PAD_R1;
constexpr s32 STATE_BATTLE = 1, STATE_SKIPPED = 2;
constexpr u32 LAYER_QWC = 13;
constexpr u32 LAYER_DEPTH = 0xF00000;
constexpr u32 LAYER_RING = 0x10000;
constexpr char SEEK_TEXT[] =
    "\x0c\x80\x80\x80" "A seek error has occured.\n"
    "\x0c\x80\x80\x80\xa1\xfb Button: Replay\n"
    "\x0c\x80\x80\x80\xa2\xa4 Button: Skip";

// entry and shown point into captions, so they are only good until the next list is converted.
// layer_bytes is the size of one picture buffer, not of the whole block.
struct MovieState {
  bool layer_open = false;
  u8 *layer_block = nullptr;
  u32 layer_bytes = 0;
  // Captions of the movie playing: the list, the entry shown, its text.
  u8 captions[CAPTION_ROOM];
  bool captions_on = false;
  const u8 *entry = nullptr;  // the next entry
  const u8 *shown = nullptr;  // the entry on screen
};
MovieState ms;

u16 pressed() { return PadData[0].word1.pressed; }
u16 held() { return PadData[0].word1.held; }

// Rounds up to a multiple of 64: 100 becomes 128, and 128 stays.
u8 *align64(uintptr_t a) { return (u8 *)((a + 63) & ~(uintptr_t)63); }

// The caption file's name beside the movie: its name up to the first "."
// and ".cap"; false when it does not fit.
bool caption_name(const char *movie, char *out, size_t room) {
  const char *dot = strchr(movie, '.');
  const size_t n = dot ? (size_t)(dot - movie) : strlen(movie);
  // snprintf returns the length it wanted to write, so a result equal to the room already means
  // that the name was cut.
  return snprintf(out, room, "%.*s.cap", (int)n, movie) < (int)room;
}

// Reads and converts the movie's captions, the file at `at`: where the
// movie's buffers may start.
u8 *load_captions(const char *movie, u8 *at, bool want) {
  // Cleared first, so that each early return below leaves the movie without captions and hands
  // back the address unchanged.
  ms.captions_on = false;
  ms.entry = nullptr;
  char name[ZGL_CD_NAME_MAX];
  if (!caption_name(movie, name, sizeof name)) return at;
  const s32 size = zglCdGetFileSize(name);
  if (size <= 0 || zglCdReadFile(name, at, 0, zgl_cd_selector(1)) < 0) return at;
  caption_convert((const char *)at, (u32)size, ms.captions, sizeof ms.captions);
  // An empty list is its end entry alone.
  const u16 first = (u16)(ms.captions[1] | ms.captions[2] << 8);
  ms.captions_on = want && first != CAPTION_END;
  ms.entry = ms.captions + 1;
  ms.shown = nullptr;
  // The buffers start past the raw file, on a 64-byte boundary: 100 bytes read at 0x1000 end at
  // 0x1064, which gives 0x1080. This holds even when captions are not wanted.
  return align64((uintptr_t)at + (u32)size);
}

const u8 *next_entry(const u8 *e) {
  // The two time bytes are stepped over before the search, since either may be zero. For the bytes
  // 30, 0, 'H', 'i', 0 the next entry is 5 bytes on.
  e += 2;
  while (*e) ++e;
  return e + 1;
}

// The caption of the movie's frame: the next entry once its time came, at
// most one a frame.
void draw_captions(s32 frame) {
  if (!ms.captions_on || !ms.entry) return;
  zglFontPrint(CAPTION_X, CAPTION_Y, WHITE, movieCaptionControl);
  // Put together from bytes because entries follow texts of any length and may start at an odd
  // address, where the console cannot load a halfword directly.
  const u16 at = (u16)(ms.entry[0] | ms.entry[1] << 8);
  // The end entry is never stepped past, so the last caption stays up until the movie is over. If
  // several entries have come due, they catch up by one per call.
  if (at != CAPTION_END && frame >= at) {
    ms.shown = ms.entry;
    ms.entry = next_entry(ms.entry);
  }
  if (ms.shown) zglFontPrintDirect((const char *)ms.shown + 2);
}

void sound(s32 id) { zglSoundEffectNormalID(id, 0); }

// The movie pause: false to go on playing, true when skipped.
bool movie_pause(s32 *state) {
  sound(SOUND_PAUSE);
  sRender.skip = 1;
  // Brings the movie's last picture into the buffer being drawn, so the pause display goes over
  // it.
  zglRenderCopyDisp2Draw();
  for (int i = 0; i < 2; ++i) {
    GamePauseDispEvent();
    game_frame_sleep();
  }
  PartyTimePauseStart();
  s32 lock = LOCK;
  bool skipped = false;
  for (;;) {
    GamePauseDispEvent();
    game_frame_sleep();
    if (pressed() & ZGL_PAD_TRIANGLE) {
      movie_skip(state);
      skipped = true;
      break;
    }
    // The lock holds back START only: triangle, tested above, skips the movie from the first frame
    // of this loop on.
    if (lock) {
      --lock;
      continue;
    }
    if (pressed() & ZGL_PAD_START) break;
  }
  // Both ways out of the loop come through here, so the stopped party time and the render skip are
  // undone after a skip as well as after a resume.
  PartyTimePauseEnd();
  sound(SOUND_PAUSE);
  sRender.skip = 0;
  return skipped;
}

// The seek-error screen: true to play again.
bool seek_error(s32 *state) {
  zglRenderCopyDisp2Draw();
  for (int i = 0; i < 2; ++i) {
    zglFontPrint(96, 200, WHITE, SEEK_TEXT);
    GamePauseDispBG();
    game_frame_sleep();
  }
  PartyTimePauseStart();
  bool replay = false;
  for (;;) {
    zglFontPrint(96, 200, WHITE, SEEK_TEXT);
    GamePauseDispBG();
    game_frame_sleep();
    if (pressed() & ZGL_PAD_TRIANGLE) {
      movie_skip(state);
      break;
    }
    if (pressed() & ZGL_PAD_CIRCLE) {
      replay = true;
      break;
    }
  }
  PartyTimePauseEnd();
  return replay;
}

// NOT_OPENED is the one result with nothing to close; for the others play_field has closed the
// movie before it returns. LEFT comes with GAME_FLAG_LEAVE already set.
enum class Played { END, SKIPPED, SEEK_ERROR, LEFT, NOT_OPENED };

Played play_field(const char *path, s32 *state) {
  alignas(16) sMpeg2Info m;
  // The work memory is the free resource area: the caption file at its start, the movie's buffers
  // after it.
  u8 *free_at = (u8 *)(uintptr_t)GameResourceGetFreeAddr();
  u8 *buffers = load_captions(path, free_at, true);
  zglMpeg2InfoInit2(&m, buffers, MPEG2_RING);
  char name[ZGL_CD_NAME_MAX];
  snprintf(name, sizeof name, "%s", path);
  if (zglMpeg2Open(&m, name) != 0) return Played::NOT_OPENED;
  s32 lock = LOCK;
  for (;;) {
    const s32 r = zglMpeg2Play(&m);
    draw_captions(m.frame_no);
    if (r < 0) {
      zglMpeg2Close(&m);
      return Played::SEEK_ERROR;
    }
    if (r > 0) {
      zglMpeg2Close(&m);
      return Played::END;
    }
    // While the lock runs, the buttons are not tested, but the frame must still be given up here,
    // as on each path that goes round the loop.
    if (lock) {
      --lock;
      game_frame_sleep();
      continue;
    }
    if (!(pressed() & ZGL_PAD_START)) {
      game_frame_sleep();
      continue;
    }
    lock = LOCK;
    // All three buttons have to be held as START is pressed; one or two of them give the ordinary
    // pause.
    if ((held() & RESET_COMBO) == RESET_COMBO) {
      GameLoopState.flags |= GAME_FLAG_LEAVE;
      zglMpeg2Close(&m);
      return Played::LEFT;
    }
    if (movie_pause(state)) {
      zglMpeg2Close(&m);
      return Played::SKIPPED;
    }
    // Armed again after the pause, so the START that ended it does not open the next one.
    lock = LOCK;
    zglSoundStreamMute();
    game_frame_sleep();
  }
}

}  // namespace

extern "C" {

sMovieInfo mi;
s16 GameMovieFrame;
u8 GameMovieTransparent, GameMovieAlpha = 128;

// Acts only while a script event is active; otherwise the movie still ends but the script gets no
// signal. A state of 1 is kept, and other values become 2, which GameMpeg2Play later passes on
// with the finish signal. A null state is accepted.
void movie_skip(s32 *state) {
  if (!SCRIPT_getEventActiveFlag()) return;
  if (state && *state != STATE_BATTLE) *state = STATE_SKIPPED;
  SCRIPT_sendMovieSkipSignal();
  nmlModelSetActiveFadeInCancel(SCRIPT_getFadeTime());
}

void GameMpeg2Play(const char *path, s32 mode) {
  if (!path || (GameLoopState.flags & GAME_FLAG_LEAVE)) return;
  field_note_call("GameMpeg2Play(%s, %d)", path, mode);
  s32 state = mode;
  zglRenderClearDepth();
  zglSoundStreamStop(0);
  nmlModelSendSignalMovieStart();
  Played p;
  // Only a seek error answered with circle goes round again; play_field then reloads the captions
  // and reopens the file, since it closed the movie before returning.
  for (;;) {
    p = play_field(path, &state);
    if (p == Played::NOT_OPENED) pc_log("movie: %s could not be opened: not played", path);
    if (p == Played::SEEK_ERROR && seek_error(&state)) continue;
    // Keeps field input locked for a while, so the button that skipped the movie does not act in
    // the field too.
    if (p == Played::SKIPPED) GameLoopState.inputLock = SKIP_LOCK;
    break;
  }
  ms.captions_on = false;
  zglRenderCopyDisp2Draw();
  nmlModelSendSignalMovieFinish(state);
  // A movie never shown has no last frame to wait for.
  if (p != Played::NOT_OPENED) game_frame_sleep();
}

// Returns 1 only when a button stopped the movie; its normal end, a play error and a failed
// opening all give 0. The work address is rounded up to 64 bytes, so the caller's area may lose up
// to 63 at its start.
s32 GameTheatreMovie(const char *path, s32 captions_on, u32 work) {
  if (!path) return 0;
  field_note_call("GameTheatreMovie(%s, %d, 0x%x)", path, captions_on, work);
  u8 *at = align64(work);
  u8 *buffers = load_captions(path, at, captions_on != 0);
  alignas(16) sMpeg2Info m;
  zglMpeg2InfoInit2(&m, buffers, MPEG2_RING);
  zglRenderClearDepth();
  char name[ZGL_CD_NAME_MAX];
  snprintf(name, sizeof name, "%s", path);
  if (zglMpeg2Open(&m, name) != 0) {
    pc_log("movie: %s could not be opened: not played", path);
    ms.captions_on = false;
    return 0;
  }
  s32 result = 0;
  for (s32 frames = 0;; ++frames) {
    const s32 r = zglMpeg2Play(&m);
    draw_captions(m.frame_no);
    if (r != 0) break;
    game_frame_sleep();
    // The first 32 passes ignore the buttons, so the press that chose the movie does not stop it.
    if (frames >= LOCK && (pressed() & (ZGL_PAD_START | ZGL_PAD_SELECT))) {
      result = 1;
      break;
    }
  }
  zglMpeg2Close(&m);
  ms.captions_on = false;
  zglRenderCopyDisp2Draw();
  game_frame_sleep();
  return result;
}

void GameMovieInit(u32 bytes) {
  field_note_call("GameMovieInit(%u)", bytes);
  GameMovieAlpha = 128;
  GameMovieTransparent = 0;
  zglMovieInfoInit(&mi);
  ms.layer_open = false;
  // Computed in 64 bits because doubling could wrap: 0x80000000 bytes would come out as a mere
  // 0x10000 in 32 bits and pass the test. A 512 by 448 picture of 4 bytes a pixel is 917504 bytes
  // and asks for 1900544.
  const u64 want = (u64)bytes * 2 + LAYER_RING;
  ms.layer_block = want <= 0x7FFFFFFF ? (u8 *)GameResourceAlloc((s32)want) : nullptr;
  if (!ms.layer_block) {
    pc_log("movie: no room for the movie layer's %llu bytes: no layer movie", (unsigned long long)want);
    return;
  }
  ms.layer_bytes = bytes;
}

void GameMoviePlay(const char *name) {
  field_note_call("GameMoviePlay(%s)", name ? name : "(null)");
  // There is a single mi, so a layer movie that is still open is closed before its fields are set
  // again.
  if (ms.layer_open) GameMovieStop();
  if (!name || !ms.layer_block) return;
  // The stream's ring first, then the two picture buffers.
  mi.data = ms.layer_block;
  mi.pixels[0] = (u32 *)(ms.layer_block + LAYER_RING);
  // With pictures of 0xE0000 bytes, the first starts at 0x10000 in the block and the second at
  // 0xF0000.
  mi.pixels[1] = (u32 *)(ms.layer_block + LAYER_RING + ms.layer_bytes);
  char copy[ZGL_CD_NAME_MAX];
  snprintf(copy, sizeof copy, "%s", name);
  ms.layer_open = zglMovieOpen(&mi, copy) == 0;
  if (!ms.layer_open) pc_log("movie: the layer movie %s could not be opened", name);
}

void GameMovieStop(void) {
  field_note_call("GameMovieStop()");
  // The block is kept, so another GameMoviePlay can follow without a new GameMovieInit.
  if (ms.layer_open) zglMovieClose(&mi);
  ms.layer_open = false;
}

void GameMovieMain(void) {
  if (!ms.layer_open) return;
  // While paused the movie does not advance, but its current picture is still drawn below, so the
  // layer stays on screen.
  if (!(GameLoopState.flags & GAME_FLAG_PAUSED)) {
    mi.loop = GameMovieTransparent;
    zglMoviePlay(&mi);
  }
  GameMovieFrame = mi.frame;
  // The screen is centred on 2048 in GS space, and the factor 16 makes room for the 4 fraction
  // bits.
  const u32 x0 = (2048 - 256) * 16, y0 = (2048 - 224) * 16;
  const u64 t0 = tex0((u32)sRender.spare_page * PAGE_BLOCKS, 8, PSMCT32, 9, 9, 1, 0, 0, 0, 0);
  // The VIF code sends the 12 quadwords after it, the tag and its 11 registers, so a change to the
  // list means changing both LAYER_QWC and the tag's count. The alpha test drops texels of alpha
  // 0; the rest are blended by GameMovieAlpha, 128 being opaque.
  alignas(16) const u128 q[LAYER_QWC] = {
      u128{0, (u64)vif_code(VIF_CMD_FLUSH) | (u64)vif_code(VIF_CMD_DIRECT, 0, LAYER_QWC - 1) << 32},
      ad_tag(11),
      ad(TEX0_1, t0),
      ad(TEX1_1, 0x60),  // bilinear both ways
      ad(ALPHA_1, alpha(0, 1, 2, 1, GameMovieAlpha)),
      ad(TEST_1, TEST_ATE | 4u << 1 /* greater */ | TEST_ZTE | TEST_ZTST_GREATER),
      ad(PRIM, PRIM_SPRITE | PRIM_TME | PRIM_ABE | PRIM_FST),
      ad(RGBAQ, rgbaq(0x80808080u, 1.0f)),
      ad(UV, uv(0, 0)),
      ad(XYZ2, xyz2(x0, y0, LAYER_DEPTH)),
      ad(UV, uv(512 * 16, 448 * 16)),
      ad(XYZ2, xyz2(x0 + 512 * 16, y0 + 448 * 16, LAYER_DEPTH)),
      ad(TEST_1, TEST_DEPTH_GEQUAL),
  };
  nmlModelDirectSend(5, q, LAYER_QWC);
}
}

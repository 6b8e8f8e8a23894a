// The movie player record over the Sofdec interface, and the movie screen:
// one movie with its captions by language, the pause with its skip (not for
// event movies), the soft reset and the seek error's replay or skip.
#include <cstdio>
#include <cstring>

#include "common/engine/pad_core.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/language.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/engine/studio.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "game2/field/resource.h"
#include "game2/field/screens.h"
#include "game2/menu/save_data.h"
#include "game2/render/fade.h"
#include "platform/console/log.h"
#include "platform/console/sofdec.h"

namespace {

// Print priority handed to zglFontPrint for the captions and for the seek error text.
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 SOUND_MOVIE = 0x2000011;
// Frames for which the buttons are ignored. Both loops that read them take one off inputHoldOff
// per frame, so a press that opens or closes the pause is not taken again at once.
constexpr u8 HOLD_PLAY = 32, HOLD_SKIPPED = 64;
constexpr s32 CAPTION_X = 0, CAPTION_Y = 317;
constexpr u32 CAPTION_ROOM = 0x10000;  // the caption file and its list
constexpr u32 PLAYER_WORK = 0x10000;
constexpr u32 NAME_MAX = 48;
// Vertical syncs per frame: 1 while a movie plays, put back to 2 by restore().
constexpr s8 MOVIE_INTERVAL = 1, FIELD_INTERVAL = 2;

// The scenes after whose movie the screen is not faded out.
bool keeps_picture(s32 scene) {
  return scene == 7008 || (scene >= 7020 && scene <= 7026) || scene == 7041 || scene == 7049 ||
         (scene >= 7053 && scene <= 7057);
}

bool soft_reset_held(u16 held) {
  // All five buttons have to be down together, which is why the masked value is compared with the
  // whole chord and not with zero.
  constexpr u16 chord = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
  return (held & chord) == chord;
}

// A movie name from a script: letters, digits, "_", "-" and folders below
// "movie\" ("/" or "\"), no "." (so no ".." and no extension), not empty.
bool movie_name_ok(const char *name) {
  // The length limit also keeps the later buffers large enough: 48 characters with ".sfd" and the
  // terminator take 53 of the 56 bytes in play(), and "movie\" in front makes 59 of the 64 in
  // moviePlayerStartFile().
  if (!name || !*name || strlen(name) > NAME_MAX || *name == '/' || *name == '\\') return false;
  for (const char *p = name; *p; ++p) {
    const char c = *p;
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '/' || c == '\\';
    if (!ok) return false;
  }
  return true;
}

u16 real_pressed() { return PadData[0].pressed; }
u16 real_held() { return PadData[0].buttons; }
s32 real_read(char *path, void *buffer, u32 room) {
  // The size is checked before the read, so a file larger than `room` never reaches the buffer. A
  // missing, empty or oversized file and a failed read all give -1, which the caller takes as a
  // movie without captions.
  const s32 size = zglCdGetFileSize(path);
  if (size <= 0) return -1;
  if ((u32)size > room) {
    pc_log("movie: %s passes %u bytes: no captions", path, room);
    return -1;
  }
  return zglCdReadFile(path, buffer, 0, ZGL_CD_SILENT_CALLBACK) < 0 ? -1 : size;
}
u32 real_work(s32 size) { return GameResourceWorkAlloc(size); }

MovieCalls real_calls() {
  return {zglSleep, real_pressed, real_held, moviePlayerStartFile, moviePlayerUpdate, moviePlayerPause,
          moviePlayerDestroy, real_read, real_work, GameResArenaRelease, seVoiceStartDefault};
}
// The screen reaches the player, pad, disc, work area and sound through this table, so that a test
// can put its own functions in. Code in the screen's loops that calls the real functions directly
// would bypass them.
MovieCalls calls = real_calls();

// The screen's state between its steps.
struct Screen {
  MoviePlayer player;
  const char *captions;  // the list's current entry (its time), null: none
  const char *shown;     // the text on screen
  s32 shownIndex, index;
  bool event;
};

// Undoes what play() sets once the movie has started, and destroys the player. Every way out of
// play() after a successful start has to pass through here once, or the field goes on with the
// movie's frame interval and no clearing.
void restore(Screen &s) {
  StudioEntrySkip = 0;
  zglRenderVSyncInterval = FIELD_INTERVAL;
  zglRenderClearSkipOff();
  calls.destroy(&s.player);
}

// The caption of the movie's frame `frame`: moves to the entries whose time it reached.
void caption_step(Screen &s, s32 frame) {
  if (!s.captions) return;
  // A loop and not a single test, because the movie's frame number can jump past several entries
  // between two calls; the last one reached is shown. The end entry is never stepped over, so the
  // pointer stays inside the list.
  for (;;) {
    // The time is two bytes, low byte first, and is put together bytewise because texts of any
    // length leave entries at odd addresses. Bytes 0x2C 0x01 give frame 300.
    const u16 t = (u16)((u8)s.captions[0] | (u8)s.captions[1] << 8);
    if (t == CAPTION2_END || frame < t) break;
    s.shown = s.captions + 2;
    s.captions = s.shown + strlen(s.shown) + 1;
    ++s.index;
  }
  // An empty text is how the list takes a caption off the screen: it becomes the current one and
  // nothing is printed.
  if (!s.shown || !*s.shown) return;
  // A caption whose first line begins with a space, which is what the converter makes of a leading
  // "@". Language 0 prints only these. Byte 1 is the line's x offset; testing it first keeps the
  // read of byte 2 inside the string.
  const bool marked = s.shown[0] == (char)CAPTION2_LINE && s.shown[1] && s.shown[2] == ' ';
  if (SaveData.language == 0 && !marked) return;
  if (s.shownIndex != s.index) {
    pc_log("movie: caption %d", (int)s.index);
    s.shownIndex = s.index;
  }
  // Lines are counted by the newlines between them. Up to two lines start at 370; beyond that each
  // line moves the start up by 22, so three start at 414 - 66 = 348 and the last line keeps its
  // place.
  s32 lines = 1;
  for (const char *p = s.shown; *p; ++p) lines += *p == '\n';
  char text[CAPTION2_ENTRY_MAX + 96];
  snprintf(text, sizeof text, "%s$ay%d;$xx0,22;%s", movie_caption_style, lines <= 2 ? 370 : 414 - 22 * lines,
           s.shown);
  zglFontPrint(CAPTION_X, CAPTION_Y, PRINT_IN_FRONT, text);
}

// The captions of `name` read into `area` and converted: the list, or null.
const char *captions_load(const char *name, char *area) {
  char lang[3] = {};
  zglGetLanguageCode(lang);
  char path[96];
  const int n = snprintf(path, sizeof path, "movie/%s/%s.txt", lang, name);
  if (n <= 0 || (size_t)n >= sizeof path) return nullptr;
  // The file may fill only half of the room, since the conversion happens in place and can make
  // the text longer, for example where a ruby pair becomes three escapes.
  const s32 size = calls.read(path, area, CAPTION_ROOM / 2);
  if (size <= 0) return nullptr;
  const s32 list = caption_convert(area, (u32)size, CAPTION_ROOM);
  return list > 0 ? area : nullptr;
}

// Only seek_replay makes GameMpeg2Play() start the movie again. A file that cannot be started also
// counts as finished, and reset is returned after GAME_FLAG_TO_TITLE has been set.
enum class End { finished, skipped, reset, seek_skip, seek_replay };

// The pause: END by what was pressed; false when the movie goes on.
bool pause_screen(Screen &s, End *end) {
  calls.pause(&s.player, 1);
  // The START that opened the pause would otherwise be read as the one that closes it.
  gameWork.inputHoldOff = HOLD_PLAY;
  if (soft_reset_held(calls.held())) {
    gameWork.flags |= GAME_FLAG_TO_TITLE;
    *end = End::reset;
    return true;
  }
  calls.sound(SOUND_MOVIE);
  pc_log("movie: paused");
  calls.frame();
  // The movie's picture in both buffers, then the overlay into each: the
  // frames are not cleared while a movie plays.
  zglRenderCopyDisp2Draw();
  for (int i = 0; i < 2; ++i) {
    GamePauseDispEvent(s.event);
    calls.frame();
  }
  for (;;) {
    if (gameWork.inputHoldOff > 0) {
      --gameWork.inputHoldOff;
    } else {
      const u16 pressed = calls.pressed();
      // An event movie cannot be skipped, so TRIANGLE alone does nothing there. With START and
      // TRIANGLE in the same frame the skip wins.
      const bool skip = (pressed & ZGL_PAD_TRIANGLE) && !s.event;
      if (skip || (pressed & ZGL_PAD_START)) {
        // The chord is tested again on the press, so the soft reset works from inside the pause as
        // well as on the way into it.
        if (soft_reset_held(calls.held())) {
          gameWork.flags |= GAME_FLAG_TO_TITLE;
          *end = End::reset;
          return true;
        }
        calls.sound(SOUND_MOVIE);
        if (skip) {
          GameMovieCaptionFadeOut();
          *end = End::skipped;
          return true;
        }
        // Set again for play(), whose own START test would otherwise reopen the pause.
        gameWork.inputHoldOff = HOLD_PLAY;
        calls.pause(&s.player, 0);
        pc_log("movie: resumed");
        return false;
      }
    }
    calls.frame();
  }
}

// One play of the movie from its start: how it ended.
End play(Screen &s, const char *file, char *area) {
  // Loaded anew for each play: stepping through the list moves its pointer, and a replay has to
  // begin at the first caption.
  s.captions = captions_load(file, area);
  s.shown = nullptr;
  s.index = 0;
  // Differs from the first index, 0, so that the frame-0 text is logged when it is first printed.
  s.shownIndex = -1;
  if (s.captions) {
    // The frame-0 text, then the entries.
    s.shown = s.captions;
    s.captions += strlen(s.captions) + 1;
  }
  // The player's work after the captions' room.
  s.player.work = (u32)(uintptr_t)area + CAPTION_ROOM;
  char sfd[NAME_MAX + 8];
  snprintf(sfd, sizeof sfd, "%s.sfd", file);
  if (calls.start(&s.player, sfd) != 0) {
    pc_log("movie: %s is not on the disc", sfd);
    // The start can fail after the handle was made, so it is destroyed here. restore() is not
    // needed, as the render settings have not been changed yet.
    calls.destroy(&s.player);
    return End::finished;
  }
  zglRenderClearSkipOn();
  StudioEntrySkip = 1;
  zglRenderVSyncInterval = MOVIE_INTERVAL;
  gameWork.inputHoldOff = HOLD_PLAY;
  for (;;) {
    const s32 status = calls.update(&s.player);
    if (status < 0) {
      pc_log("movie: seek error: CIRCLE replays, TRIANGLE skips");
      // Done before the message loop, so that the error text is drawn on cleared frames at the
      // field's interval. The player is gone by then; a replay makes a new one.
      restore(s);
      for (;;) {
        const u16 pressed = calls.pressed();
        if (pressed & ZGL_PAD_TRIANGLE) {
          calls.sound(SOUND_MOVIE);
          GameMovieCaptionFadeOut();
          return End::seek_skip;
        }
        if (pressed & ZGL_PAD_CIRCLE) {
          calls.sound(SOUND_MOVIE);
          return End::seek_replay;
        }
        zglFontPrint(96, 200, PRINT_IN_FRONT, "A seek error has occured.\n\n\nCIRCLE button: Replay\nTRIANGLE button: Skip");
        calls.frame();
      }
    }
    if (status > 0) {
      restore(s);
      return End::finished;
    }
    // After the update, because the update draws the movie's picture and the caption has to go
    // over it.
    caption_step(s, s.player.frame);
    // The frame is -1 until the first one arrives. Until then there is no pause, and the hold-off
    // does not count down either, so its 32 frames begin with the picture.
    if (s.player.frame >= 0 && gameWork.inputHoldOff == 0 && (calls.pressed() & ZGL_PAD_START)) {
      End end;
      if (pause_screen(s, &end)) {
        restore(s);
        if (end == End::skipped) gameWork.inputHoldOff = HOLD_SKIPPED;
        return end;
      }
    } else if (s.player.frame >= 0 && gameWork.inputHoldOff > 0) {
      --gameWork.inputHoldOff;
    }
    calls.frame();
  }
}

}  // namespace

// The table is copied, so the caller's need not outlive the call; null puts the real functions
// back.
void movie_calls_for_tests(const MovieCalls *c) { calls = c ? *c : real_calls(); }
bool movie_name_allowed(const char *name) { return movie_name_ok(name); }

extern "C" {

void GameMpeg2Play(const char *name) {
  fadeClear();
  // The size has to be asked for with the same sound setting that goes into player.streaming
  // below. The area holds the caption room first, then the player's work, its transfer chain and,
  // when streaming, the stream work.
  const u32 size = movieRenderBufferSize(SaveData.movieSound != 0) + CAPTION_ROOM;
  const u32 work = calls.work((s32)size);
  if (gameWork.flags & GAME_FLAG_TO_TITLE) return;
  if (!movie_name_ok(name)) {
    pc_log("movie: the name \"%.48s\" would leave the movie folder: not played", name ? name : "(null)");
    calls.release();
    return;
  }
  if (!work) {
    pc_log("movie: %s: no work area: not played", name);
    return;
  }
  pc_log("movie: %s", name);
  Screen s = {};
  // Names beginning with capital "EP" are event movies, which pause_screen() does not let the
  // player skip.
  s.event = name[0] == 'E' && name[1] == 'P';
  s.player.streaming = SaveData.movieSound != 0;
  for (;;) {
    const End end = play(s, name, (char *)(uintptr_t)work);
    if (end != End::seek_replay) break;
  }
  if (!keeps_picture(gameWork.currentSceneId)) fadeStartOut(1);
  calls.frame();
  calls.frame();
  calls.release();
  fadeClear();
  pc_log("movie: %s ends", name);
}

void moviePlayerLibraryInit(void) { mwPlyInitSfdFx(59.94f, 1, 1, 0); }

u32 movieRenderBufferSize(s32 streaming) {
  const u32 round = 63;
  // Rounded up to a multiple of 64: 1000 becomes 1063 & ~63 = 1024. movieRenderBufferAlloc() lays
  // the area out with the same sums, so both have to change together.
  u32 n = ((u32)mwPlyCalcWorkCprmSfd() + round) & ~round;
  n += 16 * 64;  // the frame picture's transfer chain
  if (streaming) n += ((u32)mwPlyCalcWorkStm() + round) & ~round;
  return n;
}

// Without an area the library is given a null work pointer of size 0, and the chain and the result
// are 0. With one, the result is the address behind the chain. The handle may come out null, which
// the caller tests.
u32 movieRenderBufferAlloc(MoviePlayer *player, u32 area, s32 streaming) {
  const u32 round = 63;
  player->volume = 127;
  player->taken = 0;
  player->streaming = streaming != 0;
  const u32 work = ((u32)mwPlyCalcWorkCprmSfd() + round) & ~round;
  player->handle = mwPlyCreateSofdec(nullptr, area ? (void *)(uintptr_t)area : nullptr, area ? (s32)work : 0);
  player->chain = area ? area + work : 0;
  return area ? area + work + 16 * 64 : 0;
}

s32 moviePlayerStartFile(MoviePlayer *player, const char *name) {
  if (!player->handle) movieRenderBufferAlloc(player, player->work, player->streaming);
  if (!player->handle) return -1;
  char path[NAME_MAX + 16];
  const int n = snprintf(path, sizeof path, "movie\\%s", name);
  if (n <= 0 || (size_t)n >= sizeof path) return -1;
  // Scripts may write either slash; the disc lookup is given backslashes only.
  for (char *p = path; *p; ++p)
    if (*p == '/') *p = '\\';
  ZglCdFilePos pos;
  if (zglCdGetFileData(path, &pos) != 0) return -1;
  // The player is started by place on the disc and not by name: first sector and length in
  // sectors, both in hex. With 2048-byte sectors, 5000 bytes round up to 3, so a file at sector
  // 0x1234 gives "00001234.00000003".
  char key[24];
  snprintf(key, sizeof key, "%08x.%08x", (unsigned)pos.file.lsn,
           (unsigned)((pos.file.size + ZGL_CD_SECTOR_BYTES - 1) / ZGL_CD_SECTOR_BYTES));
  player->volume = 127;
  player->handle->methods->start_file(player->handle, key);
  // No frame yet; play() holds back the pause until this turns 0 or more.
  player->frame = -1;
  return 0;
}

s32 moviePlayerUpdate(MoviePlayer *player) {
  if (!player->handle) return 1;
  const s32 state = player->handle->methods->get_status(player->handle);
  MwPlyFrame f;
  mwPlyGetCurFrm(player->handle, &f);
  // When no new frame is ready the last number stays, so the captions do not fall back.
  if (f.frame >= 0) player->frame = f.frame;
  // The frame's picture into this frame's buffer: what is printed later in
  // the frame (the captions, the pause) goes over it.
  if (f.picture) {
    DrawImage((const void *)(uintptr_t)f.picture);
    player->taken = 1;
  }
  if (state == SOFDEC_BAD_KEY) return -1;
  // Any state other than playing ends the movie with 1; only the bad key state is reported as a
  // seek error, -1.
  return state == SOFDEC_PLAYING ? 0 : 1;
}

void moviePlayerPause(MoviePlayer *player, s32 on) {
  if (player->handle) player->handle->methods->pause(player->handle, on);
}

void moviePlayerDestroy(MoviePlayer *player) {
  if (!player->handle) return;
  // Stopped before it is destroyed, then cleared: a second call does nothing, and the next start
  // makes a new handle.
  player->handle->methods->stop(player->handle);
  player->handle->methods->destroy(player->handle);
  player->handle = nullptr;
}

void GameMovieCaptionFadeOut(void) { fadeStartOut(1); }
}

// The picture screens of the game flow: the game end and the intermission
// with their offers to save, the game-over choice over its picture, and the
// pause screen (its title over a dark backdrop, and the hints).
#include "game2/field/screens.h"

#include <cstdio>
#include <cstring>

#include "common/engine/font_core.h"
#include "common/engine/pad_core.h"
#include "common/formats/jpeg.h"
#include "common/menu/mod_record.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "game2/field/resource.h"
#include "game2/field/title.h"
#include "game2/field/uwamono.h"
#include "game2/menu/file.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/fade.h"
#include "platform/console/log.h"

namespace {

// Both screen texts and hints use this depth, so later prints lie over earlier ones.
constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002;
constexpr s32 FADE_STEP = 4, CHOICE_X = 232, MARKER_X = 216, CHOICE_Y = 300, CHOICE_DY = 20;
constexpr s32 END_FRAMES = 33;
constexpr s32 GAME_END_SCENE = 7057;

const char *const choice_labels[] = {"Retry Battle", "Open Menu", "Load Save", "Return to Title"};
const char title_style[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";

// The pause's texts, white, each centred on the screen.
const char pause_style[] = "$init;$bg2;$shadow+1,+3,000000;$han1;$prop1;$colffffff;";
constexpr s32 PAUSE_TITLE_Y = 200, PAUSE_SKIP_Y = 256, PAUSE_CANCEL_Y = 288, SCREEN_W = 512;
// How much the backdrop darkens what lies under it (128: black).
constexpr u32 PAUSE_BACKDROP = 80;
// Sixteenths of a pixel, the GS's own unit: (0x9000 - 0x7000) / 16 = 512 across and (0x8E00 -
// 0x7200) / 16 = 448 down, centred on 0x8000.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;

void print_centred(s32 y, const char *text) {
  char line[160];
  snprintf(line, sizeof line, "%s%s", pause_style, text);
  zglFontPrint((SCREEN_W - zglFontGetStringWidth(line)) / 2, y, PRINT_IN_FRONT, line);
}

u16 real_pressed() { return PadData[0].pressed; }
u16 real_repeated() { return PadData[0].repeat; }
void real_music(const char *name) { seBgmPlay(1, name, name ? GAME_OVER_MUSIC_BYTES : 0); }
GameOverCalls real_calls() {
  return {zglSleep, real_pressed, real_repeated, seVoiceStartDefault, real_music, MenuFileMain};
}
GameOverCalls calls = real_calls();

// The screens' pictures in the title data folder.
char end_name[] = "dovrin\\end.jpg", game_over_name[] = "dovrin\\gameov1.jpg", intermission_name[] = "dovrin\\im.bin";
constexpr u32 END_PICTURE = 0x1000000, PICTURE_W = 512, PICTURE_H = 448;
// The file is read above the decoded picture: at 4 bytes a pixel, 512 * 448 comes to exactly
// 0xE0000, so decoding from the area's start does not run over the file. Both together take
// 0x1E0000 bytes.
constexpr u32 PICTURE_FILE_OFFSET = 0xE0000, PICTURE_FILE_MAX = 0x100000;
constexpr u32 SOUND_NO = 0x1000008;
constexpr s32 PICTURE_FADE_STEP = 2, END_HOLD_FRAMES = 120, INTERMISSION_HOLD_FRAMES = 5, LEAVE_FRAMES = 64;

// The question screens' texts, in the disc prompt's font style.
const char ask_save_clear[] = "Save Zorvanel Phasel II clear data?\n\nCIRCLE button: Yes\nCROSS button: No";
const char ask_end_unsaved[] = "Ending without saving.\n\nIs this okay?\n\nCIRCLE button: Yes\nCROSS button: No";
const char ask_save[] = "Save game data?\n\nCIRCLE button: Yes\nCROSS button: No";
const char ask_go_on_unsaved[] = "Continuing without saving.\n\nIs this okay?\n\nCIRCLE button: Yes\nCROSS button: No";

void ask_print(const char *text) {
  char line[200];
  snprintf(line, sizeof line, "\x0B\x0D\x03\x19\x03%s", text);
  zglFontPrint(32, 64, PRINT_IN_FRONT, line);
}

// The JPEG of `length` bytes at `from` decoded into `area`; false (logged)
// when it is no picture.
bool decode_picture(const u8 *from, u32 length, u32 area, const char *name) {
  sJpegInfo info = {};
  info.src = from;
  info.dst = (u8 *)(uintptr_t)area;
  info.result = length;
  info.width = PICTURE_W;
  info.height = PICTURE_H;
  if (zglJpegDecode(&info) == 0) return true;
  pc_log("screens: %s is no picture it can show", name);
  return false;
}

// The picture's fade in from black by `step` a frame, then `hold` frames.
void fade_in(const void *picture, s32 hold) {
  // Levels 128, 126 ... 2 make 64 frames, the first fully black. A null `picture` keeps the same
  // timing.
  for (s32 level = 128; level > 0; level -= PICTURE_FADE_STEP) {
    DrawImage(picture);
    DrawBack(level);
    calls.frame();
  }
  for (s32 f = 0; f < hold; ++f) {
    DrawImage(picture);
    calls.frame();
  }
}

// The question and its confirmation: true for CIRCLE on the first, false
// once the second was answered CIRCLE (CROSS there asks the first again).
bool ask_twice(const void *picture, const char *first, const char *second) {
  // `told` turns true after the first round, so coming back from the second question logs nothing.
  // CIRCLE wins when both buttons are pressed.
  for (bool told = false;; told = true) {
    if (!told) pc_log("screens: asking \"%.*s\"", (int)strcspn(first, "\n"), first);
    DrawImage(picture);
    ask_print(first);
    const u16 p = calls.pressed();
    if (p & ZGL_PAD_CIRCLE) {
      calls.sound(SOUND_CONFIRM);
      return true;
    }
    if (p & ZGL_PAD_CROSS) {
      calls.sound(SOUND_NO);
      // Lets a frame pass before the second question reads the pad. Without it the same CROSS
      // would still count as pressed and answer that question at once. On the way back, the frame
      // at the foot of the outer loop does this.
      calls.frame();
      for (;;) {
        DrawImage(picture);
        ask_print(second);
        const u16 q = calls.pressed();
        if (q & ZGL_PAD_CIRCLE) {
          calls.sound(SOUND_CONFIRM);
          return false;
        }
        if (q & ZGL_PAD_CROSS) {
          calls.sound(SOUND_NO);
          break;
        }
        calls.frame();
      }
    }
    calls.frame();
  }
}

}  // namespace

void game_over_calls_for_tests(const GameOverCalls *c) { calls = c ? *c : real_calls(); }

// UP wins over DOWN when both are set. With `lowest` 2, UP on 2 wraps to 3 and DOWN on 3 wraps to
// 2; with neither, the cursor is unchanged.
s32 game_over_cursor_step(s32 cursor, s32 lowest, u16 repeated) {
  if (repeated & ZGL_PAD_UP) return cursor <= lowest ? GAME_OVER_TITLE : cursor - 1;
  if (repeated & ZGL_PAD_DOWN) return cursor >= GAME_OVER_TITLE ? lowest : cursor + 1;
  return cursor;
}

extern "C" {
void DrawShadow(FontDrawState *font, u32) {
  // In the font's own stream, under the texts queued after it; the font's
  // blending back for them.
  // At depth 0, whatever lies under it: the texts after it pass the font's
  // depth test over it.
  u128 *q = zglFontAllocGifPacket(font, 8);
  if (!q) return;
  q[0] = zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS);
  // Blends as (source - screen) * 80 / 128 + screen. The source is black, so a screen value of 200
  // becomes 200 - 125 = 75. The factor is fixed in this register, so RGBAQ's alpha does not
  // matter.
  q[1] = zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, PAUSE_BACKDROP));
  q[2] = zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
  q[3] = zgs::ad(zgs::RGBAQ, 0x80000000u);
  q[4] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0, SCREEN_Y0, 0));
  q[5] = zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X1, SCREEN_Y1, 0));
  q[6] = zgs::ad(zgs::TEST_1, font_test_for(font->backgroundMode));
  // The fixed alpha belongs in bits 32 and up of the GS register, hence the shift. Left out, the
  // sprite's blending would apply to the text that follows in this stream.
  q[7] = zgs::ad(zgs::ALPHA_1, (u64)font->alphaRegister | (u64)font->fixedAlpha << 32);
}

void GamePauseDispBG(void) { DrawBack((s32)PAUSE_BACKDROP); }

void pauseDrawTitle(s32 show) {
  if (!show) return;
  zglFontPrintExtFunc(PRINT_IN_FRONT, DrawShadow, 0);
  print_centred(PAUSE_TITLE_Y, "Pause");
}

// Here the backdrop comes from DrawBack and not from the font's stream, so the title is printed
// after it and flushed before the hook returns.
void pauseDrawTitleHook(ZglPacket *) {
  GamePauseDispBG();
  print_centred(PAUSE_TITLE_Y, "Pause");
  zglFontFlush();
  pauseDrawHook = nullptr;  // once: the next paused frame sets it again
}

void pauseDrawHints(s32 movie) {
  if (!movie) print_centred(PAUSE_SKIP_Y, "TRIANGLE button: Skip and proceed");
  print_centred(PAUSE_CANCEL_Y, "START button: Cancel Pause");
}

// Draws nothing itself: the call with 0 returns at once, and the title appears when the armed hook
// is run.
void pauseStart(void) {
  pauseDrawHook = pauseDrawTitleHook;
  pauseDrawTitle(0);
}

void pauseDrawScreen(void) {
  pauseDrawTitle(1);
  pauseDrawHints(0);
}

void GamePauseDispEvent(s32 movie) {
  pauseDrawTitle(1);
  pauseDrawHints(movie);
}

s32 gameOverLoadFile(const char *path, u32 area) {
  char name[64];
  snprintf(name, sizeof name, "%s", path);
  const s32 size = zglCdGetFileSize(name);
  // The limit is the room kept for the file. That `area` has 0x1E0000 bytes free is the caller's
  // to ensure.
  if (size <= 0 || (u32)size > PICTURE_FILE_MAX) {
    pc_log("screens: %s is %s: no picture", name, size <= 0 ? "not on the disc" : "over 1 MiB");
    return 0;
  }
  u8 *const file = (u8 *)(uintptr_t)(area + PICTURE_FILE_OFFSET);
  if (zglCdReadFile(name, file, 0, ZGL_CD_SILENT_CALLBACK) < 0) return 0;
  return decode_picture(file, (u32)size, area, name) ? 1 : 0;
}

// Opens the save screen itself, as its last step. The result is dropped, so callers go on the same
// way whether or not a save was made.
void GameSceneReset(const void *picture) {
  zglRenderClearDepth();
  fadeReset();
  fadeClear();
  zglRenderGlobalFadeInit();
  ZorvActorPoolInitDefault();
  uwamonoResetRecords(-1, 1);
  redraw_frame(picture);
  calls.save(0);
}

void GameEnd(void) {
  gameWork.mapResourceId = 10;
  GameCopyFrame();
  const void *picture = gameOverLoadFile(end_name, END_PICTURE) ? (const void *)(uintptr_t)END_PICTURE : nullptr;
  pc_log("screens: game end");
  calls.frame();
  fade_in(picture, END_HOLD_FRAMES);
  if (ask_twice(picture, ask_save_clear, ask_end_unsaved)) {
    GameSceneReset(picture);
    GameCopyFrame();
    calls.frame();
    return;
  }
  DrawImage(picture);
  // Steps of 4 from 4: black at 128 on the 32nd frame, 252 on the 63rd, and the 64th is held at
  // 255.
  for (s32 f = 0, alpha = 4; f < LEAVE_FRAMES; ++f, alpha = alpha + 4 > 255 ? 255 : alpha + 4) {
    DrawImage(picture);
    DrawBack(alpha);
    calls.frame();
  }
  GameCopyFrame();
  calls.frame();
}

void Intermission(s32 index) {
  if (gameWork.resume == 1) {
    pc_log("screens: intermission %d skipped: the game was just loaded", (int)index);
    return;
  }
  gameWork.mapResourceId = index + 1;
  GameCopyFrame();
  s32 room = 0;
  const u32 area = GameResourceGetFreeAddr(&room);
  const u32 file_at = area + PICTURE_FILE_MAX;
  const void *picture = nullptr;
  const s32 size = zglCdGetFileSize(intermission_name);
  // Filled only after a good read. `at` and `length` then describe bytes inside the file at
  // file_at, so that memory must stay untouched until the decode is done.
  TitleBlocks t;
  const u8 *at = nullptr;
  u32 length = 0;
  // Picture and file get 1 MiB each here, so 2 MiB must be free. On a failure `picture` stays null
  // and the questions are still asked.
  if (size <= 0 || (u32)size > PICTURE_FILE_MAX || room < (s32)(2 * PICTURE_FILE_MAX)) {
    pc_log("screens: %s: no picture (%d bytes, %d free)", intermission_name, (int)size, (int)room);
  } else if (zglCdReadFile(intermission_name, (void *)(uintptr_t)file_at, 0, ZGL_CD_SILENT_CALLBACK) >= 0 &&
             title_blocks_open((const u8 *)(uintptr_t)file_at, (u32)size, intermission_name, &t)) {
    if (index < 0 || !title_block(t, (u32)index, &at, &length))
      pc_log("screens: %s has no picture %d", intermission_name, (int)index);
    else if (decode_picture(at, length, area, intermission_name))
      picture = (const void *)(uintptr_t)area;
  }
  pc_log("screens: intermission %d", (int)index);
  calls.frame();
  fade_in(picture, INTERMISSION_HOLD_FRAMES);
  if (ask_twice(picture, ask_save, ask_go_on_unsaved)) {
    // The save resumes in the scene that comes next.
    gameWork.currentSceneId = gameWork.nextSceneId;
    // This opens the save screen, so currentSceneId has to be changed before it.
    GameSceneReset(picture);
    GameCopyFrame();
    calls.frame();
    return;
  }
  DrawImage(picture);
  GameCopyFrame();
  calls.frame();
}

s32 GameOverChoice(s32 from_battle) {
  const s32 lowest = from_battle ? GAME_OVER_RETRY : GAME_OVER_LOAD;
  zglRenderClearDepth();
  GameCopyFrame();
  calls.music("203_game_over");
  s32 room = 0;
  const u32 area = GameResourceGetFreeAddr(&room);
  // Asks for the same 0x1E0000 bytes gameOverLoadFile uses; with less, the choice runs without its
  // picture.
  const void *picture = room >= (s32)(PICTURE_FILE_OFFSET + PICTURE_FILE_MAX) && gameOverLoadFile(game_over_name, area)
                            ? (const void *)(uintptr_t)area
                            : nullptr;
  calls.frame();
  s32 cursor = lowest, fade = 128;
  pc_log("screens: game over, cursor %d", (int)cursor);
  for (;;) {
    DrawImage(picture);
    if (fade > 0) {
      DrawBack(fade);
      fade -= FADE_STEP;
    } else {
      // Input is read only in this branch, so the fade's 32 frames (128 down to 4) neither move
      // the cursor nor choose.
      const s32 to = game_over_cursor_step(cursor, lowest, calls.repeated());
      if (to != cursor) calls.sound(SOUND_CURSOR);
      cursor = to;
      for (s32 row = lowest; row <= GAME_OVER_TITLE; ++row) {
        char line[160];
        snprintf(line, sizeof line, "%s%s", title_style, choice_labels[row]);
        // Placed by row number, not by rows shown: Load Save is at 300 + 20 * 2 = 340 in both
        // forms of the list.
        const s32 y = CHOICE_Y + CHOICE_DY * row;
        zglFontPrint(CHOICE_X, y, PRINT_IN_FRONT, line);
        if (row == cursor) zglFontPrint(MARKER_X, y, PRINT_IN_FRONT, "$init;$bg2;$zoom13;$han1;>");
      }
      if (calls.pressed() & (ZGL_PAD_START | ZGL_PAD_CIRCLE)) break;
    }
    calls.frame();
  }
  calls.sound(SOUND_CONFIRM);
  seVolumeSet(0, 2);
  // 4, 12 ... 252 over 32 frames, then 255 on the 33rd instead of 260.
  for (s32 f = 0, alpha = 4; f < END_FRAMES; ++f, alpha = alpha + 8 > 255 ? 255 : alpha + 8) {
    DrawImage(picture);
    DrawBack(alpha);
    calls.frame();
  }
  calls.music(nullptr);
  seVolumeSet(-1, 0);
  GameCopyFrame();
  calls.frame();
  calls.frame();
  pc_log("screens: game over: chose %d", (int)cursor);
  return cursor;
}

void GameOver(void) {
  // A return to the title already asked for skips the end screens. Further down, choosing Return
  // to Title makes no request; only Load does.
  if (gameWork.flags & GAME_FLAG_TO_TITLE) return;
  if (gameWork.currentSceneId == GAME_END_SCENE) {
    GameEnd();
    return;
  }
  if (GameOverChoice(0) == GAME_OVER_LOAD) zmodRequestAction(ZMOD_ACTION_LOAD);
}
}

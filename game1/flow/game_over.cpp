/*
 * Runs full-screen still pictures, each as a loop that holds its caller until a button, the end of
 * a fade or the end of the music lets it go. A screen decodes a JPEG into console memory and then
 * uploads it again frame by frame, since the drawing goes to whichever frame buffer comes next.
 * Within such a frame the order is fixed: sleep, then the picture, then the black fade or the text
 * on top of it. The decoded pixels must therefore stay in place until the screen's last draw.
 */
#include "game1/flow/game_over.h"

#include <cstdio>
#include <cstring>

#include "common/formats/jpeg.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/engine/studio.h"
#include "game1/field/copyframe.h"
#include "game1/field/field_frame.h"
#include "game1/menu/file.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

using namespace zgs;

// The screen in GS 12.4 coordinates.
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200, SCREEN_X1 = 0x9000, SCREEN_Y1 = 0x8E00;
constexpr u32 IMAGE_W = 512, IMAGE_H = 448, IMAGE_BYTES = IMAGE_W * IMAGE_H * 4;
// Half a picture is 0x7000 quadwords, which fits the 15-bit loop count of a GIF tag; the whole
// picture's 0xE000 would not.
constexpr u32 HALF_BYTES = 0x70000, HALF_ROWS = IMAGE_H / 2;
constexpr u32 ARENA_END = 0x2000000;
// The decoded image takes 0xE0000 bytes, so the file starts exactly where the image ends:
// 0x1000000 + 0xE0000 = 0x10E0000. A larger picture would overwrite its own source while decoding.
constexpr u32 GAMEOVER_FILE_AT = 0x10E0000, GAMEOVER_IMAGE_AT = 0x1000000;
// Must exceed IMAGE_BYTES (0xE0000), as the file is read this far above the image it is decoded
// into.
constexpr u32 FILE_GAP = 0x100000;
constexpr char GAMEOVER_PICTURE[] = "data\\oskavi\\gameov.jpg";
constexpr char GAMEOVER_MUSIC[] = "data\\oskavi\\gameover.vds";
constexpr char END_PICTURE[] = "data\\oskavi\\end.jpg";
constexpr s32 MUSIC_PITCH = 3763, MUSIC_VOLUME = 127;
constexpr s32 SCENE_GAME_END = 9998;
constexpr s32 SOUND_ACCEPT = 1, SOUND_CURSOR = 3, SOUND_REFUSED = 5;
constexpr s32 AFTER_MUSIC = 120;
constexpr u32 FRONT = 0xFFFFFF;
constexpr s32 CHOICES = 4, CHOICE_X = 236, CURSOR_X = 220, CHOICE_Y = 292, CHOICE_STEP = 22;
// The row index is what GameOverChoice returns, so reordering these texts changes what each answer
// does.
const char *const CHOICE_TEXT[CHOICES] = {"Retry Battle", "Open Menu", "Load Save", "Return to Title Screen"};
#define YES_NO                                                                             \
  "\n\n\x0c\x80  \xa1\xfb\x0c\x80\x80\x80 Button: Yes\n\x0c  \x80\xa1\xdf\x0c\x80\x80\x80 " \
  "Button: No"
constexpr char ASK_SAVE[] = "\x0c\x80\x80\x80Would you like to save?" YES_NO;
constexpr char ASK_CLEAR[] = "\x0c\x80\x80\x80Save clear data?" YES_NO;
// The literal is split because A is a hexadecimal digit: joined, it would be taken into the \x80
// escape before it.
constexpr char ASK_EXIT[] = "\x0c\x80\x80\x80" "Are you sure you want to exit without saving?" YES_NO;

struct GameOverState {
  // Zero is a real answer (retry), so the unset value has to be negative.
  s32 choice_for_tests = -1;
};
GameOverState go;

sGameLoopState &G() { return GameLoopState; }
u16 pressed() { return PadData[0].word1.pressed; }
u16 repeat() { return PadData[0].word1.repeat; }
void sound(s32 id) { zglSoundEffectNormalID(id, 0); }
void sleep() { game_frame_sleep(); }

// Reads and decodes a 512 x 448 picture into `image`; black when it is
// missing or cannot be decoded. The file's read stops at the arena's end.
void load_picture(const char *name, u32 image_at, u32 file_at) {
  u32 *image = (u32 *)(uintptr_t)image_at;
  // Cleared before anything can fail, so each early return below leaves a black picture that can
  // still be drawn.
  memset(image, 0, IMAGE_BYTES);
  char path[ZGL_CD_NAME_MAX];
  snprintf(path, sizeof path, "%s", name);
  const s32 size = zglCdGetFileSize(path);
  // file_at is tested against ARENA_END first, so the unsigned subtraction cannot wrap. For the
  // game-over picture the limit is 0x2000000 - 0x10E0000 = 0xF20000 bytes.
  if (size <= 0 || file_at >= ARENA_END || (u32)size > ARENA_END - file_at) {
    pc_log("field: %s %s: the screen shows black", name, size <= 0 ? "is not on the disc" : "does not fit");
    return;
  }
  if (zglCdReadFile(path, (void *)(uintptr_t)file_at, 0, zgl_cd_selector(1)) < 0) return;
  sJpegInfo info{};
  info.src = (const u8 *)(uintptr_t)file_at;
  info.dst = (u8 *)image;
  // The field carries the file's length in to the decoder.
  info.result = (u32)size;
  info.width = IMAGE_W;
  info.height = IMAGE_H;
  if (zglJpegDecode(&info) != 0) {
    pc_log("field: %s cannot be decoded: the screen shows black", name);
    // Wipes whatever rows a failed decode may already have written.
    memset(image, 0, IMAGE_BYTES);
  }
}

// The black cover goes from 128 (opaque) down to 2 in 64 frames, then the bare picture is drawn
// for `hold` more.
void fade_in(const u32 *image, s32 hold) {
  for (s32 n = 128; n > 0; n -= 2) {
    sleep();
    DrawImage(image);
    DrawBack(n);
  }
  for (s32 i = 0; i < hold; ++i) {
    sleep();
    DrawImage(image);
  }
}

// Alpha from `from` by `step` (capped at 255) over `frames`, the stream's
// volume lowered with it when `music`.
void fade_out(const u32 *image, s32 frames, s32 from, s32 step, bool music) {
  // With 4 and 4 over 64 frames the last value is 4 + 63 * 4 = 256, capped to 255. The stream's
  // volume runs from (255 - 4) / 2 = 125 down to 0. The picture is already black at alpha 128,
  // while the volume is still 63.
  s32 a = from;
  for (s32 i = 0; i < frames; ++i, a += step) {
    const s32 alpha = a > 255 ? 255 : a;
    if (music) {
      TsdSetVagStreamVolume(-1, (255 - alpha) / 2, 0);
      zglSoundStreamMain();
    }
    sleep();
    DrawImage(image);
    DrawBack(alpha);
  }
}

void start_music() { zglSoundStreamOpenVagStereoParam(0, GAMEOVER_MUSIC, MUSIC_PITCH, MUSIC_VOLUME); }

// One frame of a question over the picture: 1 CIRCLE, -1 CROSS, 0 none.
s32 ask(const u32 *image, const char *text) {
  // Sleeping before the pad is read keeps the press that answered one question from also answering
  // the next. CIRCLE wins when both buttons are pressed.
  sleep();
  DrawImage(image);
  zglFontPrint(32, 32, FRONT, text);
  if (pressed() & ZGL_PAD_CIRCLE) return 1;
  if (pressed() & ZGL_PAD_CROSS) return -1;
  return 0;
}

void save_screen(const u32 *image) {
  // Puts the picture without the question's text into both buffers before the file menu opens.
  redraw_frame(image);
  zglStudioMainCameraInit();
  MenuFileMain(0);
}

void game_end() {
  G().mapNo = 10;
  copyframe();
  load_picture(END_PICTURE, GAMEOVER_IMAGE_AT, GAMEOVER_FILE_AT);
  const u32 *image = (const u32 *)(uintptr_t)GAMEOVER_IMAGE_AT;
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  fade_in(image, 120);
  // CROSS on the save question leads to the exit question, and CROSS there leads back to the save
  // question. The loop ends by opening the save screen, which returns without a fade, or by
  // confirming the exit.
  for (;;) {
    s32 a = 0;
    while (!(a = ask(image, ASK_CLEAR))) {
    }
    if (a > 0) {
      save_screen(image);
      copyframe();
      sleep();
      return;
    }
    sound(SOUND_REFUSED);
    while (!(a = ask(image, ASK_EXIT))) {
    }
    if (a > 0) break;
    sound(SOUND_REFUSED);
  }
  sound(SOUND_ACCEPT);
  redraw_frame(image);
  fade_out(image, 64, 4, 4, false);
  copyframe();
}

}  // namespace

void game_over_choice_for_tests(s32 choice) { go.choice_for_tests = choice; }

extern "C" {

void DrawImage(const u32 *image) {
  ZglPacket *p = zglPacketGetCurrent();
  if (!image) return;
  for (u32 half = 0; half < 2; ++half) {
    // Without room in the packet the draw stops here, so a nearly full packet may get only the
    // upper half.
    if (!zgl_packet_fits(p, 256)) return;
    sceVif1PkRefLoadImage(&p->pk, (u32)sRender.disp_next * PAGE_BLOCKS, PSMCT32, IMAGE_W / 64,
                          (const u8 *)image + half * HALF_BYTES, HALF_BYTES / 16, 0, half * HALF_ROWS, IMAGE_W,
                          HALF_ROWS);
  }
  // The upload changed GS memory behind the texture cache, so the cache is flushed before later
  // draws sample from it.
  const u128 flush[2] = {ad_tag(1), ad(TEXFLUSH, 0)};
  zglPrimAddGifTagDirect(p, flush, 2);
}

void DrawBack(s32 a) {
  // The blend is (black - screen) * fix / 128 + screen: 0 leaves the picture as it is, 64 halves
  // it and 128 makes it black.
  const u32 fix = a < 0 ? 0 : (u32)a > 255 ? 255 : (u32)a;
  const u128 q[7] = {
      ad_tag(6),
      ad(ALPHA_1, alpha(0, 1, 2, 1, fix)),
      ad(TEST_1, TEST_ZTE | TEST_ZTST_ALWAYS),
      ad(PRIM, PRIM_SPRITE | PRIM_ABE),
      ad(RGBAQ, 0),
      ad(XYZ2, xyz2(SCREEN_X0, SCREEN_Y0, 0)),
      ad(XYZ2, xyz2(SCREEN_X1, SCREEN_Y1, 0)),
  };
  zglPrimAddGifTagDirect(zglPacketGetCurrent(), q, 7);
  // The cover is drawn at depth 0 with the depth test set to pass always; later drawing needs the
  // usual test back.
  const u128 back[2] = {ad_tag(1), ad(TEST_1, TEST_DEPTH_GEQUAL)};
  zglPrimAddGifTagDirect(zglPacketGetCurrent(), back, 2);
}

void redraw_frame(const u32 *image) {
  sleep();
  DrawImage(image);
  sleep();
  DrawImage(image);
  sleep();
}

void GameOver(void) {
  if (G().sceneId == SCENE_GAME_END) return game_end();
  copyframe();
  load_picture(GAMEOVER_PICTURE, GAMEOVER_IMAGE_AT, GAMEOVER_FILE_AT);
  const u32 *image = (const u32 *)(uintptr_t)GAMEOVER_IMAGE_AT;
  start_music();
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  fade_in(image, 0);
  if (field_log_on()) pc_log("field: the game-over screen is shown");
  // Counts consecutive frames in which the stream reports a negative state. A single frame with a
  // state of 0 or more starts the count again, so only 120 quiet frames in a row end the screen.
  for (s32 quiet = 0; quiet < AFTER_MUSIC;) {
    quiet = zglSoundStreamMain() >= 0 ? 0 : quiet + 1;
    sleep();
    DrawImage(image);
    if (pressed() & (ZGL_PAD_START | ZGL_PAD_CIRCLE)) break;
  }
  sleep();
  fade_out(image, 64, 4, 4, true);
  zglSoundStreamStop(0);
  copyframe();
  sleep();
}

s32 GameOverChoice(void) {
  if (go.choice_for_tests >= 0) return go.choice_for_tests;
  copyframe();
  // Uses the address the resource code reports as free, unlike GameOver, which writes to a fixed
  // one.
  const u32 image_at = GameResourceGetFreeAddr();
  load_picture(GAMEOVER_PICTURE, image_at, image_at + FILE_GAP);
  const u32 *image = (const u32 *)(uintptr_t)image_at;
  start_music();
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  s32 choice = 0;
  // The count keeps falling below 0 once the fade is over, so the log line at exactly 0 appears
  // once. Input is ignored for the first 64 frames, while n is above 0.
  for (s32 n = 128;; n -= 2) {
    sleep();
    DrawImage(image);
    if (n > 0) {
      DrawBack(n);
    } else {
      if (n == 0) pc_log("field: the lost battle's choice is shown");
      if (repeat() & ZGL_PAD_UP) {
        sound(SOUND_CURSOR);
        // Adding CHOICES keeps the remainder from going negative: up from row 0 gives (0 + 4 - 1)
        // % 4 = 3, the last row.
        choice = (choice + CHOICES - 1) % CHOICES;
      }
      if (repeat() & ZGL_PAD_DOWN) {
        sound(SOUND_CURSOR);
        choice = (choice + 1) % CHOICES;
      }
      if (repeat() & (ZGL_PAD_UP | ZGL_PAD_DOWN)) pc_log("field: the lost battle's choice on row %d", choice);
      for (s32 row = 0; row < CHOICES; ++row)
        zglFontPrint(CHOICE_X, CHOICE_Y + CHOICE_STEP * row, FRONT, CHOICE_TEXT[row]);
      zglFontPrint(CURSOR_X, CHOICE_Y + CHOICE_STEP * choice, FRONT, ">");
      if (pressed() & (ZGL_PAD_START | ZGL_PAD_CIRCLE)) break;
    }
    zglSoundStreamMain();
    zglFontFlush();
  }
  sound(SOUND_ACCEPT);
  // 33 steps of 8 reach 4 + 32 * 8 = 260, capped to 255: the same range as GameOver's fade in
  // about half the frames.
  fade_out(image, 33, 4, 8, true);
  zglSoundStreamStop(0);
  copyframe();
  sleep();
  return choice;
}

void Intermission(s32 number) {
  field_note_call("Intermission(%d)", number);
  // A resumed game skips the whole screen, and mapNo keeps its value.
  if (G().resume == 1) return;
  G().mapNo = (s16)(number + 1);
  copyframe();
  char name[32];
  // The double remainder yields 0 to 99 for negative numbers too: 3 gives im03.jpg, 103 also gives
  // im03.jpg, and -1 gives im99.jpg.
  snprintf(name, sizeof name, "data\\oskavi\\im%02d.jpg", ((number % 100) + 100) % 100);
  const u32 image_at = GameResourceGetFreeAddr();
  load_picture(name, image_at, image_at + FILE_GAP);
  const u32 *image = (const u32 *)(uintptr_t)image_at;
  zglRenderDrawFlipPk(zglPacketGetCurrent());
  fade_in(image, 5);
  s32 a = 0;
  while (!(a = ask(image, ASK_SAVE))) {
  }
  if (a > 0) {
    save_screen(image);
  } else {
    sound(SOUND_REFUSED);
    redraw_frame(image);
  }
  // Comes after the last draw, because the picture lies in the resource code's free memory.
  GameResourceReset(0);
  copyframe();
  sleep();
}

}

// The disc change prompt (the wanted disc asked for, the tray watched) and
// the synopsis screen: the picture of the story so far and its two text
// panels of "synopsis.bin".
#include "game2/field/disc_synopsis.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/engine/pad_core.h"
#include "common/formats/jpeg.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/movie.h"
#include "game2/field/resource.h"
#include "game2/field/title.h"
#include "game2/menu/save_data.h"
#include "game2/render/fade.h"
#include "platform/console/disc.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr s32 NEW_GAME_SCENE = 7001, NO_SYNOPSIS_SCENE = 10;
// The buffers lie end to end: the decoded picture from 0x1C00000, its file from 0x1D00000 and
// synopsis.bin from 0x1E00000 up to 0x2000000. The size limits keep a large file from running into
// what follows it, so an address and its limit must change together.
constexpr u32 SYNOPSIS_FILE = 0x1E00000, SYNOPSIS_FILE_MAX = 0x200000;
constexpr u32 PICTURE_FILE = 0x1D00000, PICTURE_FILE_MAX = 0x100000, PICTURE = 0x1C00000;
// A panel is 512 * 64 * 4 = 131072 bytes, which is 16 GS pages of 8192 bytes or 8192 quadwords.
constexpr u32 PANEL_HEAD = 80, PANEL_W = 512, PANEL_H = 64, PANEL_BYTES = PANEL_W * PANEL_H * 4;
constexpr u32 SOUND_PAGE = 0x1000006, SOUND_CONFIRM = 0x1000002;
constexpr s32 CROSSFADE_STEP = 4;

// Story progress thresholds.
const u8 progress_thresholds[] = {9, 13, 21, 23, 30, 37, 43, 51, 59, 66, 68, 76, 78, 81, 88, 91, 96, 102, 112, 122, 255};

// A JPEG file of at most `file_max` bytes read to `file` and decoded, 512 x
// 448, into `picture`: whether it was.
bool load_jpeg(char *path, u32 file, u32 file_max, u32 picture) {
  // The size is tested for zero and below before the unsigned comparison, where a negative value
  // would look huge.
  const s32 n = zglCdGetFileSize(path);
  if (n <= 0 || (u32)n > file_max || zglCdReadFile(path, (void *)(uintptr_t)file, 0, ZGL_CD_SILENT_CALLBACK) < 0)
    return false;
  sJpegInfo info = {};
  info.src = (const u8 *)(uintptr_t)file;
  info.dst = (u8 *)(uintptr_t)picture;
  // `result` takes the length of the file in before the decoding.
  info.result = (u32)n;
  info.width = 512;
  info.height = 448;
  return zglJpegDecode(&info) == 0;
}

// The first value is an offset from the chosen area, not an address like PICTURE_FILE: the picture
// is decoded at the area's start from a file read 1 MiB further on.
constexpr u32 DISC_PICTURE_FILE = 0x100000, DISC_PICTURE_FILE_MAX = 0x100000, DISC_PICTURE_EARLY = 0x1000000;

s32 real_request(s32 disc) { return pc_cd_request_disc(disc); }
s32 real_current() { return pc_cd_current_disc(); }
const void *real_picture(char *path, u32 area) {
  if (load_jpeg(path, area + DISC_PICTURE_FILE, DISC_PICTURE_FILE_MAX, area)) return (const void *)(uintptr_t)area;
  pc_log("disc: %s is not on the disc or not a picture: the prompt shows its text alone", path);
  return nullptr;
}
// The arena's largest free block when it holds the picture and its file
// (they are written from its start), else 0.
u32 real_free_area() {
  // Picture and file together need 0x200000 bytes in one block. A negative size is ruled out
  // before the cast, which would turn it into a large one.
  s32 size = 0;
  const u32 at = GameResourceGetFreeAddr(&size);
  if (size >= 0 && (u32)size >= DISC_PICTURE_FILE + DISC_PICTURE_FILE_MAX) return at;
  pc_log("disc: %d bytes free in the arena: the prompt shows its text alone", (int)size);
  return 0;
}
DiscChangeCalls real_calls() {
  return {real_request, real_current, zglCdDiskCheck, zglSleep, real_picture, DrawImage, real_free_area};
}
DiscChangeCalls calls = real_calls();

// These are writable arrays because GameDiskSetDiscDigit changes the disc number in place.
char text_insert[] = "Please insert DISC 2 of\nZorvanel Phasel II.";
char text_incorrect[] = "Incorrect disc.\n\nPlease insert DISC 2 of\nZorvanel Phasel II.";
char text_no_disc[] = "There is no disc inserted.\n\nPlease insert DISC 2 of\nZorvanel Phasel II.";
char text_checking[] = "Checking disc...";

// The wanted disc is among those the check found (both on two layers).
bool disc_present(s32 r, s32 disc) { return r > 0 && (r == ZGL_DISC_DUAL_LAYER || (r & disc) != 0); }

void disc_print(const char *text) {
  char line[160];
  snprintf(line, sizeof line, "\x0B\x0D\x03\x19\x03%s", text);
  zglFontPrint(32, 64, PRINT_IN_FRONT, line);
}

}  // namespace
// The unnamed namespace is closed around this declaration, because inside it the line would
// declare a separate function local to the file.
void synopsis_draw(s32 alpha_a, s32 alpha_b);
namespace {

// The screen's corner in GS units (the drawing offset puts (0, 0) there).
constexpr u32 SCREEN_X0 = 0x7000, SCREEN_Y0 = 0x7200;
constexpr u32 PANEL_LOAD_BYTES = 256, PANEL_DRAW_QW = 13;

// A panel's picture loaded into the texture area (panel B beside panel A)
// and drawn at the bottom right with its alpha over what the frame holds.
void panel_draw(const SynopsisPanel &panel, u32 slot, s32 alpha) {
  // Adds the upload, the blended sprite and the restored depth test to the current packet. The
  // upload refers to the picture by address, so its bytes must stay in place until the packet has
  // been sent.
  if (!panel.picture || alpha <= 0) return;
  ZglPacket *p = zglPacketGetCurrent();
  // Room is tested before the first write. When it is short, the panel is left out of this frame
  // with nothing added.
  if (!zgl_packet_room(p, PANEL_LOAD_BYTES + 16 * (PANEL_DRAW_QW + 2))) return;
  const u32 w = (u32)panel.width, h = (u32)panel.height;
  // Slot 1 starts 16 pages after slot 0, so uploading panel B does not overwrite panel A's
  // texture, which the same frame may still draw from.
  const u32 tbp = (u32)sRender.sRenderTextureBase * zgs::PAGE_BLOCKS + slot * (PANEL_BYTES / 8192) * zgs::PAGE_BLOCKS;
  sceVif1PkRefLoadImage(&p->pk, tbp, zgs::PSMCT32, w / 64, (const u8 *)(uintptr_t)panel.picture, panel.upload, 0, 0, w,
                        h);
  // For a 512 x 64 panel this is x = 0, y = 384. The sprite runs from there to the screen's bottom
  // right corner, in sixteenths of a pixel.
  const u32 x = 512 - w, y = 448 - h;
  // The blend is (panel - frame) * alpha / 128 + frame: 128 shows the panel alone and 64 mixes the
  // two equally. Higher alphas are cut to 128. The depth test passes everywhere, so what was drawn
  // earlier cannot hide the panel.
  const u128 q[PANEL_DRAW_QW] = {
      zgs::ad_tag(PANEL_DRAW_QW - 1),
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::TEX0_1, zgs::tex0(tbp, w / 64, zgs::PSMCT32, 9, 6, 1, 0, 0, 0, 0)),
      zgs::ad(zgs::CLAMP_1, zgs::clamp(2, 2, 0, w - 1, 0, h - 1)),
      zgs::ad(zgs::TEX1_1, 0x60),
      zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
      zgs::ad(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, alpha > 128 ? 128 : (u32)alpha)),
      zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST),
      zgs::ad(zgs::RGBAQ, 0x80808080u),
      zgs::ad(zgs::UV, zgs::uv(0, 0)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0 + x * 16, SCREEN_Y0 + y * 16, 0)),
      zgs::ad(zgs::UV, zgs::uv(w * 16, h * 16)),
      zgs::ad(zgs::XYZ2, zgs::xyz2(SCREEN_X0 + 512 * 16, SCREEN_Y0 + 448 * 16, 0)),
  };
  zgl_packet_add_direct(p, q, PANEL_DRAW_QW);
  // Puts the usual depth test back, since later drawing in the frame would otherwise go on
  // ignoring depth.
  const u128 restore[2] = {zgs::ad_tag(1), zgs::ad(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL)};
  zgl_packet_add_direct(p, restore, 2);
}

void synopsis_frame(s32 alpha_a, s32 alpha_b) {
  synopsis_draw(alpha_a, alpha_b);
  zglSleep();
}

// The five buttons of the chord count while held, but START has to be newly pressed in this frame.
bool soft_reset_pressed() {
  constexpr u16 chord = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
  return (PadData[0].buttons & chord) == chord && (PadData[0].pressed & ZGL_PAD_START);
}

}  // namespace

// The background goes first because the panels blend with what the frame already holds.
void synopsis_draw(s32 alpha_a, s32 alpha_b) {
  if (GameSynopsisPanels.background) DrawImage((const void *)(uintptr_t)GameSynopsisPanels.background);
  panel_draw(GameSynopsisPanels.a, 0, alpha_a);
  panel_draw(GameSynopsisPanels.b, 1, alpha_b);
}

// Null puts the real calls back.
void disc_change_calls_for_tests(const DiscChangeCalls *c) { calls = c ? *c : real_calls(); }

// Finds the first threshold above the progress: 8 gives picture 1, 9 gives 2 and 40, below 43,
// gives 7. From 122 up it is 21, and the last-chapter flag alone leads to 22.
s32 synopsis_picture(s32 progress, s32 last_chapter) {
  if (last_chapter) return SYNOPSIS_LAST_PICTURE;
  if (progress < progress_thresholds[0]) return 1;
  for (u32 i = 1; i < sizeof progress_thresholds; ++i)
    if (progress_thresholds[i] > progress) return 1 + (s32)i;
  return (s32)sizeof progress_thresholds;
}

extern "C" {

SynopsisPanels GameSynopsisPanels;

// Replaces each 1 or 2 in the text, so a prompt may hold no such digit besides the disc number. As
// the digit written is again 1 or 2, the same text can be changed again for a later request.
void GameDiskSetDiscDigit(char *text, s32 digit) {
  for (char *p = text; *p; ++p)
    if (*p == '1' || *p == '2') *p = (char)('0' + digit);
}

// Returns at once when the wanted disc is already there. Otherwise it shows the prompt until the
// disc is found, with no time limit and no way to cancel.
s32 GameDiskChange(s32 request) {
  // The low four bits are the disc, and 16 added to it asks for the fixed picture area: 17 is disc
  // 1 and 18 is disc 2, both before the arena exists.
  const s32 disc = request & 15;
  pc_log("GameDiskChange:%d", (int)disc);
  if (disc != 1 && disc != 2) return -1;
  // A result of 1 means the platform switched images, so the archive check is run on the new one.
  if (calls.request(disc) == 1) zglCdArcCheck();
  s32 r = calls.check();
  // A first answer of an open tray is asked for once more before it is believed.
  if (r == ZGL_DISC_TRAY) r = calls.check();
  // The drive holds the platform's current image: when that is the wanted
  // disc there is nothing the player could change, whatever the check says.
  if (disc_present(r, disc) || calls.current() == disc) {
    calls.frame();
    calls.frame();
    return 0;
  }
  pc_log("disc: asking for disc %d", (int)disc);
  // Before the resource arena exists (requests of 16 and more) the picture
  // goes to a fixed place.
  char picture_name[] = "dovrin\\diskchg.jpg";
  const u32 area = request >= 16 ? DISC_PICTURE_EARLY : calls.free_area();
  // Loaded once ahead of the loop, which then draws from memory and needs no picture file while
  // discs are being changed. Without an area or a picture, the text appears alone.
  const void *picture = area ? calls.picture(picture_name, area) : nullptr;
  for (char *t : {text_insert, text_incorrect, text_no_disc}) GameDiskSetDiscDigit(t, disc);
  // Indexed by the check's result + 3: -3 shows the checking text, -2 the request, -1 the
  // incorrect disc and 0 the missing disc.
  const char *const status[] = {text_checking, text_insert, text_incorrect, text_no_disc};
  // Until the tray has been seen open, the prompt keeps to the plain request, whatever the check
  // reports.
  bool tray_seen = false, seen_wanted = false;
  for (;;) {
    r = calls.check();
    const char *text = text_insert;
    if (r == ZGL_DISC_TRAY) tray_seen = true;
    if (disc_present(r, disc)) {
      // The first check that finds the disc runs the archive check, and a second one ends the
      // prompt. Once the tray has been seen, a different result in between makes the count start
      // again.
      if (seen_wanted) {
        calls.frame();
        calls.frame();
        return 0;
      }
      seen_wanted = true;
      zglCdArcCheck();
      text = tray_seen ? text_checking : text_insert;
    } else if (tray_seen) {
      if (r == ZGL_DISC_TRAY)
        text = seen_wanted ? text_checking : text_insert;
      else if (r <= 0 && r >= -3)
        text = status[r + 3];
      else
        text = text_incorrect;
      // Cleared after the text is chosen, because the tray case above still needs to know whether
      // the disc had been found.
      seen_wanted = false;
    }
    if (picture) calls.draw(picture);
    disc_print(text);
    calls.frame();
  }
}

// Prepares the synopsis and leaves it showing with panel A in full and panel B hidden, the state
// from which GameSynopsisCrossfadeWait fades. Files that cannot be read cost just their part of
// the screen.
void GameSynopsis(void) {
  // A loaded save is read by the field after this screen: its scene is the
  // one the story goes on in (its flags are the save's already).
  const s32 next = gameWork.resume == 1 ? saveResumeScene() : gameWork.nextSceneId;
  if (next == NO_SYNOPSIS_SCENE) return;
  // Progress above 75 belongs to disc 2. Both requests are 16 or more, so the prompt does not ask
  // the arena for room.
  GameDiskChange(zglFlagsGet8(SYNOPSIS_FLAG_PROGRESS) > 75 ? 18 : 17);
  zglRenderClearDepth();
  // Emptied before loading, so that a failed read leaves zeros, which the drawing skips, instead
  // of addresses from an earlier synopsis.
  GameSynopsisPanels = SynopsisPanels{};
  char name[] = "dovrin\\synopsis.bin";
  const s32 size = zglCdGetFileSize(name);
  u8 *const file = (u8 *)(uintptr_t)SYNOPSIS_FILE;
  TitleBlocks t;
  if (size <= 0 || (u32)size > SYNOPSIS_FILE_MAX) {
    pc_log("synopsis: %s is %s: no panels", name, size <= 0 ? "not on the disc" : "over 2 MiB");
  } else if (zglCdReadFile(name, file, 0, ZGL_CD_SILENT_CALLBACK) >= 0 &&
             title_blocks_open(file, (u32)size, name, &t)) {
    SynopsisPanel *panels[2] = {&GameSynopsisPanels.a, &GameSynopsisPanels.b};
    for (u32 i = 0; i < 2; ++i) {
      const u8 *at = nullptr;
      u32 length = 0;
      // A panel needs at least 80 + 131072 = 131152 bytes. One that falls short is skipped and the
      // other is still tried. An accepted panel points into the file's buffer, which must
      // therefore stay untouched while the panels are drawn.
      if (!title_block(t, i, &at, &length) || length < PANEL_HEAD + PANEL_BYTES) {
        pc_log("synopsis: %s: panel %u does not lie inside the file: left out", name, i);
        continue;
      }
      *panels[i] = {(u32)(uintptr_t)(at + PANEL_HEAD), (s16)PANEL_W, (s16)PANEL_H, PANEL_BYTES / 16};
    }
  }
  s32 picture = 0;
  if (next != NEW_GAME_SCENE) {
    picture = synopsis_picture((s32)zglFlagsGet8(SYNOPSIS_FLAG_PROGRESS), (s32)zglFlagsGet1(SYNOPSIS_FLAG_LAST));
    char path[] = "dovrin\\synopsis\\00.jpg";
    char *digits = strstr(path, "00");
    // Writes the number as two digits: picture 7 becomes "07" and 22 stays "22".
    digits[0] = (char)('0' + picture / 10);
    digits[1] = (char)('0' + picture % 10);
    if (load_jpeg(path, PICTURE_FILE, PICTURE_FILE_MAX, PICTURE)) {
      GameSynopsisPanels.background = PICTURE;
    } else {
      pc_log("synopsis: %s is not on the disc: no background", path);
    }
  } else {
    // A new game has no picture so far, so the frame is cleared in place of drawing a background.
    zglRenderClearFrame();
  }
  pc_log("synopsis: before scene %d: picture %02d, panels %s", (int)next, (int)picture,
         GameSynopsisPanels.a.picture ? "read" : "missing");
  fadeReset();
  fadeClear();
  zglSleep();
  synopsis_frame(128, 0);
  synopsis_frame(128, 0);
  zglRenderClearDepth();
}

// Fades from panel A to panel B and waits for CIRCLE. It returns 0 at once for the two scenes that
// have nothing to wait for.
s32 GameSynopsisCrossfadeWait(void) {
  const s32 next = gameWork.nextSceneId;
  if (next == NEW_GAME_SCENE || next == NO_SYNOPSIS_SCENE) return 0;
  seVoiceStartDefault(SOUND_PAGE);
  s32 b = 0;
  for (;;) {
    const s32 before = b;
    // The alphas add up to 128 throughout, starting with 124 and 4. The fade takes 32 steps, after
    // which the full panel B is redrawn each frame.
    b = b + CROSSFADE_STEP > 128 ? 128 : b + CROSSFADE_STEP;
    // The comparison with the previous value logs this once, on the step that reaches 128.
    if (b == 128 && before < 128) pc_log("synopsis: panel B in full, waiting for CIRCLE");
    // Tested before CIRCLE, so the reset wins when both arrive in one frame. The flag asks for the
    // title and the caller gets 1, without the confirm sound.
    if (soft_reset_pressed()) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      pc_log("synopsis: soft reset: back to the title");
      return 1;
    }
    // Also taken during the fade, so the player need not wait for panel B.
    if (PadData[0].pressed & ZGL_PAD_CIRCLE) break;
    synopsis_frame(128 - b, b);
  }
  seVoiceStartDefault(SOUND_CONFIRM);
  // With both alphas at 0, just the background is drawn, which takes the text off the screen.
  synopsis_frame(0, 0);
  synopsis_frame(0, 0);
  return 0;
}
}

// The disc change prompt (the wanted disc asked for, the tray watched) and
// the synopsis screen: the picture of the story so far and its two text
// panels of "synopsis.bin".
#include "game2/field/disc_synopsis.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/engine/pad_core.h"
#include "common/formats/jpeg.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_device.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/title.h"
#include "platform/console/disc.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PRINT_IN_FRONT = 0xFFFFFFFF;
constexpr s32 NEW_GAME_SCENE = 7001, NO_SYNOPSIS_SCENE = 10;
constexpr u32 SYNOPSIS_FILE = 0x1E00000, SYNOPSIS_FILE_MAX = 0x200000;
constexpr u32 PICTURE_FILE = 0x1D00000, PICTURE_FILE_MAX = 0x100000, PICTURE = 0x1C00000;
constexpr u32 PANEL_HEAD = 80, PANEL_W = 512, PANEL_H = 64, PANEL_BYTES = PANEL_W * PANEL_H * 4;
constexpr u32 SOUND_PAGE = 0x1000006, SOUND_CONFIRM = 0x1000002;
constexpr s32 CROSSFADE_STEP = 4;

// Story progress thresholds.
const u8 progress_thresholds[] = {9, 13, 21, 23, 30, 37, 43, 51, 59, 66, 68, 76, 78, 81, 88, 91, 96, 102, 112, 122, 255};

s32 real_request(s32 disc) { return pc_cd_request_disc(disc); }
s32 real_current() { return pc_cd_current_disc(); }
DiscChangeCalls real_calls() { return {real_request, real_current, zglCdDiskCheck, zglSleep}; }
DiscChangeCalls calls = real_calls();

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

bool soft_reset_pressed() {
  constexpr u16 chord = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;
  return (PadData[0].buttons & chord) == chord && (PadData[0].pressed & ZGL_PAD_START);
}

}  // namespace

void disc_change_calls_for_tests(const DiscChangeCalls *c) { calls = c ? *c : real_calls(); }

s32 synopsis_picture(s32 progress, s32 last_chapter) {
  if (last_chapter) return SYNOPSIS_LAST_PICTURE;
  if (progress < progress_thresholds[0]) return 1;
  for (u32 i = 1; i < sizeof progress_thresholds; ++i)
    if (progress_thresholds[i] > progress) return 1 + (s32)i;
  return (s32)sizeof progress_thresholds;
}

extern "C" {

SynopsisPanels GameSynopsisPanels;

void GameDiskSetDiscDigit(char *text, s32 digit) {
  for (char *p = text; *p; ++p)
    if (*p == '1' || *p == '2') *p = (char)('0' + digit);
}

s32 GameDiskChange(s32 request) {
  const s32 disc = request & 15;
  pc_log("GameDiskChange:%d", (int)disc);
  if (disc != 1 && disc != 2) return -1;
  if (calls.request(disc) == 1) zglCdArcCheck();
  s32 r = calls.check();
  if (r == ZGL_DISC_TRAY) r = calls.check();
  // The drive holds the platform's current image: when that is the wanted
  // disc there is nothing the player could change, whatever the check says.
  if (disc_present(r, disc) || calls.current() == disc) {
    calls.frame();
    calls.frame();
    return 0;
  }
  PC_STUB("disc", "GameDiskChange: the prompt's picture is not drawn yet");
  pc_log("disc: asking for disc %d", (int)disc);
  for (char *t : {text_insert, text_incorrect, text_no_disc}) GameDiskSetDiscDigit(t, disc);
  const char *const status[] = {text_checking, text_insert, text_incorrect, text_no_disc};
  bool tray_seen = false, seen_wanted = false;
  for (;;) {
    r = calls.check();
    const char *text = text_insert;
    if (r == ZGL_DISC_TRAY) tray_seen = true;
    if (disc_present(r, disc)) {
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
      seen_wanted = false;
    }
    disc_print(text);
    calls.frame();
  }
}

void GameSynopsis(void) {
  const s32 next = gameWork.nextSceneId;
  if (next == NO_SYNOPSIS_SCENE) return;
  GameDiskChange(zglFlagsGet8(SYNOPSIS_FLAG_PROGRESS) > 75 ? 18 : 17);
  zglRenderClearDepth();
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
    digits[0] = (char)('0' + picture / 10);
    digits[1] = (char)('0' + picture % 10);
    const s32 n = zglCdGetFileSize(path);
    if (n > 0 && (u32)n <= PICTURE_FILE_MAX && zglCdReadFile(path, (void *)(uintptr_t)PICTURE_FILE, 0, ZGL_CD_SILENT_CALLBACK) >= 0) {
      sJpegInfo info = {};
      info.src = (const u8 *)(uintptr_t)PICTURE_FILE;
      info.dst = (u8 *)(uintptr_t)PICTURE;
      info.result = (u32)n;
      info.width = 512;
      info.height = 448;
      if (zglJpegDecode(&info) == 0) GameSynopsisPanels.background = PICTURE;
    } else {
      pc_log("synopsis: %s is not on the disc: no background", path);
    }
  } else {
    zglRenderClearFrame();
  }
  pc_log("synopsis: before scene %d: picture %02d, panels %s", (int)next, (int)picture,
         GameSynopsisPanels.a.picture ? "read" : "missing");
  PC_STUB("synopsis", "GameSynopsis: the background and panels are not drawn yet");
  zglSleep();
  zglSleep();
  zglSleep();
  zglRenderClearDepth();
}

s32 GameSynopsisCrossfadeWait(void) {
  const s32 next = gameWork.nextSceneId;
  if (next == NEW_GAME_SCENE || next == NO_SYNOPSIS_SCENE) return 0;
  seVoiceStartDefault(SOUND_PAGE);
  s32 b = 0;
  for (;;) {
    b = b + CROSSFADE_STEP > 128 ? 128 : b + CROSSFADE_STEP;
    if (soft_reset_pressed()) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      pc_log("synopsis: soft reset: back to the title");
      return 1;
    }
    if (PadData[0].pressed & ZGL_PAD_CIRCLE) break;
    zglSleep();
  }
  seVoiceStartDefault(SOUND_CONFIRM);
  zglSleep();
  zglSleep();
  return 0;
}
}

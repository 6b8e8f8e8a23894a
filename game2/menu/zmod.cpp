#include "game2/menu/zmod.h"

#include <cstring>

#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/save_data.h"
#include "platform/console/buttons.h"
#include "platform/console/log.h"
#include "platform/console/saves.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CLOSE = 0x1000007;
constexpr s32 MAP_AFTER_RESET = -2, WAIT_IDLE = -1;
constexpr s32 THUMB_QUALITY_FIRST = 100, THUMB_QUALITY_STEP = 25, THUMB_QUALITY_LAST = 25;
constexpr u32 THUMB_BUFFER_BYTES = 30976;

struct Zmod {
  s32 row = 0;
  s32 armed = -1;
  s32 autosaveMap = MAP_AFTER_RESET;
  s32 autosaveWait = WAIT_IDLE;
};
Zmod z;
s32 (*thumbnail)(s32 quality, u8 *out) = saveThumbnailEncode;

u8 liveImage[SAVE_DATA_BYTES];
u8 battleImage[SAVE_DATA_BYTES];
u8 image[SAVE_DATA_BYTES];
u8 thumbBuffer[THUMB_BUFFER_BYTES];

void sound(u32 code) { seVoiceStartDefault(code); }

void action(s32 row) {
  if (row == ZMOD_PAGE_ROWS - 1) {
    pc_log("zmod: quit");
    zmodQuitGame();
    return;
  }
  zmodRequestAction(row == ZMOD_FIRST_ACTION_ROW ? ZMOD_ACTION_LOAD : ZMOD_ACTION_TITLE);
  gameWork.flags |= GAME_FLAG_TO_TITLE;
  pc_log("zmod: %s requested", row == ZMOD_FIRST_ACTION_ROW ? "a load" : "the title");
}

void autosave_write() {
  buildImage(image);
  for (s32 q = THUMB_QUALITY_FIRST; q >= THUMB_QUALITY_LAST; q -= THUMB_QUALITY_STEP) {
    memset(thumbBuffer, 0, sizeof thumbBuffer);
    const s32 n = thumbnail(q, thumbBuffer);
    if (n >= 0 && n <= (s32)SAVE_THUMBNAIL_BYTES) {
      memcpy(image + SAVE_THUMBNAIL_OFFSET, thumbBuffer, SAVE_THUMBNAIL_BYTES);
      break;
    }
  }
  u64 sum = 0;
  saveChecksum(image, &sum);
  memcpy(image + SAVE_CHECKSUM_OFFSET, &sum, sizeof sum);
  if (pc_autosave_write(image, (int)sizeof image) != 0)
    pc_log("zmod: the autosave of scene %d was not written; the game goes on", (int)gameWork.currentSceneId);
}

}  // namespace

void zmod_thumbnail_for_tests(s32 (*encode)(s32 quality, u8 *out)) {
  thumbnail = encode ? encode : saveThumbnailEncode;
}
s32 zmod_page_row(void) { return z.row; }
s32 zmod_page_armed(void) { return z.armed; }

extern "C" {

sModOptions *zmodOpt(void) {
  static_assert(sizeof(sModOptions) == SAVE_MOD_OPTION_BYTES);
  sModOptions *o = (sModOptions *)SaveData.modOptions;
  if (!zmod_options_valid(*o)) zmodOptDefaults(o);
  return o;
}

s32 zmodPointsMul(void) { return zmod_multipliers(*zmodOpt()).points; }
s32 zmodAutosaveOn(void) { return zmodOpt()->autosaveOff == 0; }

void buildImage(u8 *out) {
  memcpy(liveImage, &SaveData, sizeof liveImage);
  saveWriteImage();
  memcpy(out, &SaveData, SAVE_DATA_BYTES);
  memcpy(&SaveData, liveImage, sizeof liveImage);
}

void zmodBattleSnapshot(void) { buildImage(battleImage); }

void zmodBattleRestore(void) {
  memcpy(liveImage, &SaveData, sizeof liveImage);
  memcpy(&SaveData, battleImage, sizeof battleImage);
  saveReadImage();
  memcpy(liveImage + offsetof(SaveDataRecord, saveEventFlags), battleImage + offsetof(SaveDataRecord, saveEventFlags),
         SAVE_EVENT_FLAG_BYTES);
  memcpy(&SaveData, liveImage, sizeof liveImage);
}

void zmodAutosaveReset(void) {
  z.autosaveMap = MAP_AFTER_RESET;
  z.autosaveWait = WAIT_IDLE;
}

void zmodAutosaveTick(s32 idle) {
  const s32 scene = gameWork.currentSceneId;
  if (scene != z.autosaveMap) {
    // The first scene after a reset or a load never autosaves.
    z.autosaveWait = z.autosaveMap == MAP_AFTER_RESET ? WAIT_IDLE : ZMOD_AUTOSAVE_IDLE_FRAMES;
    z.autosaveMap = scene;
  }
  if (z.autosaveWait < 0) return;
  if (scene > ZMOD_AUTOSAVE_LAST_SCENE || !idle || ptState.memberCount == 0) {
    z.autosaveWait = ZMOD_AUTOSAVE_IDLE_FRAMES;
    return;
  }
  if (z.autosaveWait >= 2) {
    --z.autosaveWait;
    return;
  }
  z.autosaveWait = WAIT_IDLE;
  if (zmodAutosaveOn()) autosave_write();
}

void zmodConfigOpen(void) { z.armed = -1; }

s32 zmodConfigStep(void) {
  const u16 pressed = PadData[0].pressed, repeat = PadData[0].repeat;
  if (pressed & ZGL_PAD_CROSS) {
    sound(SOUND_CLOSE);
    z.armed = -1;
    return 1;
  }
  if (repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    z.row = (z.row + ((repeat & ZGL_PAD_UP) ? ZMOD_PAGE_ROWS - 1 : 1)) % ZMOD_PAGE_ROWS;
    z.armed = -1;
    sound(SOUND_CURSOR);
    return 0;
  }
  if (z.row >= ZMOD_FIRST_ACTION_ROW) {
    if (!(pressed & ZGL_PAD_CIRCLE)) return 0;
    sound(SOUND_CONFIRM);
    if (z.armed == z.row) {
      z.armed = -1;
      action(z.row);
    } else {
      z.armed = z.row;
    }
    return 0;
  }
  const s32 delta = (repeat & ZGL_PAD_LEFT) ? -1 : (repeat & ZGL_PAD_RIGHT) || (pressed & ZGL_PAD_CIRCLE) ? 1 : 0;
  if (!delta) return 0;
  // The difficulty and the layout cycle; the others toggle.
  rowStep(zmodOpt(), z.row, delta);
  sound(SOUND_CURSOR);
  return 0;
}

void zmodConfigDraw(void) { PC_STUB("zmod", "zmodConfigDraw: the page is not drawn yet"); }
}

/*
 * Moves the displayed picture by rewriting DispEnv's display word, runs the pad-driven screen for
 * it, caps a play time for showing and draws a two-colour gauge. gefDisplaySetting takes a small
 * mode number or a buffer address; an address leads to setting_screen, which decodes its backdrop
 * into that buffer and then loops a frame at a time. Each move goes through gefSetDisplayOffset,
 * so the offset in SaveData and the live display word change together. Frame end, disc read and
 * picture drawing go through a table of calls that tests can swap.
 */
#include "game2/menu/display_setting.h"

#include <cstdio>

#include "common/engine/cd_within.h"
#include "common/formats/jpeg.h"
#include "common/menu/display_offset.h"
#include "common/screen/gs_reg.h"
#include "game2/render/pxy_batch.h"
#include "game2/data_folders.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/engine/font.h"
#include "game2/menu/file.h"
#include "game2/ui/glyph_tags.h"
#include "game2/menu/save_data.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PLAY_HOURS_SHOWN = 100;
// Screen pixels to GS coordinates (1/16 pixel, the draw offset's origin).
constexpr s32 GS_X0 = 28664, GS_Y0 = 29175;
// Copied into the frame's packet heap, played with the direct group 1.
constexpr s32 GAUGE_SEND_CODE = 2;

// The PACKED forms: RGBAQ one byte per word, XYZ2 x and y in the low words
// of the first doubleword, z in the second.
u128 colour(const u8 c[4]) { return u128{(u64)c[0] | (u64)c[1] << 32, (u64)c[2] | (u64)c[3] << 32}; }
// Pixels become sixteenths and are cut to 16 bits, so a negative result cannot spill into the bits
// beside it. x = 0 gives 28664 and x = 10 gives 28824.
u128 corner(s32 x, s32 y, u32 z) {
  return u128{(u64)(u32(16 * x + GS_X0) & 0xFFFF) | (u64)(u32(16 * y + GS_Y0) & 0xFFFF) << 32, (u64)z};
}

// The display word the environment is set up with, before any offset.
u64 base_display_word() {
  // The word is built anew on each call, so an offset is always added to the base position and
  // repeated moves do not pile up.
  GsDispEnv def{};
  sceGsSetDefDispEnv(&def, u32(sRender.sRenderPsm), u32(sRender.cameraScreenWidth), u32(sRender.cameraScreenHeight), 0,
                     0);
  return def.display;
}

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CANCEL = 0x1000008;
constexpr u16 DIRECTIONS = ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_RIGHT;

void real_frame() { zglSleep(); }
s32 real_load(const char *name, void *buffer, u32 room) {
  const s32 r = zgl_cd_read_within(zgl_cd_within_calls(), name, buffer, room, nullptr);
  return r < 0 ? -1 : r;
}
const GefDisplayCalls REAL = {real_frame, real_load, DrawImage_001EE618};
const GefDisplayCalls *calls = &REAL;

// The picture behind the screen: "mnt_set.jpg" read after the pixels'
// room and decoded into it (512 x 448 at most); false when there is none.
bool load_picture(u8 *buffer) {
  s32 polls = 0;
  while (zglCdServiceIfPending() && ++polls < GEF_DISC_POLLS) {
  }
  char path[96];
  snprintf(path, sizeof path, "%smnt_set.jpg", data_folder(DATA_FOLDER_DISPLAY));
  // The file lies behind the 917504 bytes of pixels, so decoding into the front of the buffer does
  // not overwrite its own source.
  u8 *const file = buffer + GEF_PICTURE_BYTES;
  const s32 n = calls->load(path, file, GEF_PICTURE_FILE_BYTES);
  if (n <= 0) {
    pc_log("display: %s did not load: the setting screen shows no picture", path);
    return false;
  }
  sJpegInfo info{};
  info.src = file;
  info.dst = buffer;
  info.result = (u32)n;
  info.width = GEF_PICTURE_W;
  info.height = GEF_PICTURE_H;
  // Just an exact 512 x 448 result counts. A smaller picture is refused too, since the image call
  // gets an address and no size.
  if (zglJpegDecode(&info) < 0 || info.width != GEF_PICTURE_W || info.height != GEF_PICTURE_H) {
    pc_log("display: %s is not a %ux%u picture: the setting screen shows none", path, (unsigned)GEF_PICTURE_W,
           (unsigned)GEF_PICTURE_H);
    return false;
  }
  return true;
}

void setting_screen(u8 *buffer) {
  // Cross and the soft reset go back to these values; SaveData itself is rewritten on every pass
  // of the loop.
  const s16 keptX = SaveData.displayX, keptY = SaveData.displayY;
  const bool picture = load_picture(buffer);
  pc_log("display: the setting screen open at %d, %d", (int)keptX, (int)keptY);
  while (!save_soft_reset_pressed()) {
    const PadPort &p = PadData[0];
    s32 x = SaveData.displayX, y = SaveData.displayY;
    if (p.repeat & ZGL_PAD_RIGHT) ++x;
    if (p.repeat & ZGL_PAD_LEFT) --x;
    if (p.repeat & ZGL_PAD_DOWN) ++y;
    if (p.repeat & ZGL_PAD_UP) --y;
    if (p.pressed & ZGL_PAD_SQUARE) {
      x = y = 0;
      seVoiceStartDefault(SOUND_CONFIRM);
    }
    if (p.pressed & ZGL_PAD_CROSS) x = keptX, y = keptY;
    x = display_offset_clamp(x), y = display_offset_clamp(y);
    // The comparison comes after clamping, so pushing against the limit stays silent.
    if ((x != SaveData.displayX || y != SaveData.displayY) && (p.buttons & DIRECTIONS)) seVoiceStartDefault(SOUND_CURSOR);
    gefSetDisplayOffset(x, y);
    if (p.pressed & (ZGL_PAD_CIRCLE | ZGL_PAD_CROSS)) {
      const bool kept = p.pressed & ZGL_PAD_CIRCLE;
      seVoiceStartDefault(kept ? SOUND_CONFIRM : SOUND_CANCEL);
      pc_log("display: the setting screen closed at %d, %d (%s)", (int)SaveData.displayX, (int)SaveData.displayY,
             kept ? "kept" : "put back");
      calls->frame();
      return;
    }
    const u64 d = DispEnv.lib.display;
    // The upper row shows the display word's horizontal (bits 0 to 11) and vertical (bits 12 to
    // 22) start, the lower one the saved offsets as 16-bit hex: -1 reads ffff.
    zglFontDebugPrintf(8, 8, "%04x %04x\n%04x %04x", (unsigned)(d & 0xFFF), (unsigned)((d >> 12) & 0x7FF),
                       (unsigned)(u16)SaveData.displayX, (unsigned)(u16)SaveData.displayY);
    if (picture) calls->image((u32)(uintptr_t)buffer);
    calls->frame();
  }
  gefSetDisplayOffset(keptX, keptY);
  gameWork.flags |= GAME_FLAG_TO_TITLE;
  pc_log("display: soft reset: the offset put back, back to the title");
  calls->frame();
}

}  // namespace

void gef_display_calls_for_tests(const GefDisplayCalls *c) { calls = c ? c : &REAL; }

extern "C" {

void gefSetDisplayOffset(s32 x, s32 y) {
  SaveData.displayX = display_offset_clamp(x);
  SaveData.displayY = display_offset_clamp(y);
  DispEnv.lib.display = display_word_offset(base_display_word(), SaveData.displayX, SaveData.displayY);
}

void gefDisplaySetting(uintptr_t mode) {
  if (mode == GEF_DISPLAY_RESET) {
    gefSetDisplayOffset(0, 0);
    return;
  }
  if (mode == GEF_DISPLAY_APPLY) {
    gefSetDisplayOffset(SaveData.displayX, SaveData.displayY);
    return;
  }
  setting_screen((u8 *)mode);
}

sZglDate *PartyTimeDispChange(sZglDate *c) {
  const u32 hours = zgl_clock_play_hours(c);
  if (hours >= PLAY_HOURS_SHOWN) {
    c->hour = PLAY_HOURS_SHOWN - 1;
    c->minute = c->second = 59;
  } else {
    c->hour = (u8)hours;
  }
  return c;
}
}

void gef_gauge_packet(const GefGauge &g, u128 out[GEF_GAUGE_QWC]) {
  using namespace zgs;
  // A maximum of 0 gives a full bar instead of a division by zero. Width 100 with value 30 of 40
  // gives 75; a value above the maximum is cut to the width.
  s32 fill = g.maximum ? (s32)g.width * g.value / g.maximum : g.width;
  fill = fill < 0 ? 0 : fill > g.width ? g.width : fill;
  // One loop of seven registers: the depth test, then a colour and two corners for each of the two
  // sprites. The order in regs must match out[2] to out[8].
  const u64 tag = gif_tag_lo(1, true, GIF_FLG_PACKED, 7, true, PRIM_SPRITE);
  const u64 regs = (u64)GIF_REG_AD | (u64)GIF_REG_RGBAQ << 4 | (u64)GIF_REG_XYZ2 << 8 | (u64)GIF_REG_XYZ2 << 12 |
                   (u64)GIF_REG_RGBAQ << 16 | (u64)GIF_REG_XYZ2 << 20 | (u64)GIF_REG_XYZ2 << 24;
  // The count leaves out the quadword that holds the code itself: 9 - 1 = 8 follow.
  out[0] = u128{0, (u64)vif_code(VIF_CMD_DIRECT, 0, GEF_GAUGE_QWC - 1) << 32};
  out[1] = u128{tag, regs};
  out[2] = ad(TEST_1, TEST_ZTE | TEST_ZTST_GREATER);
  out[3] = colour(g.fill);
  out[4] = corner(g.x, g.y, g.z);
  out[5] = corner(g.x + fill, g.y + g.height, g.z);
  out[6] = colour(g.rest);
  out[7] = corner(g.x + fill, g.y, g.z);
  out[8] = corner(g.x + g.width, g.y + g.height, g.z);
}

extern "C" void gefDrawGauge(const GefGauge *gauge) {
  if (!gauge) return;
  u128 q[GEF_GAUGE_QWC];
  gef_gauge_packet(*gauge, q);
  nmlModelDirectSend(GAUGE_SEND_CODE, q, GEF_GAUGE_QWC);
}

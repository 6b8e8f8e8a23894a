/*
 * Applies or edits the display offset, draws a two-part gauge and runs the moving panels behind
 * the menus. gefMenuBgEntry fills a block the caller owns and adds tasks that point at it;
 * task_menubg then steps each panel's state once per run until the block's end flag makes the task
 * remove itself, so the block must outlive its tasks. Gauge strips and the setting screen's
 * picture record sit in the shared bg state.
 */
#include "game1/menu/menu_bg.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/world/display_offsets.h"
#include "game1/world/save_data.h"
#include "platform/console/gif_tag.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"

namespace {

// DISPLAY register fields; the display clock counts 5 units per pixel at a
// width of 512.

// The setting screen's picture: read at work + 0x100000, decoded at work.
constexpr u32 PICTURE_FILE_AT = 0x100000, SETTING_WORK_BYTES = 0x480000;
const char kTestPicture[] = "data\\oskavi\\mnt_set.jpg";

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3;
constexpr u16 DIRECTIONS = ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_RIGHT;

// The backdrop's look.
constexpr u8 BG_TINT[4] = {27, 27, 25, 128};
constexpr f32 BG_TILT = -0.4248f, BG_TURN = 2.7842f, BG_DISTANCE = 7.0560f;
constexpr f32 SPREAD_DECAY = 0.7f, SPREAD_SETTLED = 0.001f;

// The eight corner points of a panel and the colour entries of its four
// quads are tables of the release program this build does not carry: with
// them missing the panels run their motion but draw nothing.
struct PanelCorners {
  const f32 (*points)[3];
  u32 count;
};
constexpr PanelCorners kPanelCorners = {nullptr, 0};
struct QuadColours {
  const u8 *entries;
  u32 count;
};
constexpr QuadColours kQuadColours = {nullptr, 0};
constexpr u32 PANEL_CORNERS = 8, PANEL_QUADS = 4;

// Gauges queued this frame keep their strips here until the flush.
constexpr u32 GAUGE_RING = 8;
// One gauge's two parts, each four corner points followed by one zeroed point.
struct GaugeStrips {
  sPrintPoint fill[5], rest[5];
};

struct BgState {
  GaugeStrips gauges[GAUGE_RING];
  u32 next_gauge = 0;
  sPrintJpeg picture{};
};
BgState bg;

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }

// Runs its own loop, one pass per zglSleep, and returns only on circle (keep) or cross (restore).
// A picture that fails to load or decode only clears `shown`; the buttons work the same without
// it.
void setting_screen(u8 *work) {
  u8 *file = work + PICTURE_FILE_AT;
  char name[ZGL_CD_NAME_MAX];
  strcpy(name, kTestPicture);
  const s32 size = zglCdGetFileSize(name);
  sPrintJpeg &pic = bg.picture;
  // The record is static, so values from an earlier visit are cleared before it is filled again.
  pic = sPrintJpeg{};
  pic.pixels = (u32 *)work;
  bool shown = false;
  // The load limit is 0x380000 bytes, what remains of the work area behind the file's start.
  if (size > 0 && menu_load_within(kTestPicture, file, SETTING_WORK_BYTES - PICTURE_FILE_AT, 0) == 0) {
    pic.data = file;
    pic.size = (u32)size;
    shown = endDecodeJpeg(&pic) == 0;
  }
  if (!shown) pc_log("menu: %s cannot be shown; the display can still be moved", kTestPicture);
  const s16 start_x = SaveData.dispX, start_y = SaveData.dispY;
  for (;;) {
    const sPadButtons &p = PadData[0].word2;
    if (p.repeat & DIRECTIONS) {
      sound(SOUND_CURSOR);
      // The !! turns a button mask into 0 or 1, so right adds a step, left takes one away and both
      // together cancel out.
      SaveData.dispX = display_steps_clamp(SaveData.dispX + !!(p.repeat & ZGL_PAD_RIGHT) - !!(p.repeat & ZGL_PAD_LEFT));
      SaveData.dispY = display_steps_clamp(SaveData.dispY + !!(p.repeat & ZGL_PAD_DOWN) - !!(p.repeat & ZGL_PAD_UP));
    }
    if (p.pressed & ZGL_PAD_SQUARE) {
      sound(SOUND_ACCEPT);
      SaveData.dispX = SaveData.dispY = 0;
    }
    // Applied before the exit tests, so circle leaves with this pass's change already in effect.
    // Cross has to apply again after putting the starting values back.
    display_offsets_apply();
    if (p.pressed & ZGL_PAD_CIRCLE) {
      sound(SOUND_ACCEPT);
      return;
    }
    if (p.pressed & ZGL_PAD_CROSS) {
      sound(SOUND_BACK);
      SaveData.dispX = start_x;
      SaveData.dispY = start_y;
      display_offsets_apply();
      return;
    }
    if (shown) endPrintJpeg(&pic);
    zglSleep();
  }
}

// Corners go top left, bottom left, top right, bottom right when x0 < x1 and y0 < y1: the zigzag
// order in which neighbouring triples form the two triangles of a rectangle.
void strip(sPrintPoint *p, s32 x0, s32 y0, s32 x1, s32 y1, u32 z, const u8 *rgba) {
  const s32 xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
  for (u32 i = 0; i < 4; ++i) p[i] = sPrintPoint{(s16)xs[i], (s16)ys[i], z, rgba[0], rgba[1], rgba[2], rgba[3]};
  p[4] = sPrintPoint{};
}

f32 rand_float() { return zglFRand(); }

}  // namespace

extern "C" {

// The argument doubles as a number and an address, so 0 and 1 can never name a work area. The
// default case does not return until the player leaves the screen.
void gefDisplaySetting(intptr_t mode) {
  switch (mode) {
    case 0: display_offsets_apply(); break;
    case 1:
      SaveData.dispX = SaveData.dispY = 0;
      display_offsets_apply();
      break;
    default: setting_screen((u8 *)mode); break;
  }
}

void gefDrawGauge(const sGefGauge *g) {
  if (!g || g->w <= 0) return;
  // A maximum of 0 draws the gauge empty.
  const s32 max = g->max, value = g->value;
  // Width 100, value 30 and maximum 40 fill 75 pixels. A value of 50 would give 125 and is cut to
  // 100 below.
  s32 filled = max > 0 ? (s32)((s64)g->w * value / max) : 0;
  if (filled > g->w) filled = g->w;
  GaugeStrips &s = bg.gauges[bg.next_gauge];
  // The index wraps after eight, so a ninth gauge writes over the first one's strips; at most
  // eight may be queued between flushes.
  bg.next_gauge = (bg.next_gauge + 1) % GAUGE_RING;
  const s32 x = g->x, y = g->y, mid = x + filled, end = x + g->w;
  if (filled > 0) {
    strip(s.fill, x, y, mid, y + g->h, g->z, g->fill);
    endPrintExtFunc(0, PRINT_RIBBON, s.fill);
  }
  // Both parts meet at `mid`, and an empty part is not queued: a full gauge sends only the fill
  // strip, an empty one only the rest.
  if (mid < end) {
    strip(s.rest, mid, y, end, y + g->h, g->z, g->rest);
    endPrintExtFunc(0, PRINT_RIBBON, s.rest);
  }
}

void gefMenuBgEntry(sTaskList *list, void *block) {
  sMenuBgBlock *b = (sMenuBgBlock *)block;
  if (!list || !b) return;
  // Cleared before the tasks exist, since a panel that finds it set removes itself on its first
  // run.
  b->end = 0;
  // A VIF DIRECT code and the GIF image tag in front of the texels.
  constexpr u32 qwc = MENU_BG_TEXELS / 4;
  memset(b->header, 0, sizeof b->header);
  // 512 texels make 128 quadwords, plus one for the GIF tag, so the count is 129. The three zero
  // words in front are VIF no-ops that put DIRECT last in its quadword, so its data starts on the
  // next one.
  b->header[3] = 0x50000000u | (qwc + 1);
  const u64 tag = gif_tag_lo(qwc, true, GIF_FLG_IMAGE, 0);
  b->header[4] = (u32)tag;
  b->header[5] = (u32)(tag >> 32);
  // The random part is 0, 16, 32 or 48, repeated in the low three bytes: greys from 0x80 to 0xB0,
  // with the top byte staying 0x80.
  for (u32 &t : b->texels) t = 0x80808080u + (zglSRand() & 0x30) * 0x010101u;
  memcpy(b->tint, BG_TINT, sizeof b->tint);
  b->tilt = BG_TILT;
  b->turn = BG_TURN;
  b->distance = BG_DISTANCE;
  for (u32 i = 0; i < MENU_BG_PANELS; ++i) {
    sTask *t = zglTaskEntryPrev(list, task_menubg, nullptr);
    // When no task can be had the loop stops, and the panels already added carry on.
    if (!t) break;
    sMenuBgPanel *p = menu_bg_panel(t);
    memset(p, 0, sizeof *p);
    p->block = b;
    p->index = (u8)i;
    p->state = MENU_BG_NEW;
    p->cell = (u8)(zglSRand() & 0x3F);
  }
}

s32 task_menubg(sTask *task) {
  sMenuBgPanel *p = menu_bg_panel(task);
  if (!p->block || p->block->end) {
    zglTaskRemove(task);
    return 0;
  }
  switch (p->state) {
    case MENU_BG_NEW: {
      const f32 r1 = rand_float(), r2 = rand_float(), r3 = rand_float(), r4 = rand_float();
      p->offset = (r1 - 1.5f) * 2.0f;
      // Panels are spaced 0.8 apart by index, from 6.4 for panel 0 down to -5.6 for panel 15.
      p->layer = (f32)(16 - 2 * p->index) * 0.4f;
      p->height = (r2 - 1.5f) * 0.5f;
      p->spread = r3 * 2.0f + 7.0f;
      p->lift = (r4 - 1.5f) * 0.5f;
      p->delay = (u8)(zglSRand() & 7);
      p->state = MENU_BG_WAITING;
      break;
    }
    case MENU_BG_WAITING:
      // Counted down and tested in the same run, so delays of 0 and 1 both wait one frame.
      if (p->delay > 0) --p->delay;
      if (p->delay == 0) p->state = MENU_BG_MOVING;
      break;
    case MENU_BG_MOVING:
      // Shrinks to 70 percent a frame; a spread of 7 drops below the limit on the 25th moving
      // frame and is then set to exactly 0.
      p->spread *= SPREAD_DECAY;
      if (p->spread < SPREAD_SETTLED) {
        p->spread = 0.0f;
        p->state = MENU_BG_SETTLED;
      }
      break;
    default: break;
  }
  task_menubg_sub(task, 1);
  task_menubg_sub(task, -1);
  return 0;
}

void task_menubg_sub(sTask *task, s32 side) {
  (void)task;
  (void)side;
  if (kPanelCorners.count != PANEL_CORNERS || kQuadColours.count != PANEL_QUADS) return;
}
}

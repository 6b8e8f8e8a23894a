// The menus' presentation services: the display position (the picture
// shifted by up to 20 steps each way, kept in the save record, with its
// setting screen), the horizontal progress gauge of the save screen, and
// the animated backdrop behind every menu screen (noise-textured panels
// drifting in over the captured field frame).
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/engine/task.h"
#include "game1/world/display_offsets.h"
#include "platform/console/types.h"

// A gauge as its caller fills it; colours are R, G, B, A.
struct sGefGauge {
  s16 x, y;
  u32 z;
  s16 w, h;
  u16 value, max;
  u8 fill[4];
  u8 rest[4];
};
static_assert(offsetof(sGefGauge, z) == 4);
static_assert(offsetof(sGefGauge, w) == 8);
static_assert(offsetof(sGefGauge, value) == 12);
static_assert(offsetof(sGefGauge, fill) == 16);
static_assert(offsetof(sGefGauge, rest) == 20);

constexpr u32 MENU_BG_TEXELS = 512;
constexpr u32 MENU_BG_PANELS = 16;

// The backdrop's parameter block in the menu's work area.
struct sMenuBgBlock {
  u32 header[8];  // the noise texture's image transfer
  u32 texels[MENU_BG_TEXELS];
  s32 camera;  // studio camera of the backdrop
  s32 end;     // set: the panels remove themselves
  u8 tint[4];
  f32 tilt;  // about X
  f32 turn;  // about Z
  f32 distance;
  u8 pad[8];
};
static_assert(offsetof(sMenuBgBlock, texels) == 32);
static_assert(offsetof(sMenuBgBlock, camera) == 2080);
static_assert(sizeof(sMenuBgBlock) == 2112);
constexpr u32 MENU_BG_BLOCK_BYTES = sizeof(sMenuBgBlock);

// A panel's state in its task's work.
enum : u8 { MENU_BG_NEW = 0, MENU_BG_WAITING = 1, MENU_BG_MOVING = 2, MENU_BG_SETTLED = 3 };
struct sMenuBgPanel {
  sMenuBgBlock *block;
  u8 index;  // 0-15
  u8 state;
  u8 delay;  // frames before it moves
  u8 cell;   // texture cell offset
  f32 offset, layer, height, spread, lift;
};
static_assert(sizeof(sMenuBgPanel) <= 112);

extern "C" {
// 0: the stored offsets applied to the display; 1: both set to 0 and
// applied; otherwise `mode` is the address of a work area (its first
// 0x480000 bytes) and the setting screen runs there to its end.
void gefDisplaySetting(intptr_t mode);
void gefDrawGauge(const sGefGauge *gauge);
// The block's noise texture and tint; 16 panel tasks added to the list.
void gefMenuBgEntry(sTaskList *list, void *block);
s32 task_menubg(sTask *task);
void task_menubg_sub(sTask *task, s32 side);
}

// A panel's record in its task.
inline sMenuBgPanel *menu_bg_panel(sTask *task) { return (sMenuBgPanel *)task->work; }

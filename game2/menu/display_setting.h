// The picture's position on the screen and the play time as the save
// screens show it.
#pragma once
#include "common/engine/clock.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// A two-colour bar: the first value / maximum of its width in the fill
// colour, the rest in the rest colour.
struct GefGauge {
  s16 x, y;
  u32 z;
  s16 width, height;
  u16 value, maximum;
  u8 fill[4];  // R, G, B, A
  u8 rest[4];
};
static_assert(sizeof(GefGauge) == 24);
constexpr u32 GEF_GAUGE_QWC = 9;

// The setting screen's buffer: the 512 x 448 picture of 32-bit pixels, then
// room for its file.
constexpr u32 GEF_PICTURE_W = 512, GEF_PICTURE_H = 448;
constexpr u32 GEF_PICTURE_BYTES = GEF_PICTURE_W * GEF_PICTURE_H * 4;  // 0xE0000
constexpr u32 GEF_PICTURE_FILE_BYTES = 0x40000;
constexpr u32 GEF_DISPLAY_BUFFER_BYTES = GEF_PICTURE_BYTES + GEF_PICTURE_FILE_BYTES;
constexpr s32 GEF_DISC_POLLS = 100000;  // waiting for the disc, a hang guard only

enum : s32 { GEF_DISPLAY_APPLY = 0, GEF_DISPLAY_RESET = 1 };

extern "C" {
// Clamps (x, y) to 20 steps each way, keeps them in the save record and
// moves the display from its base position.
void gefSetDisplayOffset(s32 x, s32 y);
// GEF_DISPLAY_APPLY: the saved offset applied; GEF_DISPLAY_RESET: the saved
// offset set to (0, 0) and applied; any other value is a buffer of
// GEF_DISPLAY_BUFFER_BYTES for the setting screen, which runs until circle
// (the new offset kept), cross or the soft reset (the old one put back; the
// soft reset then leaves for the title).
void gefDisplaySetting(uintptr_t mode);
// The gauge's packet sent on the direct path.
void gefDrawGauge(const GefGauge *gauge);
// A play-time record with its days folded into the hours, shown as
// 99:59:59 from 100 hours on.
sZglDate *PartyTimeDispChange(sZglDate *clock);
}

// The gauge's packet: a DIRECT code, then its GIF tag and seven registers.
void gef_gauge_packet(const GefGauge &gauge, u128 out[GEF_GAUGE_QWC]);

// What the setting screen calls outside itself, so tests can stand in: a
// frame's end, a disc file read into a buffer (its size, or negative), the
// full-screen picture.
struct GefDisplayCalls {
  void (*frame)();
  s32 (*load)(const char *name, void *buffer, u32 room);
  void (*image)(u32 picture);
};
void gef_display_calls_for_tests(const GefDisplayCalls *calls);  // null: the real ones

// The window component kit: 64 parts (panels, frames, sprites of the font
// texture, text lines, clips and masks, grouped in containers) that the
// script windows are drawn from. A text pass on the game thread prints the
// lines and registers the ordered parts with the font printer; a packet pass,
// run by the font printer, emits the panels, frames and sprites.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sFontRender;

enum : u16 {
  EW_ALLOCATED = 0x8000,
  EW_VISIBLE = 0x4000,
  EW_HELD = 0x2000,
};

enum : s16 {
  EW_PANEL = 0,
  EW_FRAME = 1,
  EW_CONTAINER = 4,
  EW_SPRITE = 5,
  EW_CLIP = 6,
  EW_TEXT = 7,
  EW_MASK = 8,
  EW_ORDERED_CLIP = 9,
  EW_ORDERED_MASK = 10,
};

struct ewComponent;

struct ewContainerData {
  u16 count;
  u16 pad;
  ewComponent **children;  // slots may be empty
};
struct ewSpriteData {
  s16 u, v;
};
struct ewTextData {
  u16 spacing;
  s16 count;       // -1: up to the first empty line
  u16 first;
  u16 line_slots;  // the length of the line array
  u32 brightness;  // 128 = normal
  s16 *widths;     // none: lines start at x; else each is centred in the width
  const u8 *style;
  u8 **lines;
};
struct ewMaskData {
  u64 blend;  // ALPHA_1 as it stands; bit 8 vertical, bytes 5 and 6 the intensities
};

struct ewComponent {
  u16 flags;
  s16 type;
  s16 x, y;
  u32 depth;
  s16 width, height;
  union {
    ewContainerData container;
    ewSpriteData sprite;
    ewTextData text;
    ewMaskData mask;
  };
};
static_assert(offsetof(ewComponent, depth) == 8);
static_assert(offsetof(ewComponent, container) == 16);

constexpr int EW_PARTS = 64;

// A work area for packets: the first word of `base` is the frame packet they
// go to; packets are built from the first 16-byte boundary 48 bytes in and
// must end within `bytes`.
struct ewWork {
  u8 *base;
  u32 bytes;
};

extern "C" {
extern const u8 labelFontStyleTable[];
extern u8 mutableFontColorCommand[5];
extern s32 ew_send_mode;

void EW_init(void);
// part -1: the first free one. None when out of parts or above 63.
ewComponent *EW_create(s32 part, s32 type);
void EW_dispose(ewComponent *part);
// The slot taken, or -1.
s32 EW_addComponent(ewComponent *container, s32 slot, ewComponent *part);
void EW_drawComoponent(const ewWork *work, ewComponent *part);
void EW_drawContainer(const ewWork *work, ewComponent *container);
void EW_draw(void);
void EW_sendPacket(sFontRender *state, u32 argument);
s32 EW_sprtSetCursorUV(ewComponent *sprite, s32 style, s32 phase);
void set_clip(const ewWork *work, ewComponent *part);
void mask_put(const ewWork *work, ewComponent *part);
s32 checkN2(u32 value);
}

// The part of index i (0-63) or null; the index of a part or -1.
ewComponent *ew_part(s32 index);
s32 ew_index(const ewComponent *part);

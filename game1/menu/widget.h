// The small leaves of the widget kit: `eNumber` (numbers in a dozen styles),
// `eSprite` (one cell of the menu texture, or the controller's glyph for a
// button cell), `eRibbon` (a horizontal gradient band that can wipe in),
// `eLine` (a polyline growing point by point) and `eTagFont` (a tag-font
// label). Each has a set-up call and a main call its owner runs once a frame.
#pragma once
#include <cstddef>

#include "game1/menu/print.h"
#include "platform/console/types.h"

// Number types.
enum : u8 {
  NUMBER_PLAIN = 0,
  NUMBER_SMALL = 1,
  NUMBER_CLOCK = 2,
  NUMBER_OF = 3,        // current / maximum with the big "/"
  NUMBER_OF_SMALL = 4,  // with the small "/"
  NUMBER_OF_MARK = 5,   // with the mark of `others_uv` cell 24
  NUMBER_OF_MARK2 = 6,
  NUMBER_SIGNED = 7,
  NUMBER_SIGNED_SMALL = 8,
  NUMBER_DASHES = 9,
  NUMBER_LABEL = 10,  // the value is a label's text
  NUMBER_CLOCK_NONE = 11,
  NUMBER_OF_LOW = 12,  // as 3, the current value red below a fifth
  NUMBER_OF_SMALL_LOW = 13,
  NUMBER_MONEY = 14,
};

struct eNumber {
  s16 x, y;
  s32 z;
  u8 r, g, b, a;
  u8 mode;       // drawn while its low 4 bits are 3
  u8 type;
  u8 digits;
  u8 align;      // 1: x is the right edge; the fraction types' first colour mode
  u8 mode2;      // the fraction types' second colour mode
  u8 strip;      // 0 big digits, 1 small
  u8 single;     // the fraction types: the current value only
  u8 pad;
  s32 value;
  // What a frame queues: a clock's three fields and two colons at the most,
  // or type 10's label.
  union {
    sPrintNumber number[3];
    sPrintTag label;
  };
  sPrintSprite sprite[2];
};
static_assert(offsetof(eNumber, mode) == 12);
static_assert(offsetof(eNumber, single) == 18);
static_assert(offsetof(eNumber, value) == 20);
static_assert(offsetof(eNumber, number) == 24);

struct eSprite {
  u8 mode;
  s16 x, y;
  s32 z;
  u8 r, g, b, a;
  sPrintSprite sprite;  // its UV index names the cell
};
static_assert(offsetof(eSprite, x) == 2);
static_assert(offsetof(eSprite, z) == 8);
static_assert(offsetof(eSprite, sprite) == 16);

struct eRibbon {
  s16 x, y;
  s32 z;
  s16 w, h;
  u8 mode;
  u8 step;
  u8 draw;
  u8 style;
  // Top-left, bottom-left, top-middle, bottom-middle, top-right,
  // bottom-right, and the end of the strip.
  sPrintPoint point[7];
};
static_assert(offsetof(eRibbon, mode) == 12);
static_assert(offsetof(eRibbon, point) == 16);
static_assert(sizeof(eRibbon) == 100);

constexpr u32 LINE_POINTS = 5;
struct eLinePoint {
  s32 x, y, z;
  u8 r, g, b, a;
};
struct eLine {
  u8 mode;
  u8 byte;
  u8 count;  // points, up to 5
  u8 limit;  // steps a segment takes
  u8 progress[LINE_POINTS];
  eLinePoint in[LINE_POINTS];
  eLinePoint out[LINE_POINTS];  // what the owner draws
};
static_assert(offsetof(eLine, progress) == 4);
static_assert(offsetof(eLine, in) == 12);
static_assert(offsetof(eLine, out) == 92);

struct eTagFont {
  u8 byte0, byte1;
  s16 x, y;
  s32 z;
  u8 r, b, g, a;
  sPrintTag tag;  // its text is the label
};
static_assert(offsetof(eTagFont, x) == 2);
static_assert(offsetof(eTagFont, z) == 8);
static_assert(offsetof(eTagFont, tag) == 16);

extern "C" {
eNumber *eNumberSet(eNumber *number, s32 ignored);
void eNumberMain(eNumber *number);
void eNumberNumberChange(void);

void eSpriteSet(eSprite *sprite, u16 uv);
void eSpriteMain(eSprite *sprite);

void eRibbonSet(eRibbon *ribbon, s32 style);
void eRibbonMain(eRibbon *ribbon);
void eRibbonModeChange(eRibbon *ribbon, s32 mode);

void eLineSet(eLine *line);
void eLineMain(eLine *line);

void eTagFontSet(eTagFont *label, const u8 *text);
void eTagFontMain(eTagFont *label);
}

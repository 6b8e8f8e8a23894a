// Three small pieces of the widget kit: the open and close animation of
// framed windows (outlines that grow or shrink with two fading echoes),
// `eWindow`, a bare framed window that can pop open with it, and `eCursol`,
// the animated cursor sprite of lists, scroll arrows and the message wait
// mark. Their owners run them once a frame; they draw through the print list.
#pragma once
#include <cstddef>

#include "game1/menu/print.h"
#include "platform/console/types.h"

enum : u8 {
  OPEN_CLOSE_START = 0,
  OPEN_CLOSE_RUNNING = 1,
  OPEN_CLOSE_DONE = 255,
};
// Type: low 4 bits 0 rotating open, 1 vertical open; 0x10 close.
enum : u8 { OPEN_ROTATE = 0x00, OPEN_VERTICAL = 0x01, CLOSE = 0x10 };

struct sOpenClose {
  u32 word;
  s16 x, y;
  s32 z;
  s16 w, h;  // the target rectangle
  u8 state;
  u8 type;
  u8 step;
  u8 pad;
  sPrintFrame outline[3];  // drawn this frame
};
static_assert(offsetof(sOpenClose, state) == 16);
static_assert(offsetof(sOpenClose, outline) == 20);
static_assert(sizeof(sOpenClose) == 68);

struct eWindow {
  s32 x, y, z, w, h;
  u8 r, g, b, a;  // not used for drawing
  u8 mode;
  u8 byte;
  u8 visible;
  u8 pad;
  sPrintFrame frame;
  sOpenClose anim;
};
static_assert(offsetof(eWindow, mode) == 24);
static_assert(offsetof(eWindow, frame) == 28);
static_assert(offsetof(eWindow, anim) == 44);

// Cursor types, which are also the cells of `cur_uv`.
enum : u8 { CURSOL_HAND = 0, CURSOL_UP = 1, CURSOL_DOWN = 2, CURSOL_WAIT = 3 };
struct eCursol {
  u8 mode;
  u8 visible;
  u8 counter;  // frames; the drop-in counts up from -4
  u8 type;
  s16 x, y;
  s32 z;
  u8 r, g, b, a;
  sPrintSprite sprite;
};
static_assert(offsetof(eCursol, x) == 4);
static_assert(offsetof(eCursol, sprite) == 16);
static_assert(sizeof(eCursol) == 36);

typedef s32 (*OpenCloseStep)(sOpenClose *anim);

extern "C" {
extern const OpenCloseStep openCloseHandlers[4];

void OpenCloseMain(sOpenClose *anim);
s32 OpenSubType00(sOpenClose *anim);
s32 OpenSubType01(sOpenClose *anim);
s32 CloseSubType00(sOpenClose *anim);

eWindow *eWindowSet(eWindow *window);
void eWindowMain(eWindow *window);

eCursol *eCursolSet(eCursol *cursor, s32 type);
s32 eCursolModeChange(eCursol *cursor, s32 mode);
void eCursolMain(eCursol *cursor);
}

// The animation frame of a cursor of `type` at frame counter `counter`:
// the hand's eight frames change every second frame, the others' four every
// fourth.
constexpr u32 cursol_frame(u32 type, u32 counter) { return type == 0 ? counter >> 1 & 7 : counter >> 2 & 3; }

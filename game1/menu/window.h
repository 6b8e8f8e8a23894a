// The framed window `WindowDX` (a textured frame that animates open and
// closed, with an optional title bar and gradient panel, and an owner
// callback that draws the contents every frame while open) and the list
// window `WindowSP` built on it: up to 24 items in one or two columns, a
// cursor under pad control with wrap-around, scroll arrows, a counter, and
// a kept position that can be restored.
#pragma once
#include <cstddef>

#include "game1/menu/message.h"
#include "game1/menu/widget.h"
#include "platform/console/types.h"

// State low bits of both windows; the whole byte 255 is a closed WindowDX.
enum : u8 {
  WINDOW_IDLE = 0,
  WINDOW_OPEN = 1,  // requested
  WINDOW_OPENING = 2,
  WINDOW_SHOWN = 3,
  WINDOW_CLOSE = 4,  // requested
  WINDOW_CLOSING = 5,
  WINDOW_CLOSED = 255,
};
// WindowSP's state high bits at the open request: open at once.
constexpr u8 WINDOW_SP_AT_ONCE = 0x10;

struct WindowDX;
typedef s32 (*WindowDXCallback)(WindowDX *window, u32 data);

struct WindowDX {
  s16 x, y;
  s32 z;  // title and panel at z + 2
  s16 w, h;
  const u8 *title;  // tag-font text; null: no title bar
  u8 state;
  u8 no_panel;
  u8 pad[2];
  WindowDXCallback callback;  // called every frame while open, twice at the open
  u32 data;
  sPrintFrame frame;
  sOpenClose anim;
  eTagFont label;
  eRibbon bar;
  eRibbon panel;
  sPrintSprite sprite;  // `win_uv` cell 9, for the owner
};
static_assert(offsetof(WindowDX, title) == 12);
static_assert(offsetof(WindowDX, state) == 16);
static_assert(offsetof(WindowDX, callback) == 20);
static_assert(offsetof(WindowDX, frame) == 28);

// A list item; the table ends with the empty-list entry, then a null text.
struct sWindowSPItem {
  const u8 *text;
  s32 value;
  u8 dim;  // drawn in (48, 48, 48), its number in (64, 64, 64)
  u8 pad[3];
};
static_assert(sizeof(sWindowSPItem) == 12);

// A kept cursor position.
struct sWindowSPKeep {
  u8 count, select, column, row, top;
};
static_assert(sizeof(sWindowSPKeep) == 5);

// Draw flags.
enum : u8 { WINDOW_SP_CURSORS = 1, WINDOW_SP_TEXTS = 2, WINDOW_SP_NUMBERS = 4 };

constexpr u32 WINDOW_SP_SLOTS = 24;
// Items a list counts at most: its kept positions hold the count in a byte.
constexpr s32 WINDOW_SP_MAX_ITEMS = 255;

struct WindowSP {
  u8 state;
  u8 draw;
  u8 opened;  // cleared when the window has opened
  u8 pad0;
  s16 x, y;
  s32 z;
  s16 w, h;
  const u8 *title;
  u8 columns;  // 1 or 2
  u8 rows;     // visible rows
  u8 pad1[2];
  s32 input;  // the pad word of the last WindowSPSelect
  sWindowSPItem *items;
  u8 column, row;
  u8 cols_used, rows_used;
  u8 top, top_limit;
  u8 digits;
  u8 pad2;
  s16 select;  // -1 none
  s16 count;
  WindowDX frame;
  eCursol cursor[3];  // selection, more above, more below
  eMessage text[WINDOW_SP_SLOTS];
  eNumber number[WINDOW_SP_SLOTS + 2];  // the items', then the counter's
  sPrintRect clip;
};
static_assert(offsetof(WindowSP, x) == 4);
static_assert(offsetof(WindowSP, columns) == 20);
static_assert(offsetof(WindowSP, input) == 24);
static_assert(offsetof(WindowSP, items) == 28);
static_assert(offsetof(WindowSP, select) == 40);
static_assert(offsetof(WindowSP, frame) == 44);

extern "C" {
WindowDX *WindowDXSet(WindowDX *window);
void WindowDXFlagChange(WindowDX *window, s32 request);
s32 WindowDXMain(WindowDX *window);

void WindowSPSet(WindowSP *list);
void WindowSPItemChange(WindowSP *list);
// The selection, or -1 for a list that is not open with items.
s32 WindowSPSelect(WindowSP *list, s32 pad);
void WindowSPSelectJump(WindowSP *list, s32 index);
s32 WindowSPMain(WindowSP *list);
void WindowSPKeepSelect(const WindowSP *list, sWindowSPKeep *keep);
void WindowSPKeepSelectCheck(sWindowSPKeep *keep);
// The restored top, or -1 for a list that is not open with items.
s32 WindowSPSetSelect(WindowSP *list, sWindowSPKeep *keep);
s32 subMWControlType00(WindowSP *list);
s32 subMWControlType01(WindowSP *list);
}

// The engine's on-screen debug menus: up to 16 hierarchical lists printed
// through the game's debug print and driven by its first pad. Only the
// development tools open them; with debug printing off they still run. Each
// program binds its pad words, print call and formats at start-up.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct sMenuItem {
  const char *label;
  s32 value;  // -1 disabled; above 0xFFFFF the address of a sub-page; else a result
};

// A page, the caller's record.
struct sMenuPage {
  u8 count;
  s8 initial;  // cursor on opening, -1 none
  u8 flags;    // bit 0: the cursor wraps
  u8 frames;   // opening frames
  u8 cursor;
  u8 pad[3];
  s32 open_value;    // into the result word when the page is opened
  s32 cancel_value;  // into the result word on a cross press
  sMenuItem items[1];
};
static_assert(offsetof(sMenuPage, open_value) == 8);
static_assert(offsetof(sMenuPage, items) == 16);

// What zglMenuOpen is given.
struct sMenuDesc {
  u8 kind;     // 1 list menu
  u8 options;  // bit 0: stay open after a choice
  s16 x, y, spacing;
  s32 cancel_value;
  sMenuPage *root;
  s32 *result;
};
static_assert(sizeof(sMenuDesc) == 20);

constexpr u32 ZGL_MENU_SLOTS = 16, ZGL_MENU_DEPTH = 8;

// A slot of menutbl.
struct sMenu {
  sMenuPage *root;
  u8 kind;
  u8 options;
  u8 state;  // ZGL_MENU_FREE ...
  u8 pad;
  s32 cancel_value;
  s32 chosen;
  s32 *result;
  s16 x, y, spacing;
  s16 depth;
  sMenuPage *page[ZGL_MENU_DEPTH];
  u16 counter[ZGL_MENU_DEPTH];  // opening frames so far: also the level's line step
  u8 spare[52];
};
static_assert(sizeof(sMenu) == 128);
static_assert(offsetof(sMenu, page) == 28);

enum : u8 { ZGL_MENU_FREE, ZGL_MENU_OPENING, ZGL_MENU_ACTIVE, ZGL_MENU_CLOSING_LEVEL, ZGL_MENU_CLOSING };
enum : u8 { ZGL_MENU_LIST = 1 };
enum : u8 { ZGL_MENU_STAY_OPEN = 1 };
enum : u8 { ZGL_MENU_WRAP = 1 };

// What the menus take of a game: port 0's pressed and repeat words with the
// bits of the buttons they read, the debug print and the three item formats.
struct ZglMenuGame {
  const u16 *pressed;
  const u16 *repeat;
  u16 up, down, circle, cross;
  void (*print)(s32 x, s32 y, const char *format, ...);
  const char *cursor_format;    // the item under the cursor
  const char *disabled_format;  // an item the cursor skips
  const char *plain_format;
  // A stay-open menu with no result word closes on a choice made with Cross
  // held too (the second game), or stays open whatever is held (the first).
  bool cross_closes_pointerless;
};
void zgl_menu_bind(const ZglMenuGame &game);

// Code 12's three colour bytes copied as they stand, zeros too: red under
// the cursor, grey for an item the cursor skips.
extern const char zgl_menu_cursor_format[];
extern const char zgl_menu_disabled_format[];

extern "C" {
extern sMenu menutbl[ZGL_MENU_SLOTS];
void zglMenuInitial(void);
// The slot used (-1: the first free one), or -1 when none is free.
s32 zglMenuOpen(s32 slot, const sMenuDesc *desc);
// Once a frame: steps and prints every menu in use.
void zglMenuDraw(void);
}

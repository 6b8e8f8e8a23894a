// The development text cursor of the debug read-outs: lines one under the
// other at a line height, a count-only mode, a path shortener for long file
// names, and the masked key record of the debug viewer.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 DB_LINE_BYTES = 264;  // a line of 263 characters at most

// The pad's words masked, and the stick bytes (always 0 here).
struct PadKeyState {
  u16 held;
  u16 pressed;
  u16 repeat;
  u16 released;
  s8 stick[8];
};
static_assert(sizeof(PadKeyState) == 16);
static_assert(offsetof(PadKeyState, stick) == 8);

extern "C" {
extern s32 dbCX, dbCY, dbCH;
extern u32 dbMODE;  // non-zero: lines are counted, not drawn
// Cursor at (2x, 2y), line height 24; returns 2y.
s32 DB_reset(s32 x, s32 y);
// Cursor at (2x, 2y), line height 2 x height; returns 2 x height.
s32 DB_reset2(s32 x, s32 y, s32 height);
// Moves the cursor by (dx, dy), not doubled; returns dy.
s32 DB_incPos(s32 dx, s32 dy);
s32 DB_cmode(s32 mode);
// `text` at the cursor in white; the cursor stays.
u8 *DB_params(const char *text);
// One line at the cursor, then the cursor a line down; nothing while the
// font's debug print is off. DB_printf draws in the count-only mode too.
void DB_println(const char *format, ...) __attribute__((format(printf, 1, 2)));
s32 DB_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// `path` and a line feed into `out` (DB_LINE_BYTES), shortened to its first
// folder, "..." and its last part when longer than `width`; the characters
// written.
s32 DB_pathGetShortPath(char *out, const char *path, s32 width);
// The part after the last slash, or the whole path.
const char *DB_pathFindName(const char *path);
// The last `c` before index `position`, or null.
const char *STR_indexReverse(const char *text, s32 position, char c);
// A read-out line through the font's debug print, formatted here: the
// font's own formatter knows no precision.
void db_debug_printf(s32 x, s32 y, const char *format, ...) __attribute__((format(printf, 3, 4)));
// Port 0 or 1's held, pressed, repeat and released words ANDed with `mask`.
void PAD_getKey(PadKeyState *key, s32 port, u16 mask);
}

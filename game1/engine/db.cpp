/*
 * Steps a text cursor down the screen and prints debug lines at it through the font queue.
 * DB_reset or DB_reset2 places the cursor and sets the line height in doubled units, and the line
 * printers then move it down by dbCH per line. Count-only mode makes DB_println move the cursor
 * without drawing, so a caller can learn a listing's height from dbCY. The path, string and pad
 * helpers use none of this state.
 */
#include "game1/engine/db.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"

namespace {
constexpr u32 kWhite = 0xFFFFFF;
constexpr u32 kBoth = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
constexpr size_t kFirstFolderMax = 127;

// Both bits must be set: with either one missing the line printers return before they move the
// cursor.
bool debug_print_on() { return (zglFontGetFlags() & kBoth) == kBoth; }

void line(bool draw, const char *format, va_list ap) {
  char text[DB_LINE_BYTES];
  vsnprintf(text, sizeof text, format, ap);
  if (draw) zglFontPrint(dbCX, dbCY, kWhite, text);
  dbCY += dbCH;
}
}  // namespace

extern "C" {
s32 dbCX, dbCY, dbCH = 24;
u32 dbMODE;

s32 DB_reset(s32 x, s32 y) {
  dbCX = 2 * x;
  dbCY = 2 * y;
  dbCH = 24;
  return dbCY;
}

s32 DB_reset2(s32 x, s32 y, s32 height) {
  dbCX = 2 * x;
  dbCY = 2 * y;
  dbCH = 2 * height;
  return dbCH;
}

s32 DB_incPos(s32 dx, s32 dy) {
  dbCX += dx;
  dbCY += dy;
  return dy;
}

s32 DB_cmode(s32 mode) {
  dbMODE = (u32)mode;
  return mode;
}

u8 *DB_params(const char *text) { return zglFontPrint(dbCX, dbCY, kWhite, text); }

void DB_println(const char *format, ...) {
  if (!debug_print_on() || !format) return;
  va_list ap;
  va_start(ap, format);
  line(dbMODE == 0, format, ap);
  va_end(ap);
}

s32 DB_printf(const char *format, ...) {
  if (!debug_print_on() || !format) return 0;
  va_list ap;
  va_start(ap, format);
  line(true, format, ap);
  va_end(ap);
  return 0;
}

s32 DB_pathGetShortPath(char *out, const char *path, s32 width) {
  if (!out) return 0;
  if (!path) path = "";
  const size_t n = strlen(path);
  int put;
  if (width >= 0 && n <= (size_t)width) {
    put = snprintf(out, DB_LINE_BYTES, "%s\n", path);
  } else {
    // The first part keeps its slash and the last part starts with one: data/a/b/f.tex becomes
    // data/.../f.tex. In a path without a slash, first is 0 and the whole path follows the dots.
    const char *slash = strchr(path, '/'), *last = strrchr(path, '/');
    size_t first = slash ? (size_t)(slash - path) + 1 : 0;
    if (first > kFirstFolderMax) first = kFirstFolderMax;
    put = snprintf(out, DB_LINE_BYTES, "%.*s...%s\n", (int)first, path, last ? last : path);
  }
  // Cut to the line: the count is of what the buffer holds.
  return put < 0 ? 0 : put >= (int)DB_LINE_BYTES ? (s32)DB_LINE_BYTES - 1 : put;
}

const char *DB_pathFindName(const char *path) {
  if (!path) return nullptr;
  const char *last = strrchr(path, '/');
  return last ? last + 1 : path;
}

const char *STR_indexReverse(const char *text, s32 position, char c) {
  if (!text) return nullptr;
  // The search starts one before position, which must not lie beyond the text's end.
  for (s32 i = position - 1; i >= 0; --i)
    if (text[i] == c) return text + i;
  return nullptr;
}

void db_debug_printf(s32 x, s32 y, const char *format, ...) {
  char text[DB_LINE_BYTES];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  zglFontDebugPrintf(x, y, "%s", text);
}

void PAD_getKey(PadKeyState *key, s32 port, u16 mask) {
  if (!key) return;
  // A port other than 1 reads pad 0.
  const sPadButtons &b = PadData[port == 1 ? 1 : 0].word1;
  key->held = (u16)(b.held & mask);
  key->pressed = (u16)(b.pressed & mask);
  key->repeat = (u16)(b.repeat & mask);
  key->released = (u16)(b.released & mask);
  memset(key->stick, 0, sizeof key->stick);
}
}

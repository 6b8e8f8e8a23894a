/*
 * Keeps a text cursor in shared globals that printed lines move down, so callers place it with
 * DB_reset() first and can read afterwards how far the text reached.
 */
#include "game1/devtools/db.h"

#include <cstdarg>
#include <cstdio>

#include "game1/engine/font.h"

namespace {
constexpr u32 kWhite = 0xFFFFFF;
constexpr u32 kBoth = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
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

s32 DB_incPos(s32 dx, s32 dy) {
  dbCX += dx;
  dbCY += dy;
  return dy;
}

void DB_println(const char *format, ...) {
  // Unless both flags are set the cursor stays put too.
  if ((zglFontGetFlags() & kBoth) != kBoth || !format) return;
  char line[264];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  if (!dbMODE) zglFontPrint(dbCX, dbCY, kWhite, line);
  dbCY += dbCH;
}
}

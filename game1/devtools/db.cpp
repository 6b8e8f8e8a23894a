#include "game1/devtools/db.h"

#include <cstdarg>
#include <cstdio>

#include "game1/engine/font.h"

namespace {
constexpr u32 kDebugOn = 0x3;  // font ready and debug print on
constexpr u32 kWhite = 0xFFFFFF;
}  // namespace

extern "C" {
s32 dbCX, dbCY, dbCH = 24, dbMODE;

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
  if ((zglFontGetFlags() & kDebugOn) != kDebugOn) return;
  char text[264];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (dbMODE == 0) zglFontPrint(dbCX, dbCY, kWhite, text);
  dbCY += dbCH;
}
}

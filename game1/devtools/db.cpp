#include "game1/devtools/db.h"

extern "C" {
s32 dbCX, dbCY, dbCH;

s32 DB_reset(s32 x, s32 y) {
  dbCX = 2 * x;
  dbCY = 2 * y;
  dbCH = 24;
  return dbCY;
}
}

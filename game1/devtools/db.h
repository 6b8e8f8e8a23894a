// The development text cursor of the debug read-outs.
#pragma once
#include "platform/core/types.h"

extern "C" {
extern s32 dbCX, dbCY, dbCH;
extern u32 dbMODE;  // non-zero: lines are counted, not drawn
// Cursor at (2x, 2y), line height 24; returns 2y.
s32 DB_reset(s32 x, s32 y);
// Moves the cursor by (dx, dy), not doubled; returns dy.
s32 DB_incPos(s32 dx, s32 dy);
// One line at the cursor, then the cursor a line down; nothing while the
// font's debug print is off.
void DB_println(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

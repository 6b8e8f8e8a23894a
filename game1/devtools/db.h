// The development text cursor of the debug read-outs.
#pragma once
#include "platform/core/types.h"

extern "C" {
extern s32 dbCX, dbCY, dbCH;
// Cursor at (2x, 2y), line height 24; returns 2y.
s32 DB_reset(s32 x, s32 y);
}

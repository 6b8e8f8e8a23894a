// zorv/util/Layout: places characters, map units and effects at the layout
// points of the current map's collision data (kind 512 + manager, index
// 0x8000 + n: x, y, z and a rotation about y).
#pragma once
#include "platform/console/types.h"

extern "C" {
// The manager id the last getManager gave.
extern s32 layoutManagerId;

// Puts a character, a map unit or an effect at layout point n of a manager
// and tells the script object ("px", "py", "pz", "ry"); nothing when the
// point or the peer is missing.
void LAYOUT_mapID_setChr(void *object, s32 manager, s32 n);
void LAYOUT_mapID_setUnit(void *object, s32 manager, s32 n);
void LAYOUT_mapID_setEffect(void *object, s32 manager, s32 n);
}

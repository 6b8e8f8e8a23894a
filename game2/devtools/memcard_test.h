// The memory-card test screen's reports and callbacks: the size and icon
// bounds of the card's icon data files, the scan callbacks that print what
// a scan of the card found, and the ports' names.
#pragma once
#include "platform/console/types.h"

constexpr u32 MC_CARD_DATA_BYTES = 0x50000;  // each card data set's buffer
constexpr u32 MC_ICON_HEAD = 20;             // id, shapes, texture kind, scale, vertices

extern "C" {
// Prints "callback:%d"; -1.
s32 DebugCallbackLog(s32 type);
// Prints each first-game save found and the scan's end: null.
void *McOldDataCheckCallback(s32 type, const u8 *record);
const char *mt_GetPortName(s32 port);
// Prints the file's name, reads it into `buffer` (MC_CARD_DATA_BYTES of
// room) and reports its three icon models: the bytes read, -1 when none.
s32 McFileSectionsReport(const char *name, u8 *buffer);
// The model at `icon`: its bounds printed and the zoom that fits it.
void McIconBoundsReport(const u8 *icon, f32 *zoom);
}

// The same within `bytes` of the model: false (told) when its counts run
// past them.
bool mc_icon_bounds(const u8 *icon, u32 bytes, f32 *zoom);

// The memory-card test screen: load, save, format and unformat on either
// card port, listings and scans of a card, a dummy file, HDD loads and saves,
// one state a frame; its reports of the card's icon data files (size and
// icon bounds), the scan callbacks that print what a scan found, the ports'
// names. Reached only through the development program choice.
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

extern "C" void MemcardTest(void);

// The screen's start (the thumbnail, the card data sets and their reports)
// and one frame of it.
void memcard_test_begin(void);
void memcard_test_frame(void);
// The dummy file's keep amount 0-999 by RIGHT and LEFT, by 100 when asked.
s32 memcard_test_keep_step(s32 keep, u16 buttons, bool by_hundred);

struct MemcardTestView {
  s32 state, cursor, device, file, keep, result;
};
MemcardTestView memcard_test_view_for_tests(void);
void memcard_test_ports_for_tests(const u32 *ports);

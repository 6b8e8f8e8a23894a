// The main menu scene the field opens with TRIANGLE.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The menu's own frames until it closes; 0.
s32 menuSceneRunLoop(void);
// CIRCLE next to a key object: the menu with the map choice page.
s32 menuSceneRunKeyCheck(void);

// The loaded MainMenu.txd (null until read) and its bytes.
extern const u8 *menuMainTxd;
extern u32 menuMainTxdBytes;
// Entry n of a text table: its start + the n-th 32-bit offset; null when
// the table, the offset or the text lies outside its bytes.
const char *txdTableEntry(const u8 *table, u32 bytes, s32 n);
const char *menuMainTxdEntry(s32 n);
}

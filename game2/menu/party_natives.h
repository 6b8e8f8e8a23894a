// The menu's text tables as the party natives and the menu pages read
// them.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The loaded MainMenu.txd (null until read) and its bytes.
extern const u8 *menuMainTxd;
extern u32 menuMainTxdBytes;
// Entry n of MainMenu.txd; null when it has none.
const char *menuMainTxdEntry(s32 n);
}

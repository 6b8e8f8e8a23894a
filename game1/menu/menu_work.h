// The main-menu framework: what the engine font, the party set-up, the
// terminal and the print list need of it so far.
#pragma once
#include "platform/core/types.h"

constexpr u32 MENU_WORK_END_BYTES = 0x10000;

extern "C" {
// The simulator scene chosen in the terminal, 0 none.
extern s32 OxaSimulationNo;
// Loads the menu window textures into the window texture block that the
// font's texture reload (mode 2) uploads; block null: the font's own.
void WindowTexLoad(void *block, int flag);
// The texture pack of window texture n: 0 and 1 the window area, 2 the
// second menu texture; null for others.
void *WindowTexAddrGet(int n);
// The 64 KiB menu scratch area, zeroed, for temporary files.
void *MenuWorkEndGet(void);
// Takes the end of the used scratch area.
void MenuWorkEndCheck(void *end);
}

// The main menu's pages, one frame each; the framework's page switch calls
// them by page type. Each page lives in its own file.
#pragma once
#include "platform/console/types.h"

extern "C" {
void TopMenu(void);
// A non-zero result is the mini-game the menu ends into.
s32 MenuItem(void);
void MenuEther(void);
// Mode 0 the Character page, 1 the battle formation.
void MenuCharactor(s32 mode);
void MenuVave(void);
void MenuSystem(void);
void MenuTec(void);
void MenuSkill(void);
// Sets up the formation display in the background-model task list; the
// area's end.
u8 *MenuBackModelSet(u8 *area);
}

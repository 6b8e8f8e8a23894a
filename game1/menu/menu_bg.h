// The menus' presentation services: the animated backdrop behind every menu
// screen (noise-textured panels drifting in over the captured field frame).
#pragma once
#include "game1/engine/task.h"
#include "platform/core/types.h"

// The backdrop's parameter block in the menu's work area.
constexpr u32 MENU_BG_BLOCK_BYTES = 2112;
constexpr u32 MENU_BG_PANELS = 16;

extern "C" {
// Prepares the block's noise texture and adds the panel tasks to the list.
void gefMenuBgEntry(sTaskList *list, void *block);
}

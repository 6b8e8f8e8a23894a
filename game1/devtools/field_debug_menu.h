// The field debug menu of field mode 8: six pages stepped by L1 and R1
// (actions, memory, switches and the object pages).
#pragma once
#include "platform/console/types.h"

constexpr int DEBUG_MENU_PAGES = 6;
constexpr int DEBUG_MENU_ACTIONS = 10;
constexpr int DEBUG_MENU_SWITCHES = 7;
constexpr int DEBUG_MENU_MAP_LIMIT = 2000;  // map numbers step over 0-1999
constexpr int DEBUG_MENU_SCENES = 10000;    // scene numbers 0-9999

extern "C" {
extern s32 GameSnapShotNumber;        // 0-9: the snapshot file's digit
extern u8 SnapDrawCreditFlag;         // the snapshot pages draw the credit
extern s32 DebugMenuResourceSizeAdd;  // added to the used-memory figure

// One frame of the menu; all input from pad 0.
void GameDebugMenu(void);
}

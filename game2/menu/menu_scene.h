// The main menu scene the field opens with TRIANGLE.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The menu's own frames until it closes; 0.
s32 menuSceneRunLoop(void);
// CIRCLE next to a key object: the menu with the map choice page.
s32 menuSceneRunKeyCheck(void);
}

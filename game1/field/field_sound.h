// The field's sound banks swapped around battles, menus and the terminal.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Opening a menu (0) or the terminal (1): the field's banks are freed.
void GameCFSoundMenuPurge(s32 keep_music);
}

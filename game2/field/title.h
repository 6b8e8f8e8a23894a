// The boot check and logos, the title screen and a new game's state
// (overlay 2).
#pragma once
#include "platform/console/types.h"

// Where the title lies in overlay 2's code window.
constexpr u32 TITLE_CODE_ADDRESS = 0x08A80100;

extern "C" {
// The memory-card check and the logo slides, once a run.
s32 LogoFirst(void);
// The title screen: the entry word of what was chosen (0: nothing to enter).
s32 Title(void);
// A new game: the progress record and the game flags cleared, the first scene next.
void TitleGameInit(void);
}

// The pause display: "PAUSE" over the dimmed picture while the field is
// paused, and with two lines of help while a field movie is paused.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Once a frame while the field is paused.
void PauseMenu(void);
// "PAUSE" centred at (256, 200), then the dimming.
void GamePauseDispCf(void);
// The dimming packet sent by reference with the frame.
void GamePauseDispBG(void);
// "PAUSE" and the help lines of a paused movie.
void GamePauseDispEvent(void);
}

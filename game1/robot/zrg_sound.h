// The robot game's sounds over the engine's sound layer. First form: the
// menu sounds and effect rings; the music and the robots' sound objects come
// with the robot game's loop.
#pragma once
#include "platform/core/types.h"

void ZrgSoundSystemRing(s32 nID);  // nothing for ids <= 0
void ZrgSoundSystemStop(void);     // every effect of the game's bank
void ZrgSoundSystemCursor(void);
void ZrgSoundSystemOk(void);
void ZrgSoundSystemCancel(void);
void ZrgSoundSystemNG(void);

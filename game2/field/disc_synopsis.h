// The synopsis screen at every field start, and its cross-fade.
#pragma once
#include "platform/console/types.h"

extern "C" {
void GameSynopsis(void);
// 1 when the soft reset was pressed during it, else 0.
s32 GameSynopsisCrossfadeWait(void);
}

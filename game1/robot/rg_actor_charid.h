// Robot-game character names and ids (robots 0-5, the other characters 6-24).
#pragma once
#include "platform/console/types.h"

enum : s32 { RG_CHAR_ID_COUNT = 25 };

s32 RgActorNameToCharID(const char *pszName);  // case-blind; -1 unknown
const char *RgActorCharIDToName(s32 nID);      // null outside 0-24

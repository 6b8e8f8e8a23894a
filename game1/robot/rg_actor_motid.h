// Robot-game motion names of the text files and their motion ids.
#pragma once
#include "platform/console/types.h"

// Case-blind: the named motions, "MOT_1"-"MOT_99" (0-98), "WMOT_1"-"WMOT_99"
// (2048-2146); "nul" and unknown names (reported) -1.
s32 RgActorMotIDGetFromName(const char *pszName);

// The script camera. Least form until it lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Puts the script cameras back to their defaults.
void TCAMERA_init(void);
// The script camera record of studio camera index (0 to 7); its first word
// is the script object's class word.
void *TCAMERA_get(s32 index);
}

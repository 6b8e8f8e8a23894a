// Pad vibration of the field. Least form until it lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
void Vibration_Stop(void);
void Vibration_Set_Weak(s32 frames);
}

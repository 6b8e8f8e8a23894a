// The battle HUD's drawing kit.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Sends the HUD textures for this frame's drawing.
void menuStatTexTrans(void);
}

// The main menu's background layers, read a layer at a time.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The layer read with this tag's low byte has come in.
void bgLayerAdvance(s32 slot);
// Forgets every layer read into the read service's arena.
void bgLayerResetState(void);
}

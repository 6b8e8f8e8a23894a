// The motion layer's water: the water test scene's studio and its loop.
#pragma once
#include "platform/console/types.h"

extern "C" {
void tiWaterInitStudio(void);
// The scene's own frames until it ends.
void tiWaterSceneLoop(void);
}

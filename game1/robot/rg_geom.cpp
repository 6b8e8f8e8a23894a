#include "game1/robot/rg_geom.h"

f32 RgGetFrameTime(void) { return 1.0f / 30.0f; }

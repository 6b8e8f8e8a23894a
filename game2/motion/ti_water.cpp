// Until the water surfaces are built here, their test scene's entries say
// once that they were called and return.
#include "game2/motion/ti_water.h"

#include "platform/console/log.h"

extern "C" {

void tiWaterInitStudio(void) { PC_LOG_ONCE("water: tiWaterInitStudio called; the water test studio is not in this build"); }

void tiWaterSceneLoop(void) { PC_LOG_ONCE("water: tiWaterSceneLoop called; the water test scene is not in this build"); }

}  // extern "C"

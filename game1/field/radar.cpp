#include "game1/field/radar.h"

#include "platform/console/services.h"

extern "C" {
s32 GameRadarInit(void) {
  PC_STUB("field", "GameRadarInit");
  return 0;
}

s32 GameRadarDraw(const GameRadarFrame *) {
  PC_STUB("field", "GameRadarDraw");
  return 0;
}
}

#include "game2/field/undu.h"

#include <cstring>

#include "platform/console/log.h"

extern "C" {

sUnduParam *UnduParamInit(sUnduParam *param) {
  if (!param) return param;
  memset(param, 0, sizeof *param);
  param->passes = 16;
  param->steps = 16;
  param->wallGroup = 255;
  param->stepHeight = 1.0f;
  param->height = -1000.0f;
  param->work = 0x70000000u;  // the console scratchpad
  param->radius = 0.5f;
  param->wallValue = 1;
  return param;
}

// Until the collision blocks are read there is no block and no mesh.
void mapLoadBlock(void *) { PC_STUB("field", "mapLoadBlock: no collision blocks yet"); }
void *UnduDataGetHeader(s32, s32) {
  PC_STUB("field", "UnduDataGetHeader: no collision blocks yet");
  return nullptr;
}
}

// Parameter-list lookup of the robot game. Until the robot game lands it only
// says that it was called and finds nothing.
#include "game1/robot/robot_param.h"

#include "platform/console/services.h"

extern "C" void *_FindEntry(void *pParaList, const char *pszName) {
  (void)pParaList;
  (void)pszName;
  PC_STUB("robot", "_FindEntry");
  return nullptr;
}

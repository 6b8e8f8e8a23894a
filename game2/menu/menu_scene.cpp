// Until the menu scene is built it closes as soon as it opens.
#include "game2/menu/menu_scene.h"

#include "platform/console/log.h"

extern "C" {
s32 menuSceneRunLoop(void) {
  PC_STUB("menu", "menuSceneRunLoop: no main menu yet");
  return 0;
}

s32 menuSceneRunKeyCheck(void) {
  PC_STUB("menu", "menuSceneRunKeyCheck: no main menu yet");
  return 0;
}
}

// Until the file screen is built: nothing is loaded or saved.
#include "game2/menu/file.h"

#include "platform/console/log.h"

extern "C" s32 MenuFileMain(s32 mode) {
  PC_STUB("file", "MenuFileMain: no file screen yet");
  pc_log("file: %s screen: no save loaded", mode == FILE_SCREEN_LOAD ? "load" : "save");
  return 0;
}

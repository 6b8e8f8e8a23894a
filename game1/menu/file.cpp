// Least form of the save and load screens until they land: every visit is
// left at once without a save.
#include "game1/menu/file.h"

#include "platform/console/services.h"

extern "C" s32 MenuFileMain(s32) {
  PC_STUB("menu", "MenuFileMain");
  return 0;
}

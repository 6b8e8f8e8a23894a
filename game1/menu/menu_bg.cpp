// The backdrop panels in their least form until they land: the menus show
// the captured frame alone.
#include "game1/menu/menu_bg.h"

#include "platform/console/services.h"

extern "C" void gefMenuBgEntry(sTaskList *, void *) { PC_STUB("menu", "gefMenuBgEntry"); }

// The Character page in its least form until it lands: back to the top menu.
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "platform/console/services.h"

extern "C" void MenuCharactor(s32) {
  PC_STUB("menu", "MenuCharactor");
  ChangeTopLevel(MENU_TOP);
}

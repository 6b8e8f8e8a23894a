// The Ether page in its least form until it lands: back to the top menu.
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "platform/console/services.h"

extern "C" void MenuEther(void) {
  PC_STUB("menu", "MenuEther");
  ChangeTopLevel(MENU_TOP);
}

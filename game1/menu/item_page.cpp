// The Item page in its least form until it lands: back to the top menu.
#include "game1/menu/menu_work.h"
#include "game1/menu/pages.h"
#include "platform/console/services.h"

extern "C" s32 MenuItem(void) {
  PC_STUB("menu", "MenuItem");
  ChangeTopLevel(MENU_TOP);
  return 0;
}

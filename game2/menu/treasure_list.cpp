// Until the field info menus are built they return at once.
#include "game2/menu/treasure_list.h"

#include "platform/console/log.h"

extern "C" {
void ysegfResetSelection(void) { PC_STUB("treasure_list", "ysegfResetSelection: no field info menu yet"); }
void ysegfRunMenu(void) { PC_STUB("treasure_list", "ysegfRunMenu: no field info menu yet"); }
}

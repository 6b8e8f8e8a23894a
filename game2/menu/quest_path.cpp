// Until the field info menus are built they return at once.
#include "game2/menu/quest_path.h"

#include "platform/console/log.h"

extern "C" {
void yg2PathInit(void) { PC_STUB("quest_path", "yg2PathInit: no field info menu yet"); }
void yg2PathRun(void) { PC_STUB("quest_path", "yg2PathRun: no field info menu yet"); }
}

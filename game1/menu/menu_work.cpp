// Least form of the main-menu framework until it lands: no window textures,
// so the block the font uploads stays empty.
#include "game1/menu/menu_work.h"

#include "platform/console/services.h"

extern "C" void WindowTexLoad(void *, int) { PC_STUB("menu", "WindowTexLoad"); }

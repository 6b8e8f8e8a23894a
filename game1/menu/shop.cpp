#include "game1/menu/shop.h"

#include "platform/console/services.h"

extern "C" void MenuShopMain(s32) { PC_STUB("menu", "MenuShopMain"); }

#include "game1/menu/shop.h"

#include "platform/core/log.h"

extern "C" void MenuShopMain(s32) { PC_STUB("menu", "MenuShopMain"); }

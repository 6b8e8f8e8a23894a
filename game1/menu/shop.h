// The shop screen. Least form until the shop lands.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Runs the shop screen until it is closed.
void MenuShopMain(s32 shop);
}

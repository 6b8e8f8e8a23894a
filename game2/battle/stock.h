// The battle's turn stock: four entries, each the unit data of a stocked
// turn (none empty).
#pragma once
#include "platform/console/types.h"

constexpr s32 ACT_STOCK_ENTRIES = 4;

extern "C" {
// The four entries.
const u16 *const *actStockGet(void);
}

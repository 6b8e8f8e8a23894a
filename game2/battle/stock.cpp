// No turn is stocked until the battle's turns fill the stock.
#include "game2/battle/stock.h"

#include "platform/console/log.h"

namespace {
const u16 *const kEmpty[ACT_STOCK_ENTRIES] = {};
}

extern "C" const u16 *const *actStockGet(void) {
  PC_STUB("battle", "actStockGet: the turn stock stays empty");
  return kEmpty;
}

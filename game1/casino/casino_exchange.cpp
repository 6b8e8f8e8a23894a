// Least forms until the exchange screens land: each goes back to the entry
// menu, whose exchange submenu is still open.
#include "game1/casino/casino_exchange.h"

#include "game1/casino/casino.h"
#include "platform/console/services.h"

void casino_exchange_main(void) {
  PC_STUB("casino", "coin exchange");
  GameModeChange(CASINO_MODE_MENU);
}

void casino_shop_main(void) {
  PC_STUB("casino", "prize shop");
  GameModeChange(CASINO_MODE_MENU);
}

void casino_viewer_main(void) {
  PC_STUB("casino", "picture viewer");
  GameModeChange(CASINO_MODE_MENU);
}

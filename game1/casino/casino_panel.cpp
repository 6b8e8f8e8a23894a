// Least form until the nine-panel game lands: nothing dealt, and its first
// frame goes back to the entry menu.
#include "game1/casino/casino_panel.h"

#include "game1/casino/casino.h"
#include "platform/console/services.h"

void casino_panel_deal(void) { PC_STUB("casino", "nine-panel deal"); }

void casino_panel_main(void) {
  PC_STUB("casino", "nine-panel game");
  GameModeChange(CASINO_MODE_MENU);
}

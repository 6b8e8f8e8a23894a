// Least form until poker lands: back to the entry menu.
#include "game1/casino/casino_poker.h"

#include "game1/casino/casino.h"
#include "platform/console/services.h"

void casino_poker_main(void) {
  PC_STUB("casino", "poker");
  GameModeChange(CASINO_MODE_MENU);
}

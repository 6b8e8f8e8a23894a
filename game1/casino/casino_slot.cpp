// Least form until the slot machine lands: back to the entry menu.
#include "game1/casino/casino_slot.h"

#include "game1/casino/casino.h"
#include "platform/console/services.h"

extern "C" void slot_main(void) {
  PC_STUB("casino", "slot_main");
  GameModeChange(CASINO_MODE_MENU);
}

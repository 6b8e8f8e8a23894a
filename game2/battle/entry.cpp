// Until the battle entries are built the party's battle slots are the bare
// records the loader reads.
#include "game2/battle/entry.h"

extern "C" {
u8 battleSlotTable[BATTLE_SLOTS][BATTLE_ENTRY_BYTES];
}

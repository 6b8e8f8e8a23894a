// What the field sets before a battle.
// Least form until the battle system lands.
#include "game1/battle/battle.h"

#include "platform/console/services.h"

extern "C" {
void mapNoSet(s32) { PC_STUB("battle", "mapNoSet"); }
void monsSetNoSet(s32) { PC_STUB("battle", "monsSetNoSet"); }
}

// Until the party's player update is built the slots stay as they were
// rebuilt, empty.
#include "game2/field/player.h"

#include "platform/console/log.h"

extern "C" void resPlayerSlotsLoadModels(s32, s32, s32) {
  PC_STUB("field", "resPlayerSlotsLoadModels: no party models yet");
}

extern "C" void uwamonoPlayerUpdate(void) { PC_STUB("field", "uwamonoPlayerUpdate: no player update yet"); }
extern "C" void uwamonoAttachPlayerParts(void) {
  PC_STUB("field", "uwamonoAttachPlayerParts: no player parts yet");
}

u8 playerSlotSkipHeaderFlag;
extern "C" void uwamonoChangePlayerModel(s32) { PC_STUB("field", "uwamonoChangePlayerModel: no player model yet"); }

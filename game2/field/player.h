// The party's player models.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Makes the three player slots hold the three model ids (an id a slot
// holds already stays there).
void resPlayerSlotsLoadModels(s32 id0, s32 id1, s32 id2);
// The player's update of the frame.
void uwamonoPlayerUpdate(void);
// The part actors hung on the player's joints again.
void uwamonoAttachPlayerParts(void);
// Makes the player this model (bit 31, a mech's, is ignored).
void uwamonoChangePlayerModel(s32 id);
// Set by the party's mode native before the models are reloaded.
extern u8 playerSlotSkipHeaderFlag;
}

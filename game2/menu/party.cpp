// Until the party lists are built the party has no slots to move or models
// to load.
#include "game2/menu/party.h"

#include "platform/console/log.h"

namespace {
PartyRecord first_party;
}

extern "C" {
PartyState ptState = {&first_party};

void ptSwapSlots(s32, s32) { PC_STUB("party", "ptSwapSlots: no party lists yet"); }
s32 ptFindSlot(s32) {
  PC_STUB("party", "ptFindSlot: no party lists yet");
  return -1;
}
void ptEnterSplit(void) { PC_STUB("party", "ptEnterSplit: no party lists yet"); }
void ptLoadPartyModels(void) { PC_STUB("party", "ptLoadPartyModels: no party models yet"); }
void ptApplyCurrentModel(void) { PC_STUB("party", "ptApplyCurrentModel: no party models yet"); }
}

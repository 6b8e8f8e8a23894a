// Until the party lists are built the party is a fixture roster: three
// front members, no vehicles, the menu allowed in both layouts.
#include "game2/menu/party.h"

#include "platform/console/log.h"

namespace {
PartyRecord first_party = {0, 0, -1, 0, {}};
PartyMember roster[PARTY_FRONT] = {{1}, {2}, {3}};
}  // namespace

extern "C" {
PartyState ptState = {&first_party, {&roster[0], &roster[1], &roster[2]}, {}, 0, 0, 0, 1, 1, 1, 0, 3, -1, {}};

void ptSwapSlots(s32, s32) { PC_STUB("party", "ptSwapSlots: no party lists yet"); }
s32 ptFindSlot(s32 member) {
  PC_STUB("party", "ptFindSlot: the fixture roster");
  for (s32 i = 0; i < PARTY_LIST; ++i)
    if (ptState.listA[i] && (s32)ptState.listA[i]->characterId == member) return i;
  return -1;
}
void ptEnterSplit(void) { PC_STUB("party", "ptEnterSplit: no party lists yet"); }
void ptLeaveSplit(void) { PC_STUB("party", "ptLeaveSplit: no party lists yet"); }
void ptLoadPartyModels(void) { PC_STUB("party", "ptLoadPartyModels: no party models yet"); }
void ptApplyCurrentModel(void) { PC_STUB("party", "ptApplyCurrentModel: no party models yet"); }
void ptReset(void) { PC_STUB("party", "ptReset: the fixture roster"); }
void ptRefresh(void) { PC_STUB("party", "ptRefresh: the fixture roster"); }
void ptRefreshCurrent(void) { PC_STUB("party", "ptRefreshCurrent: no party models yet"); }

s32 ptAllCopilotsAssigned(void) {
  PC_STUB("party", "ptAllCopilotsAssigned: the fixture roster's seats");
  for (s32 k = 0; k < PARTY_VEHICLES; ++k)
    if (ptState.listA[PARTY_FIRST_VEHICLE + k] && !ptState.listB[k]) return 0;
  return 1;
}
}

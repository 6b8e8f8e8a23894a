// The party record lives in the save record. The party services are in
// their least form until the party pages land: each says once that it was
// called, changes nothing and answers 0.
#include "game1/menu/party.h"

#include "game1/menu/save_data.h"
#include "platform/console/services.h"

namespace {
s32 last_index = -1;
}

#define PARTY_SERVICE(name)            \
  void name(s32 index) {               \
    last_index = index;                \
    PC_STUB("party", #name);           \
  }
#define PARTY_CHECK(name)              \
  s32 name(s32 index) {                \
    last_index = index;                \
    PC_STUB("party", #name);           \
    return 0;                          \
  }

extern "C" {
sPartyData *PartyDataGet(void) { return (sPartyData *)SaveData.party; }
PARTY_SERVICE(PartyFriendOn)
PARTY_SERVICE(PartyFriendOff)
PARTY_CHECK(PartyFriendCheck)
PARTY_SERVICE(PartyLockPartyOn)
PARTY_SERVICE(PartyLockPartyOff)
PARTY_CHECK(PartyLockPartyCheck)
PARTY_SERVICE(PartyOutFriendOn)
PARTY_SERVICE(PartyOutFriendOff)
PARTY_CHECK(PartyOutFriendCheck)
PARTY_SERVICE(PartyTakeVaveOn)
PARTY_SERVICE(PartyTakeVaveOff)
PARTY_CHECK(PartyTakeVaveCheck)
PARTY_SERVICE(PartyBattleChange)
void CharactorAllRecovery(void) { PC_STUB("party", "CharactorAllRecovery"); }
void VaveAllRecovery(void) { PC_STUB("party", "VaveAllRecovery"); }
void PartyTimePauseStart(void) { PC_STUB("menu", "PartyTimePauseStart"); }
void PartyTimePauseEnd(void) { PC_STUB("menu", "PartyTimePauseEnd"); }
}

s32 party_last_index_for_tests(void) {
  const s32 i = last_index;
  last_index = -1;
  return i;
}

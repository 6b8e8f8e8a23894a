// The party record of the save data and the party services, as far as the
// code built so far reads them. Least form until the party pages land.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sPartyData {
  u8 reserved0[44];
  u16 leader_id;  // the party leader's character id
  u16 leader;     // party leader number 1-6
  u8 rest[392 - 48];
};
static_assert(offsetof(sPartyData, leader_id) == 44);
static_assert(sizeof(sPartyData) == 392);

extern "C" {
// The party record inside the save record.
sPartyData *PartyDataGet(void);
// Stop and restart the play-time counter.
void PartyTimePauseStart(void);
void PartyTimePauseEnd(void);
void PartyFriendOn(s32 index);
void PartyFriendOff(s32 index);
s32 PartyFriendCheck(s32 index);
void PartyLockPartyOn(s32 index);
void PartyLockPartyOff(s32 index);
s32 PartyLockPartyCheck(s32 index);
void PartyOutFriendOn(s32 index);
void PartyOutFriendOff(s32 index);
s32 PartyOutFriendCheck(s32 index);
void PartyTakeVaveOn(s32 index);
void PartyTakeVaveOff(s32 index);
s32 PartyTakeVaveCheck(s32 index);
void PartyBattleChange(s32 index);
void CharactorAllRecovery(void);
void VaveAllRecovery(void);
}

// The party flags are not laid out yet: the last party index a party
// service was given, for tests (-1 none since the last call of this).
s32 party_last_index_for_tests(void);

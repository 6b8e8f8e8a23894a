// The party record of the save data, as far as the code built so far reads
// it. Least form until the party pages land.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sPartyData {
  u8 reserved0[44];
  u16 leader_id;  // the party leader's character id
  u16 leader;     // party leader number 1-6
};
static_assert(offsetof(sPartyData, leader_id) == 44);

extern "C" {
sPartyData *PartyDataGet(void);
// Stop and restart the play-time counter.
void PartyTimePauseStart(void);
void PartyTimePauseEnd(void);
}

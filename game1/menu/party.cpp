// Least form of the party record until the save screens lay the save data
// out: one record of its own, leader 1.
#include "game1/menu/party.h"

#include "platform/core/log.h"

namespace {
sPartyData party = {{0}, 0, 1};
}

extern "C" sPartyData *PartyDataGet(void) { return &party; }
extern "C" void PartyTimePauseStart(void) { PC_STUB("menu", "PartyTimePauseStart"); }
extern "C" void PartyTimePauseEnd(void) { PC_STUB("menu", "PartyTimePauseEnd"); }

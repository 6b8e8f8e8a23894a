// The party state, as far as the play-time clock reads it.
#pragma once
#include "platform/console/types.h"

// The current party record: its second word is the play time in seconds.
struct PartyRecord {
  u32 head;
  u32 playSeconds;
};

struct PartyState {
  PartyRecord *current;
};

extern "C" {
extern PartyState ptState;
}

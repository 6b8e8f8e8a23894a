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

extern "C" {
// Party list operations: two slots swapped, the slot of a member (-1 none),
// the split party entered.
void ptSwapSlots(s32 a, s32 b);
s32 ptFindSlot(s32 member);
void ptEnterSplit(void);
// The party's models loaded, and the current member's applied to the player.
void ptLoadPartyModels(void);
void ptApplyCurrentModel(void);
}

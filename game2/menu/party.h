// The party state the field and the menus read: the current progress
// record, the two member lists, the layout and the menu's permissions.
#pragma once
#include "platform/console/types.h"

// The current party record: its second word is the play time in seconds.
struct PartyRecord {
  u32 head;
  u32 playSeconds;
  s32 vehicleIndex;     // -1 none
  u8 allDestinations;   // every map destination open
  u8 pad[3];
};

struct PartyMember {
  u32 characterId;
};

enum : s32 { PARTY_LIST = 10, PARTY_FRONT = 3, PARTY_FIRST_VEHICLE = 7, PARTY_VEHICLES = 3 };

struct PartyState {
  PartyRecord *current;
  PartyMember *listA[PARTY_LIST];  // 0-2 the front members, 7-9 the vehicles
  PartyMember *listB[PARTY_LIST];  // 0-2 the vehicles' copilots, then reserves
  u8 layout;  // 1 the copilot layout
  u8 leader;
  u8 currentVehicle;
  u8 menuAllowed;
  u8 normalPermit, copilotPermit;
  u8 menuCursor;  // the member the menu's pages work on
  u8 memberCount;
  s8 nearbyUnitType;
  u8 pad[3];
};
static_assert(sizeof(PartyState) == 96 || sizeof(void *) != 4);

extern "C" {
extern PartyState ptState;
}

extern "C" {
// Party list operations: two slots swapped, the slot of a member (-1 none),
// the split party entered.
void ptSwapSlots(s32 a, s32 b);
s32 ptFindSlot(s32 member);
void ptEnterSplit(void);
void ptLeaveSplit(void);
// The party's models loaded, and the current member's applied to the player.
void ptLoadPartyModels(void);
void ptApplyCurrentModel(void);
// The party records back to their first state.
void ptReset(void);
void ptRefresh(void);
void ptRefreshCurrent(void);
// Whether every vehicle in list A has its copilot in list B.
s32 ptAllCopilotsAssigned(void);
}

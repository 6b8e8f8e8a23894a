// The party roster: who travels with the player (up to seven characters in
// slots 0-6 and three mechs in slots 7-9, packed low), the current member,
// the mech pilots, the per-member records, a small progress record and the
// status block the menus and the battle read.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct SlotRecord;
struct BattleEntry;

constexpr s32 PARTY_SLOTS = 10;      // 0-6 characters, 7-9 mechs
constexpr s32 PARTY_CHARACTERS = 7;
constexpr s32 PARTY_FIRST_MECH = 7;
constexpr s32 PARTY_MECHS = 3;
constexpr s32 PARTY_FRONT = 3;       // slots 0-2 are the front line
constexpr s32 PARTY_FIRST_COPILOT = 3, PARTY_FIRST_RESERVE = 6;
constexpr s32 PARTY_FIRST_MECH_ID = 11;  // ids 1-7 characters, 11-13 mechs
constexpr u32 PARTY_EQUIPMENT_BYTES = 43;
constexpr s32 PARTY_ATTACHED_SCENES = 8;
enum : u8 { PARTY_MODE_CHARACTERS = 0, PARTY_MODE_MECHS = 1 };

struct PartyProgress {
  u16 joinedMask;  // bit id - 1 (characters), id - 4 (mechs)
  u8 pad02[2];
  u32 playStart;    // packed clock seconds at play time zero
  s32 returnScene;  // the attached scene's way back, -1 none
  u8 returnPosition[16];
  u8 returnMode;
  u8 clearMark;
  u8 keyItemBits[32];
  u8 pad3E[2];
};
static_assert(sizeof(PartyProgress) == 64);
static_assert(offsetof(PartyProgress, playStart) == 4 && offsetof(PartyProgress, returnScene) == 8);
static_assert(offsetof(PartyProgress, returnPosition) == 12 && offsetof(PartyProgress, returnMode) == 28);
static_assert(offsetof(PartyProgress, clearMark) == 29 && offsetof(PartyProgress, keyItemBits) == 30);

struct PartyMemberStatus {
  const char *name;    // entry i of the main menu table
  const char *second;  // entry i + 17
  u8 portrait;
  u8 pad[3];
};

struct PartyMember {
  u32 id;
  PartyMemberStatus *status;
  SlotRecord *slotRecord;
  u8 *equipment;  // its block of ptMemberTakenTable
};

struct PartyState {
  PartyProgress *progress;
  PartyMember *slots[PARTY_SLOTS];
  // 0-2 the main pilots of the mechs in slots 7-9, 3-5 their copilots,
  // 6-9 the reserve; filled in mech mode.
  PartyMember *pilots[PARTY_SLOTS];
  u8 mode;
  u8 currentCharacterSlot;  // 0-6
  u8 currentMechPosition;   // 0-2: slot 7 + it
  u8 memberCount, characterCount, mechCount;
  u8 menuMember;  // a slot in character mode, a mech position in mech mode
  u8 pad5B;
  s32 nearbyUnitType;  // the field unit next to the player, set by the menu
};
static_assert(sizeof(PartyState) == 96 || sizeof(void *) != 4);
static_assert(offsetof(PartyState, mode) == 84 || sizeof(void *) != 4);

struct PartyStatusBlock {
  u8 frontIds[PARTY_FRONT];
  u8 currentId;
  u16 joinedMask;
  u16 memberMask;
  u32 modelIds[PARTY_CHARACTERS];  // members 1-7
};
static_assert(sizeof(PartyStatusBlock) == 36);
static_assert(offsetof(PartyStatusBlock, joinedMask) == 4 && offsetof(PartyStatusBlock, memberMask) == 6);

extern "C" {
extern PartyState ptState;
extern PartyProgress ptProgressRecord;
extern PartyMember ptMemberRecords[PARTY_SLOTS];
extern PartyMemberStatus ptMemberStatuses[PARTY_SLOTS];
extern u8 ptMemberTakenTable[PARTY_SLOTS * PARTY_EQUIPMENT_BYTES];
extern const u32 memberClothIdTable[18];
extern const u32 memberClothProgressTable[8];
extern const u8 backMemberCounterpartIdTable[PARTY_MECHS];
extern const s32 partyAttachMapIdTable[PARTY_ATTACHED_SCENES];
extern const u8 flagCombinationTable[82][4];

// Queries.
PartyState *ptGetState(void);
PartyMember *ptGetMember(s32 slot);  // null outside 0-9
const PartyStatusBlock *ptGetStatusBlock(void);
PartyMember *ptMemberRecordAt(s32 i);
PartyMember *ptMemberRecordFindById(s32 id);
s32 ptFindSlot(s32 id);  // -1 none
PartyMember *ptFindRecord(s32 id);
s32 ptFindRosterEntry(s32 id);  // the pilot position, -1 none
s32 ptFindFrontSlot(s32 position);
s32 ptGetCurrentSlot(void);
s32 ptGetCurrentId(void);  // 0 when the current place is empty
s32 ptGetMainPilotId(s32 id);
s32 ptGetCopilotId(s32 id);
s32 ptGroupCount(void);
PartyMember *ptGetMenuMember(void);
BattleEntry *ptGetMenuMemberState(void);
u32 ptGetClothId(s32 id);
s32 ptFlagCombinationIndex(void);

// Changes.
void ptReset(void);
void ptResetSlots(void);
void ptAddMember(s32 id);
s32 ptRemoveMember(s32 id);
void ptPlaceMember(s32 id);
void ptEnterSplit(void);
void ptLeaveSplit(void);
void ptSwapSlots(s32 a, s32 b);
void ptSwapRosterEntries(s32 a, s32 b);
void ptSetCurrentSlot(s32 slot);
void ptSelectMember(s32 id);
void ptFillCopilots(void);
void ptFillReserve(void);
void ptResetSplitReserve(void);
s32 ptAllCopilotsAssigned(void);
void ptRefresh(void);
void ptApplyCurrentModel(void);
void ptRefreshCurrent(void);
void ptLoadPartyModels(void);
void ptResetStatusBlock(void);
// The menus' new-party initialisation.
void ptStateInit(void);
void uwamonoAttachCurrent(s32 index, s32 mechs);
void uwamonoDetachCurrent(void);
}

// After a save's counters and slots were copied in: 1 when they hold
// together, else 0 and the roster rebuilt from the members present with
// its first member current (said once).
s32 pt_roster_check(void);

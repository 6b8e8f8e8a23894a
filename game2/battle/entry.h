// The battle entries: the record every combatant carries, its two pools, the
// party's persistent battle slots and slot records, the value adders, the
// received hit kinds, the party member masks and the party snapshot.
#pragma once
#include <cstddef>

#include "game2/battle/batdat.h"
#include "platform/console/types.h"

constexpr u32 BATTLE_ENTRY_BYTES = 264;
constexpr s32 BATTLE_SLOTS = 16;
constexpr s32 BATTLE_POOL_A = 8; // keys 1-15 and copies above 140
constexpr s32 BATTLE_POOL_B = 5; // enemies 16-140
constexpr s32 BATTLE_KEY_PARTY_LAST = 15;
constexpr s32 BATTLE_KEY_MECH_FIRST = 11;
constexpr s32 BATTLE_KEY_ENEMY_LAST = 140;
constexpr s32 SNAPSHOT_PLACES = 3;

#pragma pack(push, 1)
struct BattleEntry {
  BatUnitRecord record; // bytes 0-91 as the data file gives them
  s32 hp;
  s16 ep;
  s16 key; // 0 a free pool entry
  s16 actionDelay;
  s16 wait, waitStart;
  s16 positionSlot;
  f32 facing;
  s8 downState, actionLevel, commandLimit, commandsEntered;
  s16 partModel[3];
  s16 partValue[2]; // the third part value shares its word with the joint
  s16 attachJoint;
  s16 percent;
  s16 boost, boostMax;
  s16 accessory[4];
  s16 pilot;
  s16 linked;
  u16 status[4];
  s8 statusTurn[4][16]; // negative never expires
  u8 receivedKind[8];
  u8 breakMark[8];
  u8 unused234[2];
  s32 receivedCount;
  s32 comboStatus;
  s32 comboCount;
  s32 pairThread, unitThread;
  u32 lastHitBy; // a 32-bit pointer on the console; kept as its bits
  s16 lastTechnique;
  s16 voiceBank;
};

struct SlotRecord {
  s32 experience, experienceNeeded;
  s32 reward2, reward3;
  s16 growth[8];
  u8 ethers[12]; // bit (id - 1), ids 1-59
  u8 skills[16]; // bit (id - 1), ids 1-64
  u16 pairs;     // bit (id - 1), ids 1-16
  u16 marks;     // bit (n - 1), marks 1-16
};
#pragma pack(pop)
static_assert(sizeof(BattleEntry) == BATTLE_ENTRY_BYTES);
static_assert(offsetof(BattleEntry, record) == 0 &&
              offsetof(BattleEntry, hp) == 92);
static_assert(offsetof(BattleEntry, ep) == 96 &&
              offsetof(BattleEntry, key) == 98);
static_assert(offsetof(BattleEntry, actionDelay) == 100 &&
              offsetof(BattleEntry, wait) == 102);
static_assert(offsetof(BattleEntry, waitStart) == 104 &&
              offsetof(BattleEntry, positionSlot) == 106);
static_assert(offsetof(BattleEntry, facing) == 108 &&
              offsetof(BattleEntry, downState) == 112);
static_assert(offsetof(BattleEntry, actionLevel) == 113 &&
              offsetof(BattleEntry, commandLimit) == 114);
static_assert(offsetof(BattleEntry, commandsEntered) == 115 &&
              offsetof(BattleEntry, partModel) == 116);
static_assert(offsetof(BattleEntry, partValue) == 122 &&
              offsetof(BattleEntry, attachJoint) == 126);
static_assert(offsetof(BattleEntry, percent) == 128 &&
              offsetof(BattleEntry, boost) == 130);
static_assert(offsetof(BattleEntry, boostMax) == 132 &&
              offsetof(BattleEntry, accessory) == 134);
static_assert(offsetof(BattleEntry, pilot) == 142 &&
              offsetof(BattleEntry, linked) == 144);
static_assert(offsetof(BattleEntry, status) == 146 &&
              offsetof(BattleEntry, statusTurn) == 154);
static_assert(offsetof(BattleEntry, receivedKind) == 218 &&
              offsetof(BattleEntry, breakMark) == 226);
static_assert(offsetof(BattleEntry, receivedCount) == 236 &&
              offsetof(BattleEntry, comboStatus) == 240);
static_assert(offsetof(BattleEntry, comboCount) == 244 &&
              offsetof(BattleEntry, pairThread) == 248);
static_assert(offsetof(BattleEntry, unitThread) == 252 &&
              offsetof(BattleEntry, lastHitBy) == 256);
static_assert(offsetof(BattleEntry, lastTechnique) == 260 &&
              offsetof(BattleEntry, voiceBank) == 262);
static_assert(offsetof(BattleEntry, record.maxHp) == 2 &&
              offsetof(BattleEntry, record.level) == 19);
static_assert(sizeof(SlotRecord) == 64);
static_assert(offsetof(SlotRecord, growth) == 16 &&
              offsetof(SlotRecord, ethers) == 32);
static_assert(offsetof(SlotRecord, skills) == 44 &&
              offsetof(SlotRecord, pairs) == 60);
static_assert(offsetof(SlotRecord, marks) == 62);

extern "C" {
extern BattleEntry battleEntryPoolA[BATTLE_POOL_A];
extern BattleEntry battleEntryPoolB[BATTLE_POOL_B];
// Saved whole by the save record: key k uses record k - 1.
extern BattleEntry battleSlotTable[BATTLE_SLOTS];
extern SlotRecord slotRecordTable[BATTLE_SLOTS];
// The party's boost stock at the last battle's end; the next starts from it.
extern s32 startStockCount;
// The party's boost stock of this battle: set from the carried count when
// the pools are cleared at battle start.
extern s32 battleStockCount;
// The roster's party status block (words at bytes 4 and 6: the members
// sharing rewards, the members available); none: no members.
extern const u8 *battlePartyStatusBlock;
// Bit i of a party member mask names key battleMaskWordTable[i] (0 none).
extern const s16 battleMaskWordTable[16];

void battleEntryPoolsClear(void);
BattleEntry *battleEntryFindByKey(s32 key);
// An entry for the key with the key written; none when its pool is full or
// the key is 0 or negative.
BattleEntry *battleEntryAcquire(s32 key);
// 0 without an entry, else 1 (the entry is free again).
s32 battleEntryRelease(BattleEntry *entry);
// 0 (said) when the data file has no record of the key: the entry stays zero.
s32 battleEntryLoad(BattleEntry *entry, s32 key);
// Fills the entry for a battle from its battle slot or its data record.
s32 battleEntryActivate(BattleEntry *entry, s32 key);

s32 calcCopyParaMake(const BattleEntry *slot, BattleEntry *entry);
s32 calcPara2OrgSub(const BattleEntry *entry);
void calcPara2Org(void);
// The effective view n (0 or 1) of a party member; none for other keys.
BattleEntry *calcTotalParaMenuSub(s32 key, s32 n);
BattleEntry *calcTotalParaMenu(s32 key);
void battleSlotsRestoreAll(void);
// The battle slot of party key 1-15; null for any other key.
BattleEntry *battleSlotGet(s32 key);
SlotRecord *slotRecordByIndex(s32 key);
s32 calcAccEquipOrg(s32 key, s32 place, s32 accessory);
s32 calcSkillEquipOrg(s32 key, s32 place, s32 skill);
s32 battleSlotLinkedSlotSet(s32 key, s32 n, s32 linked);
void dataPlUnitInit(void);
void dataDummySet_00A8B2C8(void);

// Bit sets of the slot record of the entry's key.
s32 slotFlagSet(const BattleEntry *e, s32 skill);
s32 slotFlagClear(const BattleEntry *e, s32 skill);
s32 slotFlagTest(const BattleEntry *e, s32 skill);
s32 slotCodeSet(const BattleEntry *e, s32 ether);
s32 slotCodeTest(const BattleEntry *e, s32 ether);
s32 slotMarkSet(const BattleEntry *e, s32 mark);
s32 slotMarkClear(const BattleEntry *e, s32 mark);
s32 slotMarkTest(const BattleEntry *e, s32 mark);
s32 slotPairSet(s32 pair);
s32 slotPairTest(s32 pair);
// Key forms over view 0; the names cross over: "ether" learns skills.
s32 dataEtherLearnSet(s32 key, s32 skill);
s32 dataEtherLearnGet(s32 key, s32 skill);
s32 dataEtherLearnClear(s32 key, s32 skill);
s32 dataSkillLearnSet(s32 key, s32 ether);
s32 dataSkillLearnGet(s32 key, s32 ether);
s32 battleSlotMarkSet(s32 key, s32 mark);
s32 battleSlotMarkTest(s32 key, s32 mark);
s32 battleSlotMarkClear(s32 key, s32 mark);

// 1 while HP stays above 0, else 0.
s32 calcHp(BattleEntry *e, s32 delta);
s32 calcEp(BattleEntry *e, s32 delta);
// A hit of type 1-4 or 7-10 on the target (drains feed the user).
s32 calcHpDmg(BattleEntry *user, BattleEntry *target, s32 type, s32 amount);
s32 unitPercentAdd(BattleEntry *e, s32 delta);
s32 unitLevelAdd(BattleEntry *e, s32 delta);
s32 unitCurrentAdd(BattleEntry *e, s32 delta);
void calcComboReset(BattleEntry *e);
void unitEntryTableClear(BattleEntry *e);
void unitEntryKindAdd(BattleEntry *e, s32 kind);
s32 unitEntriesAllMarked(const BattleEntry *e);

// Keys of a mask in bit order, then 0; their number. `out` holds 11.
s32 battleMaskWordsMember(s16 *out);
s32 battleMaskWordsPresent(s16 *out);
// Available members not in `party` (its keys; none given: the unit table's
// side 0 has no units yet); 0 when the entry has any group-2 status.
s32 battleMaskWordsUnmatched(const BattleEntry *e, const s16 *party,
                             s32 partyCount, s16 *out);

// At battle end: HP and EP back to the slots, the stock carried, the
// entries of the party side's units kept; once a battle (a second call
// before the pools are cleared again changes nothing).
void partySnapshotBuild(void);
s32 partySnapshotGet(BattleEntry **out);
}

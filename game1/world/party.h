// The party record of the save data: who travels with the player, the
// battle slots and the field leader, per-character tech and skill data, and
// the play-time clock. The Party functions are the only writers of the
// masks, slots and leader. A new game's first record: game1/menu/party_init.h.
#pragma once
#include <cstddef>

#include "common/engine/clock.h"
#include "platform/console/types.h"

// Ids: characters 1-16 (1-7 can be members, 4 never), V.A.V.E. 17-32; the
// battle slots hold ids 19 and 20 for the characters the menus number 12
// and 11.
constexpr s32 PARTY_MAX = 6;

struct sPartySlot {
  u16 id;  // 0 empty
  s8 position;  // attack position 1-3
  u8 unused;
};
static_assert(sizeof(sPartySlot) == 4);

struct sPartySkill {
  u32 value;  // from skilldat.bin at a new game
  u32 zero;
};

struct sPartyData {
  u8 general[36];  // written only through the scripts' party-data offsets
  u16 lock;        // bit id - 1: locked into the party (1-12)
  u16 out;         // bit id - 1: away (1-12)
  u16 member;      // bit id - 1: a member (1-7)
  u16 vave;        // bit id - 17: ridden (17-32)
  u16 leader_id;   // the field leader's character model id
  u8 radar;        // 1 shows the field radar
  u8 unused47;
  sPartySlot slot[3];
  u8 tec[8][32];  // tech settings of characters 1-8
  u8 unused316[4];
  u8 skillLevel[8];  // 1-5
  sPartySkill skill[8];
};
static_assert(sizeof(sPartyData) == 392);
static_assert(offsetof(sPartyData, lock) == 36);
static_assert(offsetof(sPartyData, member) == 40);
static_assert(offsetof(sPartyData, vave) == 42);
static_assert(offsetof(sPartyData, leader_id) == 44);
static_assert(offsetof(sPartyData, radar) == 46);
static_assert(offsetof(sPartyData, slot) == 48);
static_assert(offsetof(sPartyData, tec) == 60);
static_assert(offsetof(sPartyData, skillLevel) == 320);
static_assert(offsetof(sPartyData, skill) == 328);

// The play time is kept as a date from 2000-01-01 00:00:00 and stops at
// day 5, 03:59:59 (shown as 99:59:59).
constexpr u32 PARTY_TIME_LIMIT = 4 * 86400 + 3 * 3600 + 59 * 60 + 59;

extern "C" {
// The real-time clock at the last play-time update.
extern sZglDate _CountTime;
// Two cids per character cid 1-8: its costumes 1 and 2, 0 none.
extern const u16 CostumData[16];

sPartyData *PartyDataGet(void);
s32 PartyFriendOn(s32 id);
s32 PartyFriendOff(s32 id);
s32 PartyFriendCheck(s32 id);
s32 PartyLockPartyOn(s32 id);
s32 PartyLockPartyOff(s32 id);
s32 PartyLockPartyCheck(s32 id);
s32 PartyOutFriendOn(s32 id);
s32 PartyOutFriendOff(s32 id);
s32 PartyOutFriendCheck(s32 id);
s32 PartyTakeVaveOn(s32 id);
s32 PartyTakeVaveOff(s32 id);
s32 PartyTakeVaveCheck(s32 id);
// Flags bit 0: also not away; bit 1: also not locked.
s32 PartyFriendLockCheck(s32 id, s32 flags);
// -1 for a slot outside 0-2 or an id that is no member.
s32 PartyAttackerSet(s32 slot, s32 id, s32 position);
s32 PartyAttackerGet(s32 *out);
s32 PartyAttackerCheck(s32 id);
s32 PartyReserveGet(s32 *out);
s32 PartyAllPartyGet(s32 *out, s32 mode);
// Mode 0 of PartyAllPartyGet for a stored party record.
s32 PartyAllPartyGet2(s32 *out, const sPartyData *record);
s32 PartyVaveGet(s32 *out);
s32 PartyBattleChange(s32 id);
s32 PartyLeaderCheck(s32 id);
// Low 16 bits an id, high 16 bits a costume variant (0, 1, 2).
s32 PartyLeaderSet(s32 value);
s32 PartyRadarDispSet(s32 value);
s32 PartyAttackPosCheck(s32 position);
s32 PartyAttackPosGet(s32 id);
s32 PartyAttackPosSet(s32 id, s32 position);
s32 PartyAttackPosChange(s32 id1, s32 id2);
s32 PartyCharNumGet(void);
s32 PartyVaveNumGet(void);
// The menus' number of a party id: 20 is 11, 19 is 12, up to 16 as is,
// others 3.
s32 MenuMemberIdChange(s32 id);
void PartyDataInit2(void);
void PartyTimeInit(void);
void PartyTimeUpDate(void);
s32 PartyTimeLimitCheck(sZglDate *clock);
void PartyTimeDispChange(sZglDate *clock);
void PartyTimePauseStart(void);
void PartyTimePauseEnd(void);
}

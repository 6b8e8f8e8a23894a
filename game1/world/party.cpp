// The party record inside the save record, its rules, the play-time clock
// and the first party of a new game.
#include "game1/world/party.h"

#include <cstring>
#include <initializer_list>

#include "common/engine/clock.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

// Which ids a mask takes: [lo, hi] without 4 for the character masks.
struct MaskRule {
  // bit0 is the id that owns bit 0 of the mask, so V.A.V.E. 20 with bit0 17 has bit 3.
  s32 lo, hi, bit0;
  bool no_four;
};
const MaskRule kMember = {1, 7, 1, true};
const MaskRule kCharacter = {1, 12, 1, true};
const MaskRule kVave = {17, 32, 17, false};

bool takes(const MaskRule &r, s32 id) { return id >= r.lo && id <= r.hi && !(r.no_four && id == 4); }
// Call only after takes() has accepted the id; an id below bit0 would shift by a negative count.
u16 bit_of(const MaskRule &r, s32 id) { return (u16)(1u << (id - r.bit0)); }

// Returns the bit that was set, or the id itself when refused: member 5 gives 16, while 4 comes
// back as 4. The result is no success flag.
s32 mask_on(u16 &mask, const MaskRule &r, s32 id) {
  if (!takes(r, id)) return id;
  mask |= bit_of(r, id);
  return bit_of(r, id);
}

// Returns the whole remaining mask, not the cleared bit: taking id 2 from 0x07 gives 0x05. A
// refused id comes back unchanged.
s32 mask_off(u16 &mask, const MaskRule &r, s32 id) {
  if (!takes(r, id)) return id;
  mask &= (u16)~bit_of(r, id);
  return mask;
}

s32 mask_check(u16 mask, const MaskRule &r, s32 id) { return takes(r, id) && (mask & bit_of(r, id)) ? 1 : 0; }

// A character id 1-16 with its bit set.
bool in_mask(u16 mask, s32 id) { return id >= 1 && id <= 16 && (mask & (1u << (id - 1))); }

// The slot ids of the two characters the menus number 11 and 12.
s32 slot_id(s32 id) { return id == 11 ? 20 : id == 12 ? 19 : id; }

// The slot holding `id` (11 and 12 also as 20 and 19), or -1.
s32 slot_of(const sPartyData &p, s32 id) {
  // Empty slots hold id 0, so without this test id 0 would match the first of them.
  if (id == 0) return -1;
  for (s32 i = 0; i < 3; ++i)
    if (p.slot[i].id == id || p.slot[i].id == slot_id(id)) return i;
  return -1;
}

// Stops at the first empty slot, so slots 3, 0, 2 count as one attacker. Ids are written as menu
// numbers; a null `out` only counts.
s32 attackers(const sPartyData &p, s32 *out) {
  s32 n = 0;
  for (; n < 3 && p.slot[n].id; ++n)
    if (out) out[n] = MenuMemberIdChange(p.slot[n].id);
  return n;
}

// Lists members who are neither away nor in a battle slot, lowest id first, and stops when
// attackers and reserve together reach PARTY_MAX. With members 1, 2, 3, 5, 6 and the first three
// in battle it gives 5, 6.
s32 reserve(const sPartyData &p, s32 *out) {
  const s32 room = PARTY_MAX - attackers(p, nullptr);
  s32 n = 0;
  for (s32 id = 1; id <= 12 && n < room; ++id) {
    if (!in_mask(p.member, id) || in_mask(p.out, id) || slot_of(p, id) >= 0) continue;
    if (out) out[n] = id;
    ++n;
  }
  return n;
}

// Mode 0 lists the attackers in slot order, then the reserve. Mode 1 lists members who are not
// away and mode 2 all members, both by id; other modes give 0. `out` needs room for PARTY_MAX ids.
s32 all_party(const sPartyData &p, s32 *out, s32 mode) {
  if (mode == 0) {
    const s32 n = attackers(p, out);
    return n + reserve(p, out + n);
  }
  if (mode != 1 && mode != 2) return 0;
  s32 n = 0;
  for (s32 id = 1; id <= 7 && n < PARTY_MAX; ++id)
    if (mask_check(p.member, kMember, id) && (mode == 2 || !in_mask(p.out, id))) out[n++] = id;
  return n;
}

sPartyData &party() { return SaveData.party; }

void clock_now(sZglDate *d) { zglClockRead(d); }

}  // namespace

extern "C" {
sZglDate _CountTime;
const u16 CostumData[16] = {11, 9, 0, 0, 18, 0, 22, 23, 25, 24, 0, 0, 0, 0, 0, 0};

sPartyData *PartyDataGet(void) { return &party(); }

s32 PartyFriendOn(s32 id) { return mask_on(party().member, kMember, id); }
s32 PartyFriendOff(s32 id) { return mask_off(party().member, kMember, id); }
s32 PartyFriendCheck(s32 id) { return mask_check(party().member, kMember, id); }
s32 PartyLockPartyOn(s32 id) { return mask_on(party().lock, kCharacter, id); }
s32 PartyLockPartyOff(s32 id) { return mask_off(party().lock, kCharacter, id); }
s32 PartyLockPartyCheck(s32 id) { return mask_check(party().lock, kCharacter, id); }
s32 PartyOutFriendOn(s32 id) { return mask_on(party().out, kCharacter, id); }
s32 PartyOutFriendOff(s32 id) { return mask_off(party().out, kCharacter, id); }
s32 PartyOutFriendCheck(s32 id) { return mask_check(party().out, kCharacter, id); }
s32 PartyTakeVaveOn(s32 id) { return mask_on(party().vave, kVave, id); }

// Returns the bit number, unlike the other Off functions, which return the remaining mask: id 20
// gives 3.
s32 PartyTakeVaveOff(s32 id) {
  if (!takes(kVave, id)) return id;
  mask_off(party().vave, kVave, id);
  return id - 17;
}

s32 PartyTakeVaveCheck(s32 id) { return mask_check(party().vave, kVave, id); }

// Membership is required whatever the flags, so flags 0 is a plain member test and flags 3 also
// refuses anyone away or locked.
s32 PartyFriendLockCheck(s32 id, s32 flags) {
  const sPartyData &p = party();
  if (!takes(kCharacter, id) || !in_mask(p.member, id)) return 0;
  if ((flags & 1) && in_mask(p.out, id)) return 0;
  if ((flags & 2) && in_mask(p.lock, id)) return 0;
  return 1;
}

s32 PartyAttackerSet(s32 slot, s32 id, s32 position) {
  if (slot < 0 || slot > 2) {
    pc_log("party: battle slot %d does not exist", slot);
    return -1;
  }
  sPartySlot &s = party().slot[slot];
  if (id == 0) {
    s.id = 0;
    s.position = 0;
    return 0;
  }
  // Zero was handled above because it has no member bit. The slot ids 19 and 20 are refused too,
  // since in_mask ends at 16.
  if (!in_mask(party().member, id)) return -1;
  s.id = (u16)id;
  // A position of 0 or less keeps the one the slot already has.
  if (position > 0) s.position = (s8)position;
  return 0;
}

s32 PartyAttackerGet(s32 *out) { return attackers(party(), out); }

// Takes menu numbers: 11 finds a slot holding 20, but 20 itself is out of range and gives 0.
s32 PartyAttackerCheck(s32 id) { return id >= 1 && id <= 16 && slot_of(party(), id) >= 0 ? 1 : 0; }

s32 PartyReserveGet(s32 *out) { return reserve(party(), out); }

s32 PartyAllPartyGet(s32 *out, s32 mode) { return all_party(party(), out, mode); }

s32 PartyAllPartyGet2(s32 *out, const sPartyData *record) { return record ? all_party(*record, out, 0) : 0; }

s32 PartyVaveGet(s32 *out) {
  s32 n = 0;
  for (s32 id = 17; id <= 32 && n < PARTY_MAX; ++id)
    if (mask_check(party().vave, kVave, id)) out[n++] = id;
  return n;
}

// Puts the reserve member with the lowest id into the slot of `id`, keeping the slot's attack
// position. The replaced character stays a member and so falls back into the reserve. Gives 0 when
// `id` is not in battle or the reserve is empty.
s32 PartyBattleChange(s32 id) {
  sPartyData &p = party();
  const s32 i = slot_of(p, id);
  s32 spare[PARTY_MAX];
  if (i < 0 || reserve(p, spare) == 0) return 0;
  const bool was_leader = PartyLeaderCheck(id);
  // The slot stores the slot id, 20 for 11 and 19 for 12, while dataCidGet below gets the menu
  // number.
  p.slot[i].id = (u16)slot_id(spare[0]);
  if (was_leader) p.leader_id = dataCidGet(spare[0]);
  return 1;
}

s32 PartyLeaderCheck(s32 id) { return party().leader_id == dataCidGet(id) ? 1 : 0; }

// Only a character in a battle slot can lead. 0x00010005 asks for id 5 in costume 1.
s32 PartyLeaderSet(s32 value) {
  const s32 id = value & 0xFFFF, variant = (s32)((u32)value >> 16);
  if (slot_of(party(), id) < 0) return 0;
  u16 cid = dataCidGet(id);
  if (variant != 0) {
    // These limits keep the table index within 0-15: cid 8 with variant 2 reads element 15.
    if (cid < 1 || cid > 8 || variant > 2) {
      pc_log("party: costume %d of character %d does not exist", variant, cid);
      return 0;
    }
    // A zero entry leaves the plain model: cid 3 with variant 1 reads element 4 and becomes 18,
    // with variant 2 it reads element 5 and stays 3.
    if (const u16 costume = CostumData[2 * (cid - 1) + (variant - 1)]) cid = costume;
  }
  party().leader_id = cid;
  return 1;
}

s32 PartyRadarDispSet(s32 value) {
  party().radar = (u8)value;
  return value;
}

// Returns the id as the slot stores it, so 19 and 20 are not turned into menu numbers.
s32 PartyAttackPosCheck(s32 position) {
  for (const sPartySlot &s : party().slot)
    if (s.position == position) return s.id;
  return 0;
}

s32 PartyAttackPosGet(s32 id) {
  const s32 i = slot_of(party(), id);
  return i < 0 ? 0 : party().slot[i].position;
}

s32 PartyAttackPosSet(s32 id, s32 position) {
  const s32 i = slot_of(party(), id);
  if (i >= 0) party().slot[i].position = (s8)position;
  return i >= 0 ? 1 : 0;
}

s32 PartyAttackPosChange(s32 id1, s32 id2) {
  // Both positions are read before either is written; otherwise the second write would copy the
  // first.
  const s32 a = PartyAttackPosGet(id1), b = PartyAttackPosGet(id2);
  PartyAttackPosSet(id1, b);
  PartyAttackPosSet(id2, a);
  return 1;
}

s32 PartyCharNumGet(void) {
  u16 bits;
  memcpy(&bits, &party(), 2);
  return __builtin_popcount(bits);
}

s32 MenuMemberIdChange(s32 id) {
  if (id == 20) return 11;
  if (id == 19) return 12;
  return id >= 0 && id <= 16 ? id : 3;
}

s32 PartyVaveNumGet(void) {
  const u8 *p = (const u8 *)&party();
  s32 n = 0;
  for (int i = 0; i < 4; ++i) n += __builtin_popcount(p[i] & 15u);
  return n;
}

void PartyDataInit2(void) {
  sPartyData &p = party();
  // PartyFriendOn only adds bits, so the old mask has to go first; the result is 0x07.
  p.member = 0;
  for (s32 id : {3, 1, 2}) PartyFriendOn(id);
  p.slot[0] = {3, 1, 0};
  p.slot[1] = {1, 2, 0};
  p.slot[2] = {2, 3, 0};
  p.leader_id = 0;
}

void PartyTimeInit(void) {
  zglClockUInt2DayTime(&SaveData.playTime, 0);
  // Without a fresh start point the next PartyTimeUpDate would add time from before the reset.
  clock_now(&_CountTime);
}

void PartyTimeUpDate(void) {
  sZglDate now;
  clock_now(&now);
  const u32 t_now = zglClockDayTime2UInt(&now), t_last = zglClockDayTime2UInt(&_CountTime);
  // A clock set back counts as no time.
  const u32 elapsed = t_now > t_last ? t_now - t_last : 0;
  // Summed in 64 bits so that two large 32-bit second counts cannot wrap past the limit test.
  u64 played = (u64)zglClockDayTime2UInt(&SaveData.playTime) + elapsed;
  // One second past the limit is 360000, day 5 at 04:00:00, which PartyTimeLimitCheck recognises
  // as over and sets back to 359999. The limit itself would not count as over.
  if (played > PARTY_TIME_LIMIT) played = PARTY_TIME_LIMIT + 1;
  zglClockUInt2DayTime(&SaveData.playTime, (u32)played);
  // Moves the start point forward, so the same span is not added twice.
  _CountTime = now;
  PartyTimeLimitCheck(&SaveData.playTime);
}

s32 PartyTimeLimitCheck(sZglDate *c) {
  // Past the fifth day's 03:59:59, or in a later month than the first.
  const bool over = c->year != 2000 || c->month != 1 || c->day > 5 || (c->day == 5 && c->hour > 3);
  if (!over) return 0;
  zglClockUInt2DayTime(c, PARTY_TIME_LIMIT);
  return 1;
}

// Overwrites the hour in place and leaves the day, so the result is for display and not for
// further time sums.
void PartyTimeDispChange(sZglDate *c) {
  c->hour = (u8)zgl_clock_play_hours(c);
}

// Adds the time played up to the pause; PartyTimePauseEnd then moves the start point, which leaves
// the paused span uncounted as long as no update runs in between.
void PartyTimePauseStart(void) { PartyTimeUpDate(); }
void PartyTimePauseEnd(void) { clock_now(&_CountTime); }

}

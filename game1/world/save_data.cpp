// The save record: its checksum, the one validator every load path uses,
// the scenario number of its flags and the terminal's database bits.
#include "game1/world/save_data.h"

#include <cstring>

#include "common/menu/save_check.h"
#include "game1/engine/flags.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/saves.h"

extern "C" {
alignas(16) sSaveData SaveData;
}

namespace {

// Sum of (i x b + 1994) over the record, bytes 8-15 counted as zero.
u64 checksum(const u8 *p) {
  // Bytes 8-15 hold the stored sum itself, so counting them would change the sum as soon as it was
  // written.
  return save_check_sum(p, SAVE_DATA_BYTES, SaveSumRule{0, SAVE_CHECKSUM_BIAS, 8, 8});
}

// ---- Validation: what the game indexes with, by field.

template <typename T>
T at(const u8 *r, u32 offset) {
  // Copies the bytes out, so the offset needs no alignment; it must lie inside the record, which
  // is not tested here.
  T v;
  memcpy(&v, r + offset, sizeof v);
  return v;
}

constexpr u32 PARTY = SAVE_PARTY_AT;
constexpr u32 ORG = offsetof(sSaveData, orgData), CHA = offsetof(sSaveData, plChaData);
constexpr u32 ORG_CHECKED = 32;  // blocks of kinds 1-32; the 33rd is never used

// A row gives the label, the offset, the type, the number of values, the step between them in
// bytes, and the lowest and highest value allowed. The battle slot positions are bytes 2, 6 and 10
// of the slot array.
const SaveRangeRow kRanges[] = {
    {"sound output", offsetof(sSaveData, soundOutput), SAVE_U8, 1, 0, 0, 1},
    {"vibration", offsetof(sSaveData, vibrationOff), SAVE_U8, 1, 0, 0, 1},
    {"data source", offsetof(sSaveData, dataSource), SAVE_U8, 1, 0, 0, 1},
    {"cursor memory", offsetof(sSaveData, cursorKeep), SAVE_U8, 1, 0, 0, 1},
    {"display offset", offsetof(sSaveData, dispX), SAVE_S16, 2, 2, -20, 20},
    {"party leader", PARTY + offsetof(sPartyData, leader_id), SAVE_U16, 1, 0, 0, 0xFFF},
    {"battle slot position", PARTY + offsetof(sPartyData, slot) + 2, SAVE_U8, 3, 4, 0, 3},
    {"skill level", PARTY + offsetof(sPartyData, skillLevel), SAVE_U8, 8, 1, 1, 5},
    {"chapter", offsetof(sSaveData, chapter), SAVE_U8, 1, 0, 1, 3},
    {"item count", offsetof(sSaveData, itmBox), SAVE_U16, ITEM_BOX_ENTRIES, 2, 0, ITEM_COUNT_MAX},
    {"weapon count", offsetof(sSaveData, wpnBox), SAVE_U16, ITEM_BOX_ENTRIES, 2, 0, ITEM_COUNT_MAX},
    {"bullet count", offsetof(sSaveData, bltBox), SAVE_U16, ITEM_BOX_ENTRIES, 2, 0, ITEM_COUNT_MAX},
    {"accessory count", offsetof(sSaveData, accBox), SAVE_U16, ITEM_BOX_ENTRIES, 2, 0, ITEM_COUNT_MAX},
    {"event item count", offsetof(sSaveData, evtBox), SAVE_U16, ITEM_BOX_ENTRIES, 2, 0, ITEM_COUNT_MAX},
    {"money", offsetof(sSaveData, money), SAVE_U64, 1, 0, 0, (s64)SAVE_MONEY_MAX},
    {"coins", offsetof(sSaveData, casino) + SAVE_COINS_AT, SAVE_U32, 1, 0, 0, SAVE_COINS_MAX},
    // Ether names 79, skills 67, techniques up to the last special, 97.
    {"set ether", ORG + offsetof(UnitPara, ether), SAVE_S16, 12, 0, 0, 79},
    {"set skill", ORG + offsetof(UnitPara, skill), SAVE_S16, 3, 0, 0, 67},
    {"normal technique", ORG + offsetof(UnitPara, normal), SAVE_S16, 6, 0, 0, 97},
    {"special technique", ORG + offsetof(UnitPara, special), SAVE_S16, 6, 0, 0, 97},
    {"learned special", CHA + offsetof(PlChaData, special), SAVE_S16, 8, sizeof(PlChaSpecial), 0, 97},
};

// The unit blocks repeat a row per block; the character records per record.
bool ranges_ok(const u8 *r) {
  // Each row is copied because its block count and stride are filled in here; kRanges names a
  // field only in the first block or record.
  for (SaveRangeRow row : kRanges) {
    // A row inside the first unit block is checked in all 32 used blocks. Rows outside the unit
    // and character areas keep the block count from the table.
    if (row.offset >= ORG && row.offset < ORG + SAVE_UNIT_BYTES) row.blocks = ORG_CHECKED;
    if (row.offset >= CHA && row.offset < CHA + SAVE_CHA_BYTES) row.blocks = SAVE_CHA_RECORDS;
    row.block_stride = row.offset < CHA ? SAVE_UNIT_BYTES : SAVE_CHA_BYTES;
    if (!save_ranges_ok(r, SAVE_DATA_BYTES, &row, 1)) return false;
  }
  return true;
}

// Always returns false, so a failed check can log and refuse in one statement.
bool bad(const char *what, s64 value, u32 offset) {
  pc_log("save: %s %lld at byte %u is not one the game uses", what, (long long)value, offset);
  return false;
}

// Masks of the characters 1-12 (member, lock, away): no bit for id 4 or above 12.
constexpr u16 CHARACTER_BITS = 0x0FFF & ~(1u << 3);

// Checks what a plain range cannot express, then the range table, and stops at the first value
// refused. The record is read through a cast, so its length must have been tested before.
bool fields_ok(const u8 *r) {
  const sSaveData &d = *(const sSaveData *)r;
  const sPartyData &p = d.party;
  const struct {
    const char *what;
    u16 mask;
    u32 offset;
  } masks[] = {
      {"lock mask", p.lock, PARTY + offsetof(sPartyData, lock)},
      {"away mask", p.out, PARTY + offsetof(sPartyData, out)},
      {"member mask", p.member, PARTY + offsetof(sPartyData, member)},
  };
  // The allowed bits are 0x0FF7, so 0x0008 (id 4) and 0x1000 (id 13) are both refused.
  for (const auto &m : masks)
    if (m.mask & ~CHARACTER_BITS) return bad(m.what, m.mask, m.offset);
  for (u32 i = 0; i < 3; ++i) {
    const u16 id = at<u16>(r, PARTY + offsetof(sPartyData, slot) + 4 * i);
    // Accepts 0 for an empty slot, 1-16 and the slot ids 19 and 20; 17 and 18 fail.
    if (id > 16 && id != 19 && id != 20) return bad("battle slot id", id, PARTY + offsetof(sPartyData, slot) + 4 * i);
  }
  // An entry must be an existing mail number or exactly 255.
  for (u32 i = 0; i < SAVE_MAIL_BOX_ENTRIES; ++i)
    if (d.mailBox[i] >= SAVE_MAILS && d.mailBox[i] != 255)
      return bad("mail number", d.mailBox[i], offsetof(sSaveData, mailBox) + i);
  // Only the low seven bits are compared: 0x97 reads as 23 and passes, 0x98 reads as 24 and fails.
  for (u32 i = 0; i < SAVE_MAILS; ++i)
    if ((d.mail[i][1] & 0x7F) > 23) return bad("mail attachment", d.mail[i][1] & 0x7F, SAVE_MAILS_AT + 2 * i + 1);
  for (u32 b = 0; b < ORG_CHECKED; ++b) {
    const u32 o = ORG + b * SAVE_UNIT_BYTES + offsetof(UnitPara, vave);
    // Read as signed, so a negative pilot value is refused along with 1-16 and anything above 32.
    const s16 v = at<s16>(r, o);
    if (v != 0 && (v < 17 || v > 32)) return bad("pilot", v, o);
  }
  const u8 *t = d.thumbnail;
  // A thumbnail either begins with FF D8, the JPEG start marker, or is empty. Two leading zeros
  // mean empty, and then the remaining bytes must be zero as well.
  if (t[0] || t[1]) {
    if (t[0] != 0xFF || t[1] != 0xD8) return bad("thumbnail start", t[0] << 8 | t[1], SAVE_THUMBNAIL_AT);
  } else {
    for (u32 i = 2; i < SAVE_THUMBNAIL_BYTES; ++i)
      if (t[i]) return bad("byte of an empty thumbnail", t[i], SAVE_THUMBNAIL_AT + i);
  }
  return ranges_ok(r);
}

// Flag ranges of the story, searched in this order from their top.
struct FlagRange {
  s32 top, bottom;
};
// Flags in the gaps, 57-99, 198-299 and 401-499, are never reported as the scenario number.
const FlagRange kScenario[] = {{500, 500}, {400, 399}, {399, 300}, {197, 100}, {56, 1}};

// The bit of enemy `id` (34-62) in a 16-byte set.
u8 *db_bit(u8 *set, s32 id, u8 *bit) {
  // Outside the range `bit` stays unwritten, so callers must test the pointer before using it. Id
  // 34 is bit 0 of byte 0, id 62 is bit 4 of byte 3.
  if (id < 34 || id > 62) return nullptr;
  *bit = (u8)(1u << ((id - 34) % 8));
  return set + (id - 34) / 8;
}

void db_set(u8 *set, s32 id) {
  u8 bit;
  if (u8 *b = db_bit(set, id, &bit)) *b |= bit;
}

s32 db_check(u8 *set, s32 id) {
  u8 bit;
  const u8 *b = db_bit(set, id, &bit);
  // The pointer is tested first because `bit` has no value for a refused id.
  return b && (*b & bit) ? 1 : 0;
}

}  // namespace

// The ranges run downwards, so the highest set flag among them wins: with 56 and 120 set the
// result is 120. With none set it is 0.
extern "C" s32 MenuScenarioNoGet(void) {
  for (const FlagRange &r : kScenario)
    for (s32 f = r.top; f >= r.bottom; --f)
      if (zglFlagsGet1((u32)f)) return f;
  return 0;
}

// The limits belong to the earlier chapter: 100 gives 1, 101 gives 2, 300 gives 2 and 301 gives 3.
// The result stays within the 1-3 that the chapter row accepts.
u8 save_chapter(s32 scenario) { return scenario > 300 ? 3 : scenario > 100 ? 2 : 1; }

extern "C" {

// Only computes the sum; the caller has to store it at byte 8, after the other fields are final,
// for FileCheckSumCheck to agree.
void FileCheckSumGet(const void *record, u64 *out) { *out = checksum((const u8 *)record); }

// Reads SAVE_DATA_BYTES from `record` without knowing its length, so the caller must make sure of
// the size.
s32 FileCheckSumCheck(const void *record) { return at<u64>((const u8 *)record, 8) == checksum((const u8 *)record); }

// The tests run in a fixed order: length first, because the later ones read the whole record, then
// kind and checksum, and the field values last. Returns 1 only when all of them pass.
s32 FileSaveDataValid(const void *record, s32 length) {
  if (!record || length != (s32)SAVE_DATA_BYTES) {
    // A null record is logged as 0 bytes, whatever length was passed.
    pc_log("save: the record is %d bytes, not %u", record ? length : 0, SAVE_DATA_BYTES);
    return 0;
  }
  const u8 *r = (const u8 *)record;
  const u64 kind = at<u64>(r, 0);
  if (kind != SAVE_KIND) {
    pc_log("save: record kind 0x%llx, not 3", (unsigned long long)kind);
    return 0;
  }
  if (!FileCheckSumCheck(r)) {
    pc_log("save: the checksum does not match the record");
    return 0;
  }
  return fields_ok(r) ? 1 : 0;
}

void FileVersionCheck(void) {}

void FileSinkiSaveDataPush(void) {}

// Points into the live record at itemSort, not at its start, so offsets from this pointer count
// from that field.
u8 *MenuSaveDataGet(void) { return SaveData.itemSort; }

// Registered and analysed are separate sets, so setting an enemy in one leaves the other as it
// was. Ids outside 34-62 set nothing and check as 0.
void OxaDataBaseMonsterSet(s32 id) { db_set(SaveData.dbRegistered, id); }
s32 OxaDataBaseMonsterCheck(s32 id) { return db_check(SaveData.dbRegistered, id); }
void OxaDataBaseAnalisisSet(s32 id) { db_set(SaveData.dbAnalysed, id); }
s32 OxaDataBaseAnalisisCheck(s32 id) { return db_check(SaveData.dbAnalysed, id); }
}

/*
 * Loads the battle data file into the tail of a shared buffer, checks the table offsets in its
 * header, and then serves records and texts straight out of that image. A load passes through
 * accept, which fills the one shared Image; the getters go through record, which answers null
 * while that image is unusable or the id is out of range. Pointers handed out lead into the
 * buffer, so they hold only until the next load overwrites it. The item box at the end is separate
 * state: four count tables chosen by category number.
 */
#include "game2/battle/batdat.h"

#include <cstdio>
#include <cstring>

#include "common/field/item_count.h"
#include "game2/battle/load.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/data_folders.h"
#include "platform/console/log.h"

extern "C" {
u8 brokenEnemyBuf[BROKEN_ENEMY_BUF_BYTES];
u16 dataBoxQuantityTable1[DATA_BOX_ENTRIES], dataBoxQuantityTable2[DATA_BOX_ENTRIES],
    dataBoxQuantityTable3[DATA_BOX_ENTRIES], dataBoxQuantityTable4[DATA_BOX_ENTRIES];
const char batUnitNullName[] = "";
}

namespace {

// The image must end exactly where the buffer does, since the loader is given BATDAT_IMAGE_BYTES
// as its limit: 64 + 82176 = 82240.
static_assert(BATDAT_IMAGE_AT + BATDAT_IMAGE_BYTES == BROKEN_ENEMY_BUF_BYTES);
static_assert(DATA_BOX_ENTRIES * sizeof(u16) == 512 && ITEM_COUNT_ENTRIES < DATA_BOX_ENTRIES);

// Keys 1-15 are party records and 16-140 enemy records; 141-143 have a reward record but no unit
// record of their own.
constexpr s32 PARTY_KEY_LAST = 15, ENEMY_KEY_FIRST = 16, ENEMY_KEY_LAST = 140, REWARD_KEY_LAST = 143;
// A copy's member in turn control's record (its transformation key word).
constexpr u32 COPY_MEMBER_AT = 88;
constexpr u32 ENTRY_KEY_AT = 98;

// A table's records: size, the ids its getter takes (last 0: up to the
// table's end, the next table's offset) and the id of its first record.
struct TableShape {
  u32 word, record;
  s32 first, last, base;
};
// Tables with last 0 have no fixed record count and are bounded by whichever table follows them in
// the file. A new table needs its row here, because shape falls back to the first row for a word
// it does not find.
const TableShape kShapes[] = {
    {BAT_PARTY, 92, 1, PARTY_KEY_LAST, 1},
    {BAT_ENEMY, 92, ENEMY_KEY_FIRST, ENEMY_KEY_LAST, ENEMY_KEY_FIRST},
    {BAT_TEC, 32, 1, 0, 1},
    {BAT_COMMAND_KEYS, 20, 1, 0, 1},
    {BAT_EFFECT_IDS, 6, 1, 0, 1},
    {BAT_SLOT_PAIRS, 12, 1, PARTY_KEY_LAST, 1},
    {BAT_ETHER, 12, 1, 109, 1},
    {BAT_SKILL, 12, 1, 104, 1},
    {BAT_ACCESSORY, 16, 1, 40, 1},
    {BAT_USABLE_ITEM, 16, 1, 40, 1},
    {BAT_SECRET_KEY, 4, 1, 99, 1},
    {BAT_KEY_ITEM, 8, 1, 99, 1},
    {BAT_PAIR_LINK, 16, 1, 16, 1},
    {BAT_ATTACK_LEVEL, 16, 1, 21, 1},
    {BAT_ATTACK_TARGET, 16, 1, 10, 1},
    {BAT_ENEMY_REWARD, 16, ENEMY_KEY_FIRST, REWARD_KEY_LAST, ENEMY_KEY_FIRST},
    {BAT_EXP, 4, 0, 0, 0},
    {BAT_GROWTH, 32, 1, PARTY_KEY_LAST, 1},
    {BAT_STRINGS, 2, 1, 0, 1},
};

struct Image {
  bool usable = false;
  u32 size = 0;
  u32 offset[BATDAT_HEADER_WORDS] = {};
  u32 end[BATDAT_HEADER_WORDS] = {};  // the next table's offset, or the image's end
};
Image im;

u8 *image() { return brokenEnemyBuf + BATDAT_IMAGE_AT; }

const TableShape &shape(u32 word) {
  for (const TableShape &t : kShapes)
    if (t.word == word) return t;
  return kShapes[0];
}

// Clears the old state first, so a rejected image leaves usable false and the getters answering
// null.
bool accept(u32 size) {
  im = {};
  if (size < 4 * BATDAT_HEADER_WORDS || size > BATDAT_IMAGE_BYTES) {
    pc_log("battle: batdat.us is %u bytes, too short for its header: its tables are not used", size);
    return false;
  }
  for (u32 w = 0; w < BATDAT_HEADER_WORDS; ++w) memcpy(&im.offset[w], image() + 4 * w, 4);
  for (const TableShape &t : kShapes) {
    const u32 at = im.offset[t.word];
    u32 end = size;
    // Tables may lie in any order in the file, so the end is searched for as the smallest offset
    // above this one. With tables at 100, 500 and 300, the one at 100 ends at 300, and the one at
    // 500 ends at the image's end.
    for (const TableShape &o : kShapes)
      if (im.offset[o.word] > at && im.offset[o.word] < end) end = im.offset[o.word];
    im.end[t.word] = end;
    // A fixed table must fit whole: the party table needs 15 records of 92 bytes, 1380 in all. An
    // open-ended one counts as 0 records and only has to start inside the image.
    const u32 count = t.last ? (u32)(t.last - t.base + 1) : 0;
    if (at >= size || (u64)at + (u64)count * t.record > size) {
      pc_log("battle: batdat.us's table at header byte %u (offset %u, %u records of %u bytes) passes its %u "
             "bytes: its tables are not used",
             4 * t.word, at, count, t.record, size);
      return false;
    }
  }
  im.size = size;
  im.usable = true;
  return true;
}

// Record `id` of a table, none outside its ids or past its end.
const u8 *record(u32 word, s32 id) {
  if (!im.usable) return nullptr;
  const TableShape &t = shape(word);
  if (id < t.first || (t.last && id > t.last)) return nullptr;
  const u64 at = im.offset[word] + (u64)(id - t.base) * t.record;
  const u32 end = t.last ? im.size : im.end[word];
  return at + t.record <= end ? image() + at : nullptr;
}

template <class R>
const R *get(u32 word, s32 id) {
  return (const R *)record(word, id);
}

// A zero-terminated text at `at` of the image; none when it leaves it.
const char *text_at(s64 at) {
  // The terminator is searched for up to the size that was read, not up to the buffer's end, so a
  // text cut off by the end of the file gives null instead of running into leftover bytes.
  if (!im.usable || at < 0 || at >= (s64)im.size) return nullptr;
  const u8 *t = image() + at;
  return memchr(t, 0, im.size - (u32)at) ? (const char *)t : nullptr;
}

// The name (0) or description (1) of a record whose offsets count from its
// table's first record.
template <class R>
const char *record_text(u32 word, s32 id, s32 which) {
  const R *r = get<R>(word, id);
  if (!r || (which != 0 && which != 1)) return nullptr;
  // The sum is made in 64 bits and checked by text_at, so an offset pointing before the image
  // gives null.
  return text_at((s64)im.offset[word] + (which ? r->description : r->name));
}

s32 copy_member() {
  s32 key = 0;
  memcpy(&key, (const u8 *)manWorkGet() + COPY_MEMBER_AT, 4);
  return key;
}

s32 unit_key(BattleUnit *unit) {
  // A missing unit or entry gives key 0, which lies below the first id of the keyed tables, so
  // lookups made with it find nothing.
  const u8 *e = unit ? unitEntryGet(unit) : nullptr;
  if (!e) return 0;
  s16 key;
  memcpy(&key, e + ENTRY_KEY_AT, 2);
  return key;
}

}  // namespace

extern "C" {

s32 dataBatDatLoad(void) {
  char path[160];
  const char *folder = data_folder(DATA_FOLDER_BATTLE);
  s32 size = 0;
  // A path that would be cut short counts as a failed load, because snprintf returns the full
  // length it wanted. The image is read in place behind the broken-enemy bits, and any failure
  // drops the earlier image too, as the read may already have written over it.
  if (!folder[0] || snprintf(path, sizeof path, "%sbatdat.us", folder) >= (int)sizeof path ||
      data_file_load_within(path, image(), BATDAT_IMAGE_BYTES, &size) < 0) {
    im = {};
    return 0;
  }
  return accept((u32)size) ? 1 : 0;
}

// Keys above 140 stand for a unit copying a party member: the member number comes from turn
// control's record, and only 2-15 give a party record. Key 0 and negative keys fall to the party
// table and are refused there by its id range.
const BatUnitRecord *batUnitRecordGet(s32 key) {
  if (key > ENEMY_KEY_LAST) {
    const s32 member = copy_member();
    return member >= 2 && member <= PARTY_KEY_LAST ? get<BatUnitRecord>(BAT_PARTY, member) : nullptr;
  }
  return get<BatUnitRecord>(key >= ENEMY_KEY_FIRST ? BAT_ENEMY : BAT_PARTY, key);
}

// Key 0 gives the empty name, while an unknown key gives null. Copy keys above 140 are turned away
// before the record lookup, so they get no name here. The offset counts from the image's first
// byte, unlike the table-relative offsets of the other texts.
const char *batUnitNameGet(s32 key) {
  if (key == 0) return batUnitNullName;
  if (key < 0 || key > ENEMY_KEY_LAST) return nullptr;
  const BatUnitRecord *r = batUnitRecordGet(key);
  return r ? text_at(r->nameOffset) : nullptr;
}

const TecRecord *tecRecordGet(s32 id) { return get<TecRecord>(BAT_TEC, id); }
const CommandKeyRow *tableKeyRowGet(s32 key) { return get<CommandKeyRow>(BAT_COMMAND_KEYS, key); }
const EffectIdList *effectIdListGet(s32 id) { return get<EffectIdList>(BAT_EFFECT_IDS, id); }
const SlotPairRow *slotPairRowGet(s32 key) { return get<SlotPairRow>(BAT_SLOT_PAIRS, key); }
const EtherRecord *etherRecordGet(s32 id) { return get<EtherRecord>(BAT_ETHER, id); }
const SkillRecord *skillRecordGet(s32 id) { return get<SkillRecord>(BAT_SKILL, id); }
const AccessoryRecord *accessoryRecordGet(s32 id) { return get<AccessoryRecord>(BAT_ACCESSORY, id); }
const UsableItemRecord *usableItemRecordGet(s32 id) { return get<UsableItemRecord>(BAT_USABLE_ITEM, id); }
const SecretKeyRecord *dataBoxSecretKeyRecordGet(s32 id) { return get<SecretKeyRecord>(BAT_SECRET_KEY, id); }
const KeyItemRecord *dataBoxKeyItemRecordGet(s32 id) { return get<KeyItemRecord>(BAT_KEY_ITEM, id); }
const PairLinkRecord *pairLinkGet(s32 id) { return get<PairLinkRecord>(BAT_PAIR_LINK, id); }
const AttackLevelRecord *attackLevelRecordGet(s32 id) { return get<AttackLevelRecord>(BAT_ATTACK_LEVEL, id); }
const AttackTargetRecord *attackTargetRecordGet(s32 id) { return get<AttackTargetRecord>(BAT_ATTACK_TARGET, id); }
const EnemyRewardRecord *enemyRewardRecordGet(s32 key) { return get<EnemyRewardRecord>(BAT_ENEMY_REWARD, key); }
// The experience table is the one whose ids start at 0, so this is both its first entry and the
// start of the array.
const s32 *dataExpTblGet(void) { return get<s32>(BAT_EXP, 0); }
const s32 *dataExpTblEntryGet(s32 level) { return get<s32>(BAT_EXP, level); }
const GrowthRecord *growthRecordGet(s32 key) { return get<GrowthRecord>(BAT_GROWTH, key); }
const s16 *stringOffsetsGet(s32 id) { return get<s16>(BAT_STRINGS, id); }

s32 tableKeyEntryGet(BattleUnit *unit, s32 n) {
  // The range of n is tested before the row is fetched, as it indexes the ten-entry array: command
  // key 10 reads technique[9].
  const CommandKeyRow *row = n >= 1 && n <= 10 ? tableKeyRowGet(unit_key(unit)) : nullptr;
  return row ? row->technique[n - 1] : 0;
}

const char *battleLookupTextGet(s32 id, s32 which) { return record_text<EtherRecord>(BAT_ETHER, id, which); }
const char *itemTextGet(s32 id, s32 which) { return record_text<AccessoryRecord>(BAT_ACCESSORY, id, which); }
const char *statusTextGet(s32 id, s32 which) { return record_text<SkillRecord>(BAT_SKILL, id, which); }
const char *hitActionTextGet(s32 id, s32 which) {
  return record_text<UsableItemRecord>(BAT_USABLE_ITEM, id, which);
}
const char *dataBoxCategory4TextGet(s32 id, s32 which) {
  return record_text<SecretKeyRecord>(BAT_SECRET_KEY, id, which);
}
const char *dataBoxCategory3TextGet(s32 id, s32 which) { return record_text<KeyItemRecord>(BAT_KEY_ITEM, id, which); }
const char *pairLinkTextGet(s32 id, s32 which) { return record_text<PairLinkRecord>(BAT_PAIR_LINK, id, which); }
const char *calcLevelTextGet(s32 id, s32 which) {
  return record_text<AttackLevelRecord>(BAT_ATTACK_LEVEL, id, which);
}
const char *tgtIdTextGet(s32 id, s32 which) { return record_text<AttackTargetRecord>(BAT_ATTACK_TARGET, id, which); }

// The table holds bare 16-bit offsets, counted from the table's own start, and so has no separate
// name and description; which 0 gives null.
const char *tableStringGet(s32 id, s32 which) {
  const s16 *o = which == 1 ? stringOffsetsGet(id) : nullptr;
  return o ? text_at((s64)im.offset[BAT_STRINGS] + *o) : nullptr;
}

void dataBoxClearAll(void) {
  // Starts at 1 because category 0 has no table. ITEM_COUNT_ENTRIES is below 256, so the entries
  // past it are left as they are.
  for (s32 c = 1; c <= DATA_BOX_CATEGORIES; ++c) memset(dataBoxPtrGet(c), 0, ITEM_COUNT_ENTRIES * sizeof(u16));
}

u16 *dataBoxPtrGet(s32 category) {
  switch (category) {
    case 1: return dataBoxQuantityTable1;
    case 2: return dataBoxQuantityTable2;
    case 3: return dataBoxQuantityTable3;
    case 4: return dataBoxQuantityTable4;
    default: return nullptr;
  }
}

// The shared counting helpers take the table lookup as a function, so the same code serves any set
// of category tables; a category outside 1-4 reaches them as a null table.
s32 dataBoxChk(s32 category, s32 index) { return item_count_chk(dataBoxPtrGet, category, index); }
s32 dataBoxInc(s32 category, s32 index) { return item_count_inc(dataBoxPtrGet, category, index); }
s32 dataBoxDec(s32 category, s32 index) { return item_count_dec(dataBoxPtrGet, category, index); }
s32 dataBoxChkCategory1(s32 index) { return dataBoxChk(1, index); }
s32 dataBoxIncCategory1(s32 index) { return dataBoxInc(1, index); }
s32 dataBoxDecCategory1(s32 index) { return dataBoxDec(1, index); }
s32 dataBoxChkCategory2(s32 index) { return dataBoxChk(2, index); }
s32 dataBoxIncCategory2(s32 index) { return dataBoxInc(2, index); }
s32 dataBoxDecCategory2(s32 index) { return dataBoxDec(2, index); }
s32 dataBoxChkCategory3(s32 index) { return dataBoxChk(3, index); }
s32 dataBoxIncCategory3(s32 index) { return dataBoxInc(3, index); }
s32 dataBoxDecCategory3(s32 index) { return dataBoxDec(3, index); }
s32 dataBoxChkCategory4(s32 index) { return dataBoxChk(4, index); }
s32 dataBoxIncCategory4(s32 index) { return dataBoxInc(4, index); }
s32 dataBoxDecCategory4(s32 index) { return dataBoxDec(4, index); }

}  // extern "C"

bool batdat_accept_for_tests(u32 size) { return accept(size); }

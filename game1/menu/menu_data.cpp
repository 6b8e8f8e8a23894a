/*
 * Turns menu ids and indexes into texts, face numbers and inventory counts, with its state kept in
 * md. The two load functions must run before the segment and save-map lookups, which read the
 * caller's buffer in place and give empty results until then. MenuTextGet splits an id into kind
 * and number, applies the hiding rules and wraps the data tables' strings in a record from an
 * eight-slot ring. Such records, the number text and the save-map name are overwritten by later
 * calls, so callers must use or copy them soon.
 */
#include "game1/menu/menu_data.h"

#include <cstring>

#include "game1/engine/flags.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"

namespace {

constexpr u32 FLAG_STEAL_MASK = 1017, FLAG_MWS = 1023;
constexpr s32 EVENT_ITEM_MWS = 10, WEAPON_MWS = 69;
constexpr s32 CHAR5 = 5, CHAR5_SHORT_FROM = 108;

// The three lists of mapex.bin.
constexpr u32 kSegmentList[3] = {0, 960, 1344};

const char *const kTags[9] = {"",     "Combatant", "Reserve", "Registered Combatant", "Registered Reserve",
                              "User", "From",      "Target",  "To"};
const char *const kParaNames[8] = {"HP",           "EP",            "Strength",  "Vitality",
                                   "Ether Attack", "Ether Defense", "Dexterity", "Evasion"};
const char *const kParaNames2[8] = {"HP", "EP", "STR", "VIT", "EATK", "EDEF", "DEX", "EVA"};

// Character names by id; the release data hold them, this build does not.
constexpr u32 CHAR_NAMES = 30;
const char *const kCharNames[CHAR_NAMES] = {};
const char *const kChar5Short = nullptr;

// Face sprites of characters 1-12 and V.A.V.E. 17-28.
const u16 kFaceLarge[2][12] = {
    {0xD00, 0xC01, 0xC00, 0xF00, 0xE01, 0xD01, 0xE00, 0xD00, 0xD00, 0xF01, 0x1000, 0xF00},
    {0x902, 0x901, 0x906, 0x907, 0x902, 0x900, 0x903, 0x903, 0x903, 0x904, 0x905, 0x903},
};
const u16 kFaceSmall[2][12] = {
    {0x402, 0x401, 0x400, 0x406, 0x405, 0x403, 0x404, 0x402, 0x402, 0x407, 0x408, 0x406},
    {0x90A, 0x909, 0x906, 0x907, 0x90A, 0x908, 0x90B, 0x90B, 0x90B, 0x90C, 0x90D, 0x90B},
};

constexpr u32 TEXT_RING = 8;

// The two file pointers refer to memory the caller owns, which must stay valid while the lookups
// are in use.
struct MenuDataState {
  u8 *mapex = nullptr;    // the loaded mapex.bin, MAPEX_BYTES
  u8 *savemap = nullptr;  // the loaded savemap.bin, SAVEMAP_BYTES
  sSaveMapName map_name{};
  sMenuText text[TEXT_RING];
  u32 next_text = 0;
  char event_text[TEXT_RING][EVT_ITEM_RECORD_BYTES + 1];
  char number[24];
  const char *const *char_names = kCharNames;
  u32 char_count = CHAR_NAMES;
  const char *char5_short = kChar5Short;
};
MenuDataState md;

const sMenuText kEmptyText = {"", "", ""};
const sSaveMapName kNoMapName = {};

// 0x1001 becomes 0x1010 and 0x1010 stays, so an area needs up to 15 bytes beyond the file size.
u8 *align16(void *area) { return (u8 *)(((uintptr_t)area + 15) & ~(uintptr_t)15); }

const char *or_empty(const char *s) { return s ? s : ""; }

// A text file into the area aligned to 16 bytes, zeroed first; the end.
u8 *load_text(void *area, u32 bytes, const char *path, s32 async, u8 *&loaded) {
  u8 *a = align16(area);
  // Zeroed bytes read as empty strings, which covers the space behind a file shorter than the
  // area.
  memset(a, 0, bytes);
  // Set before the load is requested, so a non-null pointer does not mean that an asynchronous
  // load has finished.
  loaded = a;
  menu_load_within(path, a, bytes, async);
  return a + bytes;
}

// The n-th text of a list; empty when it does not end inside the area.
const char *segment_text(u32 list, s32 n) {
  if (!md.mapex) return "";
  const u8 *p = md.mapex + kSegmentList[list], *const end = md.mapex + MAPEX_BYTES;
  // The list has no index, so n - 1 texts are stepped over: for n = 3 the walk passes two
  // terminators. An n of 1 or less gives the first text. Only the end of the area bounds the walk,
  // so n has to stay within its list.
  for (s32 i = 1; i < n; ++i) {
    while (p < end && *p) ++p;
    if (p >= end) return "";
    ++p;
  }
  return memchr(p, 0, (size_t)(end - p)) ? (const char *)p : "";
}

// A record of the next ring slot.
sMenuText *ring() {
  sMenuText *t = &md.text[md.next_text];
  md.next_text = (md.next_text + 1) % TEXT_RING;
  return t;
}

const sMenuText *rows_text(const char *const *rows) {
  // A missing name gives the shared empty record and uses up no ring slot.
  if (!rows || !rows[0]) return &kEmptyText;
  sMenuText *t = ring();
  *t = {rows[0], or_empty(rows[1]), rows[2] ? rows[2] : rows[0]};
  return t;
}

// An event item's record: its two texts, kept inside the record.
const sMenuText *event_text(s32 number) {
  const u8 *record = dataEvtItmNameGet(number);
  if (!record) return &kEmptyText;
  sMenuText *t = ring();
  // The record's slot number also selects the copy buffer, so the bytes live exactly as long as
  // the record that points at them.
  char *copy = md.event_text[t - md.text];
  memcpy(copy, record, EVT_ITEM_RECORD_BYTES);
  // The extra byte ends the text even when the record holds no zero, which strlen below relies on.
  copy[EVT_ITEM_RECORD_BYTES] = 0;
  // For a name of 3 characters the second text starts at byte 4. A name that fills the whole
  // record leaves the second text on the added zero, so it is empty.
  const size_t first = strlen(copy);
  *t = {copy, first < EVT_ITEM_RECORD_BYTES ? copy + first + 1 : copy + first, copy};
  return t;
}

// Stores the name's pointer without copying the characters; the second text is empty and sorting
// goes by the name.
const sMenuText *name_text(const char *name) {
  if (!name || !*name) return &kEmptyText;
  sMenuText *t = ring();
  *t = {name, "", name};
  return t;
}

const char *table(const char *const *rows, u32 count, s32 index) {
  // The sign is tested before the cast, which would turn a negative index into a large unsigned
  // one.
  return index >= 0 && (u32)index < count ? or_empty(rows[index]) : "";
}

// The unit's current value and its maximum, by the field given.
s32 at_maximum(s32 id, bool hp) {
  // The current value comes from the unit's own record, the maximum from menu_total_para. If
  // either record is missing the answer is 0.
  const UnitPara *unit = dataUnitOrgGet(id);
  if (!unit) return 0;
  const s16 now = hp ? unit->HP : unit->EP;
  const UnitPara *total = menu_total_para(id, nullptr, nullptr);
  return total && now == (hp ? total->HPMAX : total->EPMAX) ? 1 : 0;
}

// A negative id asks about the whole party and stops at the first member below the maximum. A
// party of no members gives 1.
s32 party_check(s32 id, bool hp) {
  if (id > 0) return at_maximum(id, hp);
  if (id == 0) return 0;
  s32 members[PARTY_MAX];
  const s32 n = PartyAllPartyGet(members, 0);
  for (s32 i = 0; i < n && i < PARTY_MAX; ++i)
    if (!at_maximum(members[i], hp)) return 0;
  return 1;
}

// The box kind of a menu kind 1-5, -1 for others.
s32 box_kind(s32 kind) {
  switch (kind) {
    case MENU_KIND_ITEM: return ITEM_KIND_ITEM;
    case MENU_KIND_EVENT: return ITEM_KIND_EVENT;
    case MENU_KIND_WEAPON: return ITEM_KIND_WEAPON;
    case MENU_KIND_BULLET: return ITEM_KIND_BULLET;
    case MENU_KIND_ACCESSORY: return ITEM_KIND_ACCESSORY;
    default: return -1;
  }
}

s32 kind_of(u32 id) { return (s32)(id >> 16); }
s32 number_of(u32 id) { return (s32)(id & 0xFFFF); }

}  // namespace

extern "C" {

s32 MenuEquipStealMaskCheck(void) { return (s32)zglFlagsGet1(FLAG_STEAL_MASK); }

s32 MenuMwsCheck(void) {
  // One of three conditions is enough: a scenario number up to 9, the flag, or at least one of
  // event item 10 in the box.
  return MenuScenarioNoGet() <= 9 || zglFlagsGet1(FLAG_MWS) || dataBoxChk(ITEM_KIND_EVENT, EVENT_ITEM_MWS) > 0;
}

// The saved setting is inverted: a stored 0 means the cursor is kept.
s32 MenuCursorKeepCheck(void) { return SaveData.cursorKeep == 0; }

void *MenuMapExTextLoad(void *area, s32 async) {
  return load_text(area, MAPEX_BYTES, "data\\velkard\\mapex.bin", async, md.mapex);
}

void *MenuSaveMapTextLoad(void *area, s32 async) {
  return load_text(area, SAVEMAP_BYTES, "data\\velkard\\savemap.bin", async, md.savemap);
}

const char *MenuSegmentInfoTextGet(s32 n) { return segment_text(0, n); }
const char *MenuSegmentItemNameGet(s32 n) { return segment_text(1, n); }
const char *MenuSegmentMapNameGet(s32 n) { return segment_text(2, n); }

const sSaveMapName *MenuSaveMapNameGet(s32 map) {
  if (!md.savemap) return &kNoMapName;
  // Starts on the first record, which remains the answer when the search finds no match.
  const sSaveMapName *records = (const sSaveMapName *)md.savemap, *found = &records[0];
  for (u32 i = 0; i < SAVE_MAP_RECORDS; ++i)
    if (records[i].map == map) {
      found = &records[i];
      break;
    }
  // A copy whose two lines end inside their fields.
  md.map_name = *found;
  // The terminators go into the static copy, which leaves the loaded file unchanged; the next call
  // replaces that copy.
  md.map_name.line1[sizeof md.map_name.line1 - 1] = 0;
  md.map_name.line2[sizeof md.map_name.line2 - 1] = 0;
  return &md.map_name;
}

const sMenuText *MenuTextGet(u32 id) {
  const s32 kind = kind_of(id), n = number_of(id);
  // Tested before the kind, so an id of 0 gives the empty record and not null.
  if (n == 0) return &kEmptyText;
  if (kind <= 0 || kind > MENU_KIND_ENGINE) return nullptr;
  const bool hidden = MenuEquipStealMaskCheck() != 0;
  switch (kind) {
    case MENU_KIND_ITEM: return rows_text(dataItmNameGet(n));
    case MENU_KIND_EVENT: return event_text(n);
    case MENU_KIND_WEAPON:
      // Weapon 69 has a condition of its own on top of the general hiding flag, and either one
      // yields the empty record.
      if (hidden || (n == WEAPON_MWS && !MenuMwsCheck())) return &kEmptyText;
      return rows_text(dataWepNameGet(n));
    case MENU_KIND_BULLET: return hidden ? &kEmptyText : rows_text(dataBltNameGet(n));
    case MENU_KIND_ACCESSORY: return hidden ? &kEmptyText : rows_text(dataAccNameGet(n));
    case MENU_KIND_CHARACTER:
    case MENU_KIND_VAVE: return name_text(MenuCharNameGet(n));
    case MENU_KIND_SKILL: return rows_text(dataSklNameGet(n));
    case MENU_KIND_ETHER: return rows_text(dataEthNameGet(n));
    case MENU_KIND_SPECIAL: return rows_text(dataSpcNameGet(n));
    case MENU_KIND_FRAME: return rows_text(dataFrmNameGet(n));
    // Only the engine kind gets here, as the range test above has turned away everything over 12.
    default: return rows_text(dataEngNameGet(n));
  }
}

const char *MenuCharNameGet(s32 id) {
  // The short form needs both a name set and a scenario number of 108 or more; otherwise the
  // table's name is used.
  if (id == CHAR5 && md.char5_short && MenuScenarioNoGet() >= CHAR5_SHORT_FROM) return md.char5_short;
  return table(md.char_names, md.char_count, id);
}

const char *MenuTagTextGet(s32 index) { return table(kTags, 9, index); }
const char *MenuParaNameGet(s32 index) { return table(kParaNames, 8, index); }
const char *MenuParaNameGet2(s32 index) { return table(kParaNames2, 8, index); }

// `digits` counts the places above the units, which are always written: 7 with digits 2 and
// zero_fill 1 gives 007, and without the fill just 7. Higher digits that do not fit are dropped,
// so 12345 with digits 2 gives 345. A negative `digits` is replaced by the value's own length.
const char *MenuNumberTextGet(s64 value, s32 digits, s32 zero_fill) {
  // Negating as unsigned also works for the lowest s64, whose positive counterpart does not fit in
  // an s64.
  const u64 m = value < 0 ? 0 - (u64)value : (u64)value;
  char *o = md.number;
  if (value < 0) *o++ = '-';
  if (digits < 0) {
    digits = 1;
    for (u64 v = m; v >= 10; v /= 10) ++digits;
  }
  u64 power = 1;
  // Capped at 10 places, so sign, digits and terminator take at most 13 of the buffer's 24 bytes.
  const s32 top = digits < 10 ? digits : 10;
  for (s32 i = 0; i < top; ++i) power *= 10;
  bool started = false;
  for (s32 i = top; i >= 1; --i, power /= 10) {
    const u32 d = (u32)(m / power % 10);
    // Leading zeros are skipped until the first nonzero digit; after that zeros are written, so
    // 105 keeps its middle one.
    if (d || started || zero_fill == 1) {
      *o++ = (char)('0' + d);
      started = true;
    }
  }
  *o++ = (char)('0' + m % 10);
  *o = 0;
  return md.number;
}

u16 MenuFaceEpidGet(s32 id, s32 small) {
  const u16(*faces)[12] = small ? kFaceSmall : kFaceLarge;
  // Each row of twelve is indexed from its range's first id; ids outside both ranges, such as 13
  // to 16, give 0.
  if (id >= 1 && id <= 12) return faces[0][id - 1];
  if (id >= 17 && id <= 28) return faces[1][id - 17];
  return 0;
}

s32 MenuCharHpCheck(s32 id) { return party_check(id, true); }
s32 MenuCharEpCheck(s32 id) { return party_check(id, false); }

s32 MenuMainCharCheck(s32 id) { return id >= 1 && id <= 7; }
s32 MenuMainVaveCheck(s32 id) { return id != 19 && id != 20; }

// One bit per id from the top down: 1 gives 0x8000, 3 gives 0x2000 and 16 gives 1. Ids 17 to 32
// start again at 0x8000, so a mask alone does not tell the two groups apart.
u16 chrEquipGet(s32 id) {
  if (id >= 1 && id <= 16) return (u16)(0x8000u >> (id - 1));
  if (id >= 17 && id <= 32) return (u16)(0x8000u >> (id - 17));
  return 0;
}

// Kind 3 and number 69 give 196677, or 0x30045. The number is taken as signed 16 bits, so 0 to
// 32767 come back unchanged from kind_of and number_of.
s32 MenuIdChange(s32 number, s32 kind) { return kind * 65536 + (s16)number; }

s32 MenuBoxChk(u32 id) {
  const s32 box = box_kind(kind_of(id));
  return box < 0 ? 0 : dataBoxChk(box, number_of(id));
}

// Kinds with neither a box nor a branch here change nothing and still return 0.
s32 MenuBoxInc(u32 id) {
  const s32 kind = kind_of(id), box = box_kind(kind);
  if (box >= 0) {
    dataBoxInc(box, number_of(id));
  } else if (kind == MENU_KIND_VAVE) {
    PartyTakeVaveOn(number_of(id));
  } else if (kind == MENU_KIND_CHARACTER) {
    return -1;
  }
  return 0;
}

// Only box kinds are changed; a V.A.V.E. id returns 0 with no effect, unlike in MenuBoxInc.
s32 MenuBoxDec(u32 id) {
  const s32 kind = kind_of(id), box = box_kind(kind);
  if (box >= 0) dataBoxDec(box, number_of(id));
  return kind == MENU_KIND_CHARACTER ? -1 : 0;
}

}  // extern "C"

// The table is kept by pointer, so it must outlive its use. With null names the other two
// arguments are ignored.
void menu_char_names_for_tests(const char *const *names, u32 count, const char *short5) {
  md.char_names = names ? names : kCharNames;
  md.char_count = names ? count : CHAR_NAMES;
  md.char5_short = names ? short5 : kChar5Short;
}

s16 menu_rd16(const u8 *record, u32 at) {
  s16 v;
  // Copied bytewise because the field may lie at an odd address, where a direct s16 read is not
  // allowed on every processor.
  memcpy(&v, record + at, 2);
  return v;
}

const char *menu_item_description(s32 kind, s32 number) {
  // MenuTextGet's hiding rules apply here too, so a hidden item has an empty description. A lookup
  // that finds a text also takes a ring slot.
  const sMenuText *t = number > 0 ? MenuTextGet(menu_item_id(kind, number)) : nullptr;
  return t && t->text2 ? t->text2 : "";
}
